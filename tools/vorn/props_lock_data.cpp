// The lock values of a printer's data as "vorn props device" reports them:
// the packed lock bits and the locked values that the sheet's apply writes.
#include <cstdio>

#include "cmd_props_sub.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "storage/lock_data.h"

namespace {

constexpr const char16_t *kLockNames[] = {
    u"qdmLock000InfoBit", u"qdmLock001InfoBit", u"LockTrayData",        u"LockMediaData",      u"LockPrnMethodData",
    u"LockColorData",     u"LockNUPPOSTKindData", u"LockNUPTypeData", u"LockDuplexTypeData",
};

// "NAME = value": a number for up to four bytes, else the text.
std::string Value(HANDLE printer, const char16_t *name) {
  BYTE data[1024] = {};
  DWORD type = 0, needed = 0;
  std::u16string value(name);
  if (GetPrinterDataW(printer, value.data(), &type, data, sizeof data - 2, &needed) != ERROR_SUCCESS) return {};
  std::string out = plat::WideToUtf8(value) + " = ";
  if (type == REG_SZ) return out + "\"" + plat::WideToUtf8(reinterpret_cast<const char16_t *>(data)) + "\"";
  unsigned long number = 0;
  for (DWORD i = 0; i < needed && i < 4; ++i) number |= static_cast<unsigned long>(data[i]) << (8 * i);
  return out + std::to_string(number);
}

}  // namespace

std::vector<std::string> VornLockData(HANDLE printer) {
  std::vector<std::string> out;
  for (const char16_t *name : kLockNames) out.push_back(Value(printer, name));
  int count = 0;
  const LockDataValue *hf = LockHeaderFooterValues(&count);
  for (int i = 0; hf && i < count; ++i) out.push_back(Value(printer, hf[i].name));
  return out;
}

void VornPrintLockDataChanges(const std::vector<std::string> &before, const std::vector<std::string> &after) {
  for (size_t i = 0; i < after.size(); ++i)
    if (!after[i].empty() && (i >= before.size() || before[i] != after[i]))
      std::printf("printer data: %s\n", after[i].c_str());
}
