#include "codepage_932.h"

#include <memory>

namespace plat::cp932 {
namespace {

int LeadIndex(uint8_t lead) { return lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 31; }

int TrailIndex(uint8_t trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) return trail - 0x80 + 63;
  return -1;
}

// Single bytes outside ASCII, as Windows maps them: 0x80 and the three
// vendor bytes at the top go to code points of their own, 0xA1-0xDF are the
// half-width katakana.
char16_t DecodeSingle(uint8_t b) {
  if (b < 0x80 || b == 0x80) return b;
  if (b == 0xA0) return 0xF8F0;
  if (b >= 0xA1 && b <= 0xDF) return char16_t(0xFF61 + (b - 0xA1));
  if (b >= 0xFD) return char16_t(0xF8F1 + (b - 0xFD));
  return 0;
}

// UTF-16 -> bytes for the whole BMP, built once from the decoding tables.
// Where several byte pairs decode to one character, the lowest pair wins,
// which is the pair Windows writes back.
struct Reverse {
  uint16_t code[0x10000] = {};
};

const Reverse &ReverseTable() {
  static const std::unique_ptr<Reverse> table = [] {
    auto r = std::make_unique<Reverse>();
    for (int li = kLeadCount - 1; li >= 0; --li) {
      int lead = li < 31 ? 0x81 + li : 0xE0 + (li - 31);
      for (int ti = kTrailCount - 1; ti >= 0; --ti) {
        char16_t u = kCp932Double[li][ti];
        if (!u) continue;
        int trail = ti < 63 ? 0x40 + ti : 0x80 + (ti - 63);
        r->code[u] = uint16_t(lead << 8 | trail);
      }
    }
    for (int b = 1; b <= 0xFF; ++b)
      if (char16_t u = DecodeSingle(uint8_t(b))) r->code[u] = uint16_t(b);
    return r;
  }();
  return *table;
}

}  // namespace

size_t Decode(const uint8_t *s, size_t n, char16_t *out) {
  uint8_t b = s[0];
  if (!IsLead(b)) {
    *out = DecodeSingle(b);
    return 1;
  }
  if (n < 2 || s[1] == 0) {
    *out = 0;
    return 1;
  }
  int ti = TrailIndex(s[1]);
  *out = ti < 0 ? 0 : kCp932Double[LeadIndex(b)][ti];
  return 2;
}

uint16_t Encode(char16_t c) { return ReverseTable().code[c]; }

}  // namespace plat::cp932
