// Pasted ANSI text under the print-type and authentication filters: any
// bytes, any rule, any examined length. The text lies in a block of
// exactly its own size with its terminator, so that a filter reading past
// the end (a lead byte last) is caught; each answer must agree with a
// plain reading of the rule. VORN_FUZZ_ACP chooses the machine's ANSI code
// page (1252 unless set; the test build runs 932 as well).
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_machine.h"
#include "plat/codepage.h"
#include "settings/text_rules.h"
#include "ui/pages/typed_text_filters.h"

namespace {

using vornfuzz::Check;

constexpr PasteRule kRules[] = {PasteRule::LettersDigits, PasteRule::NoQuote, PasteRule::NameChars};

bool Lead(unsigned char b) { return IsDBCSLeadByte(b) != FALSE; }
bool LetterOrDigit(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The rule read another way: walk the examined bytes as characters.
bool Expected(const std::string &text, PasteRule rule, size_t maxBytes) {
  const size_t examined = text.size() < maxBytes ? text.size() : maxBytes;
  for (size_t i = 0; i < examined; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (rule == PasteRule::LettersDigits && (Lead(b) || !LetterOrDigit(b))) return true;
    if (rule == PasteRule::NameChars && (Lead(b) || !TextCharAllowed(b, TEXT_KIND_NAME))) return true;
    if (rule == PasteRule::NoQuote) {
      if (b == '"') return true;
      if (Lead(b) && i + 1 < text.size()) ++i;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  vornfuzz::CodePageFromEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t mode = vornfuzz::TakeByte(data, size);
  const PasteRule rule = kRules[mode % std::size(kRules)];
  const size_t maxBytes = vornfuzz::TakeByte(data, size);
  // The clipboard's text ends at its first NUL.
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.substr(0, text.find('\0'));
  auto block = std::make_unique<char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), block.get());
  block[text.size()] = 0;
  Check(PasteBytesRefused(block.get(), rule, maxBytes) == Expected(text, rule, maxBytes));
  return 0;
}
