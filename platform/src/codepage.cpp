/*
 * Converts text between UTF-16 and code pages 1252, 932 and UTF-8. Each conversion resolves its
 * code page number to a Cp, then has Decode or Encode build the whole result in a string before
 * anything is copied to a caller's buffer; only plain ASCII input to MultiByteToWideChar skips
 * that string. Results too long for the buffer are cut by FitWide or FitAnsi at a character
 * boundary. The two Win32 conversions then return 0 with a last error, the Rtl pair reports
 * success with the shortened length, and the plat helpers return strings and replace what cannot
 * be converted.
 */
#include "plat/codepage.h"

#include <climits>
#include <cstring>

#include "codepage_932.h"
#include "plat/machine.h"

namespace {

enum class Cp { k1252, k932, kUtf8, kUnsupported };

Cp Resolve(UINT codePage) {
  // The aliases are replaced first, so the page they stand for must itself pass the switch below.
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = GetACP();
  else if (codePage == CP_OEMCP) codePage = GetOEMCP();
  switch (codePage) {
    case 1252: return Cp::k1252;
    case 932: return Cp::k932;
    case CP_UTF8: return Cp::kUtf8;
    default: return Cp::kUnsupported;
  }
}

// 1252 bytes 0x80-0x9F; the five bytes the code page leaves undefined map to
// the control characters of the same value, as Windows maps them.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte, or -1 when 1252 has no such character. U+20AC is entry 0 of the table and
// gives 0x80; U+0081 is entry 1 and gives 0x81, so undefined bytes survive a round trip.
int Encode1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == c) return 0x80 + i;
  return -1;
}

// UTF-8 with overlong forms, surrogates and values above U+10FFFF refused;
// each lead byte with the continuation bytes that may follow it (the
// maximal subpart) becomes one U+FFFD.
bool DecodeUtf8(const uint8_t *s, size_t n, WString &out, bool strict) {
  size_t i = 0;
  while (i < n) {
    uint8_t c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    // Narrowing the second byte is what refuses overlong forms (after E0 and F0), surrogates
    // (after ED) and values above U+10FFFF (after F4); later bytes need only be continuation
    // bytes.
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      uint8_t d = s[i + k];
      if (k == 1 ? (d < lo || d > hi) : (d & 0xC0) != 0x80) break;
      cp = cp << 6 | (d & 0x3F);
    }
    // Only accepted bytes are skipped, so the byte that broke a sequence is read again as a new
    // start: E2 82 41 gives one U+FFFD and then 'A'.
    i += k;
    // A byte that cannot lead leaves len at 0 and k at 1, which k < len alone would take for a
    // complete character.
    if (k < len || !len) {
      if (strict) return false;
      out.push_back(0xFFFD);
    } else if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give D83D DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return true;
}

bool Decode(Cp cp, const uint8_t *s, size_t n, WString &out, bool strict) {
  // No byte yields more than one UTF-16 unit, even in four-byte UTF-8 (two units), so this
  // reservation is enough. Text already in out is kept and appended to.
  out.reserve(out.size() + n);
  // Bytes below 0x80 are the same characters in every code page served, and
  // most text is nothing else: they are widened in one run.
  size_t ascii = 0;
  while (ascii < n && s[ascii] < 0x80) ++ascii;
  const size_t at = out.size();
  out.resize(at + ascii);
  char16_t *to = out.data() + at;
  for (size_t k = 0; k < ascii; ++k) to[k] = char16_t(s[k]);
  s += ascii;
  n -= ascii;
  if (cp == Cp::kUtf8) return DecodeUtf8(s, n, out, strict);
  for (size_t i = 0; i < n;) {
    char16_t u;
    if (cp == Cp::k1252) {
      u = s[i] >= 0x80 && s[i] <= 0x9F ? k1252High[s[i] - 0x80] : s[i];
      ++i;
    } else {
      // The 932 decoder gives 0 both for a real NUL and for bytes it cannot map; the source byte
      // tells them apart. It must be read before i moves on.
      bool nul = s[i] == 0;
      i += plat::cp932::Decode(s + i, n - i, &u);
      if (!u && !nul) {
        if (strict) return false;
        u = plat::cp932::kDefaultUnicode;
      }
    }
    out.push_back(u);
  }
  return true;
}

