/*
 * Converts text between UTF-8 and UTF-16, compares it without regard to case, and puts C-linkage
 * string calls on top. Case is mapped one 16-bit unit at a time by fixed ranges, without a locale,
 * so a surrogate pair is compared by its raw units. The wide comparisons that ignore case all go
 * through Fold, while the narrow one folds ASCII letters by itself. Conversions put U+FFFD where
 * input cannot be decoded and carry on instead of failing. Nothing here keeps state between calls.
 */
#include "plat/wstr.h"

#include <cstring>

namespace plat {

namespace {

// Inline here: the exported name would be called through the symbol table.
inline char16_t Fold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower on even/odd code points, except a
    // few runs that pair the other way round.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? char16_t(c + 1) : c;
    // These have no partner next to them; the parity rule below would turn 0x130 into 0x131, a
    // different letter.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? c : char16_t(c + 1);
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  // This row lies 80 away from its small letters (0x400 to 0x450), unlike the 32 of the row above.
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  if (c >= 0xFF21 && c <= 0xFF3A) return char16_t(c + 32);
  return c;
}

}  // namespace

char16_t FoldCase(char16_t c) { return Fold(c); }

char16_t UpperCase(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : char16_t(c - 1);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? char16_t(c - 1) : c;
  }
  // 0x3C2, the final sigma, stays as it is: 32 below it is the unassigned 0x3A2.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return char16_t(c - 32);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
  return c;
}

// The first unit that differs after folding decides, by code value; if one text is the start of
// the other, the shorter is less ("ab" before "ABC").
int CompareNoCase(WStringView a, WStringView b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(WStringView a, WStringView b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

WString Utf8ToWide(std::string_view s) {
  WString out;
  // Enough for any input: no sequence gives more units than it has bytes.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    if (i + len > s.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (d & 0x3F);
    }
    // Only the lead byte is dropped, so the byte that broke the sequence is read afresh: C3 41
    // gives U+FFFD, then 'A'.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    i += len;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string WideToUtf8(WStringView s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // Steps over the low half; the loop itself steps over the high one.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) out.push_back(char(cp));
    else if (cp < 0x800) { out.push_back(char(0xC0 | (cp >> 6))); out.push_back(char(0x80 | (cp & 0x3F))); }
    else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace plat

extern "C" int lstrlenW(LPCWSTR s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// `max` counts the terminator: with 4, "abcdef" becomes "abc". A null source gives an empty
// string.
extern "C" LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (!dst || max <= 0) return dst;
  int i = 0;
  if (src)
    for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

extern "C" int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  WStringView x = a ? WStringView(a) : WStringView();
  WStringView y = b ? WStringView(b) : WStringView();
  int r = x.compare(y);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

extern "C" int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return plat::CompareNoCase(a ? WStringView(a) : WStringView(), b ? WStringView(b) : WStringView());
}

extern "C" int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

extern "C" int lstrcmpiA(LPCSTR a, LPCSTR b) {
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a ? a : "");
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b ? b : "");
  for (;; ++x, ++y) {
    int p = (*x >= 'A' && *x <= 'Z') ? *x + 32 : *x;
    int q = (*y >= 'A' && *y <= 'Z') ? *y + 32 : *y;
    if (p != q) return p < q ? -1 : 1;
    // Both strings end here, since p equals q.
    if (!p) return 0;
  }
}
