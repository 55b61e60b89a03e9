// What a user types or pastes into the edits of the pages, as any UTF-16:
// the number reader saturates and agrees with a plain reading of the
// digits; the number filter takes only digits, backspace, the separator
// and '-' when allowed; a text filter never lets the text outgrow its
// item; the cut keeps whole characters within the item's bytes and stops
// only where the next character would not fit; a paste into a full edit is
// refused. VORN_FUZZ_ACP chooses the machine's ANSI code page for a whole
// run (1252 unless set; the test build runs 932 as well).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_machine.h"
#include "plat/codepage.h"
#include "plat/machine.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/typed_text.h"

namespace {

using vornfuzz::Check;

constexpr WORD kItemLanguageId = 169;  // 2-15 write a decimal comma
constexpr DWORD kScales[] = {0, 1, 10, 100, 1000, 10000, 65535};

bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number the reader must give, read another way: the digits as a
// string, padded or cut to the decimals, then their value when it fits.
LONG Expected(const std::u16string &text, DWORD scale, char16_t separator) {
  int decimals = 0;
  for (DWORD s = scale; s > 1; s /= 10) ++decimals;
  const size_t first = [&] {
    for (size_t i = 0; i < text.size(); ++i)
      if (Digit(text[i])) return i;
    return text.size();
  }();
  if (first == text.size()) return 0;
  const bool negative = text.find(u'-') < first;
  std::string digits;
  size_t i = first;
  for (; i < text.size() && Digit(text[i]); ++i) digits += char(text[i]);
  std::string fraction;
  if (i < text.size() && text[i] == separator)
    for (++i; i < text.size() && Digit(text[i]) && int(fraction.size()) < decimals; ++i) fraction += char(text[i]);
  fraction.resize(size_t(decimals), '0');
  digits += fraction;
  digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long value = digits.size() > 10 ? limit : (digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10));
  if (value > limit) value = limit;
  return LONG(negative ? -value : value);
}

DWORD Bytes(const std::u16string &text) { return UiAnsiBytes(text.c_str(), int(text.size())); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  vornfuzz::CodePageFromEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  const uint8_t mode = vornfuzz::TakeByte(data, size);
  const DWORD itemBytes = vornfuzz::TakeByte(data, size) + (mode & 0x80 ? 256u : 0u);
  const uint8_t selection = vornfuzz::TakeByte(data, size);
  const DWORD scale = kScales[(mode >> 2) % std::size(kScales)];
  ItemSetValue(context, kItemLanguageId, (mode & 1) ? 6 : 1);
  context->work->allowNegative = (mode & 2) ? 701 : 0;
  const char16_t separator = (mode & 1) ? u',' : u'.';

  std::u16string text;
  for (size_t i = 0; i + 1 < size && text.size() < 1024; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
  // Read in exactly its own block, up to the first NUL as an edit holds it.
  text = text.substr(0, text.find(u'\0'));
  auto block = std::make_unique<char16_t[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), block.get());
  block[text.size()] = 0;

  Check(UiParseNumber(block.get(), scale, context) == Expected(text, scale, separator));

  for (char16_t c : text) {
    if (!CtlNumericKeyFilter(context, c)) continue;
    Check(Digit(c) || c == 8 || c == separator || (c == u'-' && (mode & 2)));
  }

  const int length = int(text.size());
  const int selStart = length ? selection % (length + 1) : 0;
  const int selEnd = length ? (selection * 7) % (length + 1) : 0;
  const bool lettersDigits = (mode & 0x40) != 0;
  std::u16string kept = text;
  kept.erase(size_t(std::min(selStart, selEnd)), size_t(std::abs(selEnd - selStart)));
  for (char16_t c : text) {
    if (!CtlTextKeyAccepts(block.get(), selStart, selEnd, c, itemBytes, lettersDigits) || c == 8) continue;
    if (lettersDigits) Check(Digit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    Check(Bytes(kept + c) + 1 <= itemBytes);
  }

  const bool refusedPaste = CtlTextPasteAccepts(block.get(), selStart, selStart, itemBytes) == 0;
  Check(refusedPaste == (itemBytes == 0 || Bytes(text) >= itemBytes - 1));

  auto cut = std::make_unique<char16_t[]>(text.size() + 1);
  std::copy(block.get(), block.get() + text.size() + 1, cut.get());
  const int cutLength = UiCutTextToItemBytes(cut.get(), itemBytes);
  const std::u16string result(cut.get());
  Check(int(result.size()) == cutLength && cutLength <= length);
  Check(text.compare(0, result.size(), result) == 0);
  const DWORD room = itemBytes ? itemBytes - 1 : 0;
  if (cutLength < length) {
    // Never between the halves of a surrogate pair, and only where the next
    // character no longer fits.
    const char16_t next = text[size_t(cutLength)];
    Check(!(next >= 0xDC00 && next <= 0xDFFF && cutLength > 0 && result.back() >= 0xD800 && result.back() <= 0xDBFF));
    const bool pair = next >= 0xD800 && next <= 0xDBFF && cutLength + 1 < length && text[size_t(cutLength) + 1] >= 0xDC00 &&
                      text[size_t(cutLength) + 1] <= 0xDFFF;
    const DWORD nextBytes = std::max<DWORD>(1, Bytes(text.substr(size_t(cutLength), pair ? 2 : 1)));
    Check(Bytes(result) + nextBytes > room);
  }
  Check(Bytes(result) <= room);
  return 0;
}