bool IsAscii(LPCSTR s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (uint8_t(s[i]) >= 0x80) return false;
  return true;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Fails only for an unpaired surrogate in strict UTF-8. The 932 and 1252 paths substitute the
// default instead and set usedDefault, which is otherwise left as the caller initialised it.
bool Encode(Cp cp, const char16_t *s, size_t n, std::string &out, LPCSTR defaultChar, bool *usedDefault,
            bool strict) {
  out.reserve(n);
  const bool custom = defaultChar && *defaultChar;
  // A default of two bytes is taken only for 932, when the first is a lead byte and the second is
  // not the terminator; otherwise one byte is used.
  const bool two = custom && cp == Cp::k932 && plat::cp932::IsLead(uint8_t(defaultChar[0])) && defaultChar[1];
  const std::string def = custom ? std::string(defaultChar, two ? 2 : 1) : std::string(1, '?');
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    bool pair = IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(s[i + 1]);
    if (cp == Cp::kUtf8) {
      if ((IsHighSurrogate(c) || IsLowSurrogate(c)) && !pair && strict) return false;
      out += plat::WideToUtf8(WStringView(s + i, pair ? 2 : 1));
      i += pair;
      continue;
    }
    int code = -1;
    if (cp == Cp::k1252) {
      code = Encode1252(c);
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      // The 932 table uses 0 for "no mapping", so U+0000 is answered here without asking it.
      code = c ? plat::cp932::Encode(c) : 0;
      if (code == 0 && c) code = -1;
    }
    // Steps over the low half too, so a surrogate pair becomes one default character, not two.
    i += pair;
    if (code < 0) {
      out += def;
      *usedDefault = true;
    } else if (code > 0xFF) {
      // Double-byte codes go out lead byte first: 0x82A0 is written as 82 A0.
      out.push_back(char(code >> 8));
      out.push_back(char(code & 0xFF));
    } else {
      out.push_back(char(code));
    }
  }
  return true;
}

// The number of UTF-16 units of w that fit into cap without splitting a
// surrogate pair.
size_t FitWide(const WString &w, size_t cap) {
  // Past this test w[cap] exists, which the next line relies on. With a pair at units 3 and 4, a
  // cap of 4 becomes 3.
  if (cap >= w.size()) return w.size();
  return cap > 0 && IsHighSurrogate(w[cap - 1]) && IsLowSurrogate(w[cap]) ? cap - 1 : cap;
}

