// The machine's locale facts.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "plat/machine.h"

namespace {

class LocaleInfoTest : public vorntest::MachineTest {};

TEST_F(LocaleInfoTest, CountryCodeSizesFirst) {
  SetMachine([](plat::MachineProfile &p) {
    p.locale = 0x0809;
    p.country = 44;
  });
  // A null buffer of size 0 asks for the size needed: two digits and the terminator make 3.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
  // One unit short of "44" with its terminator.
  char16_t small[2] = {u'x', u'x'};
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0809, LOCALE_ICOUNTRY, small, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  char16_t code[7] = {};
  EXPECT_EQ(GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, code, 7), 3);
  EXPECT_EQ(std::u16string(code), u"44");
}

TEST_F(LocaleInfoTest, OtherLocalesAndFactsAreRefused) {
  char16_t code[7] = {};
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY, code, 7), 0);  // not this machine's
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // The locale is accepted here but the fact is not, which gives a different error from the
  // refused locale above.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, 0x1001, code, 7), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  // A null buffer passes only together with size 0.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 7), 0);
}

}  // namespace
