// The one formatter of message texts: placeholders are recognised by a
// small grammar and filled only from the values given.
#include "ui/framework/message_format.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// Widths and precisions beyond this are not a placeholder but text.
constexpr int kMaxFieldWidth = 512;

class Writer {
 public:
  Writer(LPWSTR out, size_t capacity) : out_(out), room_(capacity - 1) {}
  void Put(WCHAR c) {
    if (length_ < room_) out_[length_++] = c;
  }
  void Put(LPCWSTR from, LPCWSTR to) {
    for (; from < to; ++from) Put(*from);
  }
  void Pad(int count) {
    for (; count > 0; --count) Put(u' ');
  }
  size_t Finish() {
    out_[length_] = 0;
    return length_;
  }

 private:
  LPWSTR out_;
  size_t room_;
  size_t length_ = 0;
};

struct Spec {
  char flags[8] = {};
  int flagCount = 0;
  int width = -1;
  int precision = -1;
  int size = 0;  // -1 h, 1 l, 2 ll
  bool wide = false;
  WCHAR conversion = 0;
};

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// A bounded run of digits; false when it is longer than a field may be.
bool Digits(LPCWSTR &p, int *value) {
  int v = 0;
  while (IsDigit(*p)) {
    v = v * 10 + (*p++ - u'0');
    if (v > kMaxFieldWidth) return false;
  }
  *value = v;
  return true;
}

// Parses the placeholder after its '%'; p ends after the conversion.
// False when the text there is not a placeholder this formatter knows.
bool ParseSpec(LPCWSTR &p, Spec *spec) {
  for (; *p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#'; ++p)
    if (spec->flagCount < 7) spec->flags[spec->flagCount++] = char(*p);
  if (IsDigit(*p) && !Digits(p, &spec->width)) return false;
  if (*p == u'.') {
    ++p;
    if (!Digits(p, &spec->precision)) return false;
  }
  if (*p == u'h') {
    spec->size = -1;
    ++p;
  } else if (*p == u'l') {
    spec->size = 1;
    ++p;
    if (*p == u'l') {
      spec->size = 2;
      ++p;
    }
  } else if (*p == u'w') {
    spec->wide = true;
    ++p;
  }
  switch (*p) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
      if (spec->wide) return false;
      break;
    case u's': case u'S':
      if (spec->size == 2) return false;
      break;
    default:
      return false;
  }
  spec->conversion = *p++;
  return true;
}

void PutString(Writer &w, const Spec &spec, LPCWSTR text) {
  size_t length = 0;
  while (text[length] && (spec.precision < 0 || length < size_t(spec.precision))) ++length;
  const bool left = std::string_view(spec.flags).find('-') != std::string_view::npos;
  const int pad = spec.width > int(length) ? spec.width - int(length) : 0;
  if (!left) w.Pad(pad);
  w.Put(text, text + length);
  if (left) w.Pad(pad);
}

template <typename T>
int Print(char *digits, size_t size, const char *format, const Spec &spec, int width, int precision, T v) {
  if (spec.width >= 0 && spec.precision >= 0) return std::snprintf(digits, size, format, width, precision, v);
  if (spec.width >= 0) return std::snprintf(digits, size, format, width, v);
  if (spec.precision >= 0) return std::snprintf(digits, size, format, precision, v);
  return std::snprintf(digits, size, format, v);
}

void PutNumber(Writer &w, const Spec &spec, LONG value) {
  // The placeholder's own flags, width and precision, all checked digits;
  // the value goes in with the type the conversion reads.
  char format[32];
  int n = 0;
  const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
  format[n++] = '%';
  // '#' means nothing to a decimal conversion; the C library need not take it.
  for (int i = 0; i < spec.flagCount; ++i)
    if (spec.flags[i] != '#' || (spec.conversion != u'd' && spec.conversion != u'i' && spec.conversion != u'u'))
      format[n++] = spec.flags[i];
  n += std::snprintf(format + n, sizeof format - size_t(n), "%s%s%s%c", spec.width >= 0 ? "*" : "",
                     spec.precision >= 0 ? ".*" : "", "ll", char(spec.conversion));
  char digits[kMaxFieldWidth * 2 + 32];
  const int width = spec.width < 0 ? 0 : spec.width, precision = spec.precision < 0 ? 0 : spec.precision;
  const int length = isSigned ? Print(digits, sizeof digits, format, spec, width, precision,
                                      spec.size < 0 ? (long long)int16_t(value) : (long long)value)
                              : Print(digits, sizeof digits, format, spec, width, precision,
                                      spec.size < 0 ? (unsigned long long)uint16_t(value)
                                                    : (unsigned long long)uint32_t(value));
  for (int i = 0; i < length && i < int(sizeof digits) - 1; ++i) w.Put(WCHAR(digits[i]));
}

}  // namespace

size_t UiFormatText(LPCWSTR text, const UiFormatArgs &args, LPWSTR out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  Writer w(out, capacity);
  if (!text) return w.Finish();
  bool stringUsed = false;
  UINT numbersUsed = 0;
  const UINT numberCount = args.numbers ? (args.numberCount < kUiFormatMaxNumbers ? args.numberCount : kUiFormatMaxNumbers) : 0;
  for (LPCWSTR p = text; *p;) {
    if (*p != u'%') {
      w.Put(*p++);
      continue;
    }
    if (p[1] == u'%') {
      w.Put(u'%');
      p += 2;
      continue;
    }
    LPCWSTR start = p;
    LPCWSTR q = p + 1;
    Spec spec;
    const bool known = ParseSpec(q, &spec);
    const bool isString = known && (spec.conversion == u's' || spec.conversion == u'S');
    if (known && isString && args.text && !stringUsed) {
      PutString(w, spec, args.text);
      stringUsed = true;
    } else if (known && !isString && numbersUsed < numberCount) {
      PutNumber(w, spec, args.numbers[numbersUsed++]);
    } else {
      // Not ours to fill: the '%' stays text and the rest follows as text.
      w.Put(*start);
      q = start + 1;
    }
    p = q;
  }
  return w.Finish();
}