// The number of bytes of a that fit into cap without splitting a character.
size_t FitAnsi(Cp cp, const std::string &a, size_t cap) {
  if (cap >= a.size()) return a.size();
  // Walks from the start because 932 trail bytes overlap the lead bytes, so a boundary cannot be
  // found by looking back from cap. For 82 A0 82 A2 and a cap of 3 the answer is 2.
  size_t i = 0;
  while (i < a.size()) {
    size_t len = 1;
    uint8_t b = uint8_t(a[i]);
    if (cp == Cp::k932 && plat::cp932::IsLead(b)) len = 2;
    if (cp == Cp::kUtf8)
      while (i + len < a.size() && (uint8_t(a[i + len]) & 0xC0) == 0x80) ++len;
    if (i + len > cap) break;
    i += len;
  }
  return i;
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  Cp cp = Resolve(codePage);
  if (cp == Cp::kUnsupported || !src || srcBytes == 0 || srcBytes < -1 || dstChars < 0 || (dstChars && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted as well; an explicit length gets no terminator
  // added.
  size_t n = srcBytes == -1 ? std::strlen(src) + 1 : size_t(srcBytes);
  // Plain ASCII reads the same in every code page here: widened in place,
  // without the decoder's string.
  if (IsAscii(src, n)) {
    if (dstChars == 0) return int(n);
    // A short buffer still receives the part that fits before the call fails.
    const size_t fit = n < size_t(dstChars) ? n : size_t(dstChars);
    for (size_t i = 0; i < fit; ++i) dst[i] = char16_t(uint8_t(src[i]));
    if (fit < n) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    return int(n);
  }
  WString w;
  if (!Decode(cp, reinterpret_cast<const uint8_t *>(src), n, w, flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (dstChars == 0) return int(w.size());
  if (w.size() > size_t(dstChars)) {
    std::memcpy(dst, w.data(), FitWide(w, size_t(dstChars)) * sizeof(char16_t));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, w.data(), w.size() * sizeof(char16_t));
  return int(w.size());
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                                   LPCSTR defaultChar, BOOL *usedDefaultChar) {
  Cp cp = Resolve(codePage);
  if (cp == Cp::kUnsupported || !src || srcChars == 0 || srcChars < -1 || dstBytes < 0 || (dstBytes && !dst) ||
      (cp == Cp::kUtf8 && (defaultChar || usedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcChars == -1 ? size_t(lstrlenW(src)) + 1 : size_t(srcChars);
  std::string a;
  bool used = false;
  if (!Encode(cp, src, n, a, defaultChar, &used, flags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Set before the size checks, so a size query or a short buffer reports it too.
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  // UTF-8 can need three bytes for one unit, so the result may outgrow the int that is returned.
  if (a.size() > size_t(INT_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dstBytes == 0) return int(a.size());
  if (a.size() > size_t(dstBytes)) {
    std::memcpy(dst, a.data(), FitAnsi(cp, a, size_t(dstBytes)));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, a.data(), a.size());
  return int(a.size());
}

extern "C" BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  Cp cp = Resolve(codePage);
  if (cp == Cp::kUnsupported) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // FALSE without a last error means a supported page in which b is no lead byte.
  return cp == Cp::k932 && plat::cp932::IsLead(b) ? TRUE : FALSE;
}

extern "C" BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

// Sizes are in bytes on both sides, and an odd dstBytes is rounded down to whole units. Nothing is
// terminated beyond what src holds, and a null dst reports 0 bytes written.
extern "C" NTSTATUS RtlMultiByteToUnicodeN(LPWSTR dst, ULONG dstBytes, ULONG *written, LPCSTR src, ULONG srcBytes) {
  WString w;
  Cp cp = Resolve(CP_ACP);
  if (cp != Cp::kUnsupported && src) Decode(cp, reinterpret_cast<const uint8_t *>(src), srcBytes, w, false);
  size_t fit = dst ? FitWide(w, dstBytes / sizeof(char16_t)) : 0;
  if (fit) std::memcpy(dst, w.data(), fit * sizeof(char16_t));
  if (written) *written = ULONG(fit * sizeof(char16_t));
  return STATUS_SUCCESS;
}

extern "C" NTSTATUS RtlUnicodeToMultiByteN(LPSTR dst, ULONG dstBytes, ULONG *written, LPCWSTR src, ULONG srcBytes) {
  std::string a;
  bool used = false;
  Cp cp = Resolve(CP_ACP);
  if (cp != Cp::kUnsupported && src) Encode(cp, src, srcBytes / sizeof(char16_t), a, nullptr, &used, false);
  size_t fit = dst ? FitAnsi(cp, a, dstBytes) : 0;
  if (fit) std::memcpy(dst, a.data(), fit);
  if (written) *written = ULONG(fit);
  return STATUS_SUCCESS;
}

namespace plat {

WString AnsiToWide(std::string_view s, UINT codePage) {
  WString w;
  AnsiToWideAppend(s, codePage, w);
  return w;
}

// Appends to out, and leaves it unchanged when the code page is unsupported.
void AnsiToWideAppend(std::string_view s, UINT codePage, WString &out) {
  Cp cp = Resolve(codePage);
  if (cp != Cp::kUnsupported) Decode(cp, reinterpret_cast<const uint8_t *>(s.data()), s.size(), out, false);
}

std::string WideToAnsi(WStringView s, UINT codePage) {
  std::string a;
  bool used = false;
  Cp cp = Resolve(codePage);
  if (cp != Cp::kUnsupported) Encode(cp, s.data(), s.size(), a, nullptr, &used, false);
  return a;
}

}  // namespace plat
