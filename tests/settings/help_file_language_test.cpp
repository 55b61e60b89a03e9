// The language of the printer's help file, asked at every interface
// context's creation, is read again whenever the printer's data may have
// changed: by another process, by this one, or by the printer being
// removed and installed anew.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "plat/spooler.h"
#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/language.h"

namespace {

constexpr char16_t kPrinter[] = u"Help file printer";

DWORD SetHelpFile(const char16_t *printer, const WString &name) {
  HANDLE h = nullptr;
  WString n = printer;
  if (!OpenPrinterW(n.data(), &h, nullptr)) return ERROR_INVALID_HANDLE;
  WString text = name;
  const DWORD rc = SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                                   reinterpret_cast<LPBYTE>(text.data()), DWORD((text.size() + 1) * 2));
  ClosePrinter(h);
  return rc;
}

class HelpFileLanguageTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(kPrinter);
    ASSERT_NE(printer_, nullptr);
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  WString Code() { return WString(HelpFileLanguageCode(context_)); }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(HelpFileLanguageTest, AChangedHelpFileIsSeenAtTheNextQuestion) {
  struct Case {
    const char *name;
    std::function<DWORD()> change;
    bool inChild;
    const char16_t *want;
  } cases[] = {
      {"another process", [] { return SetHelpFile(kPrinter, u"VORNgm.chm"); }, true, u"gm"},
      {"this process", [] { return SetHelpFile(kPrinter, u"VORNfr.chm"); }, false, u"fr"},
      {"another process, the value removed",
       [] {
         HANDLE h = nullptr;
         WString n = kPrinter;
         if (!OpenPrinterW(n.data(), &h, nullptr)) return DWORD(ERROR_INVALID_HANDLE);
         const DWORD rc = DeletePrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"));
         ClosePrinter(h);
         return rc;
       },
       true, u"us"},
      {"another process, the value back", [] { return SetHelpFile(kPrinter, u"VORNit.chm"); }, true, u"it"},
  };
  ASSERT_EQ(SetHelpFile(kPrinter, u"VORNsp.chm"), DWORD(ERROR_SUCCESS));
  WString last = u"sp";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Settled: the answer is the one kept from the last read.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Code(), last);
    ASSERT_EQ(Code(), last);
    if (c.inChild) {
      ASSERT_EQ(vorntest::RunInChild([&] { return int(c.change()); }), 0);
    } else {
      ASSERT_EQ(c.change(), DWORD(ERROR_SUCCESS));
    }
    EXPECT_EQ(Code(), c.want);
    last = c.want;
  }
}

}  // namespace
