#include "ui/pages/typed_text_filters.h"

#include "plat/codepage.h"
#include "plat/window.h"
#include "settings/text_rules.h"

namespace {

bool LetterOrDigit(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

bool PasteBytesRefused(const char *text, PasteRule rule, size_t maxBytes) {
  if (!text) return true;
  for (size_t i = 0; i < maxBytes && text[i]; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool lead = IsDBCSLeadByte(b) != FALSE;
    switch (rule) {
      case PasteRule::LettersDigits:
        if (lead || !LetterOrDigit(b)) return true;
        break;
      case PasteRule::NameChars:
        if (lead || !TextCharAllowed(b, TEXT_KIND_NAME)) return true;
        break;
      case PasteRule::NoQuote:
        if (b == '"') return true;
        // The trail byte may look like a quote; a lead byte last has none.
        if (lead && text[i + 1]) ++i;
        break;
    }
  }
  return false;
}

// A clipboard that cannot be read drops the paste: the edit would
// otherwise take the text unchecked.
bool PasteRefused(PasteRule rule, size_t maxBytes) {
  if (!OpenClipboard(nullptr)) return true;
  const auto *text = static_cast<const char *>(GetClipboardData(CF_TEXT));
  const bool refused = !text || PasteBytesRefused(text, rule, maxBytes);
  CloseClipboard();
  return refused;
}

bool CharPrintableOrBackspace(WPARAM ch) { return ch == 8 || (ch >= 32 && ch <= 126); }
