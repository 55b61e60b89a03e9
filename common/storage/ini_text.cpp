/*
 * Reads and edits INI text held in memory as NUL-terminated ANSI bytes, while most callers' names
 * and values arrive as wide strings. A reader loads the file, finds the section's body, looks up
 * keys with one offset that starts at 0 and is carried from call to call, and frees the text last,
 * because the body points into it. A writer starts with offset 0 and an empty buffer, appends the
 * header before the keys, passes the data and offset to the file write, then frees the buffer.
 * Both paths share the same line stepping and header test, so they agree on where a section
 * starts.
 */
#include "storage/ini_text.h"

#include <cstring>

#include "plat/atomic_file.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/change_masks.h"

namespace {

constexpr int kNameBytes = 522;  // ANSI buffer of a section or key name
constexpr uint32_t kLargeFileBytes = 65536;

// Wide name -> ANSI in the current code page, into a fixed buffer.
bool NameToAnsi(LPCWSTR name, char (&out)[kNameBytes]) {
  // An empty name converts successfully to an empty string, so callers that must not accept one
  // test name[0] themselves. A name that does not fit with its NUL returns false.
  out[0] = 0;
  if (!name) return false;
  int n = WideCharToMultiByte(CP_ACP, 0, name, -1, out, kNameBytes, nullptr, nullptr);
  if (n <= 0) {
    out[0] = 0;
    return false;
  }
  out[kNameBytes - 1] = 0;
  return true;
}

int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Case-insensitive comparison of n bytes, one character at a time.
bool SameNoCase(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (LowerAscii(static_cast<unsigned char>(a[i])) != LowerAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// True when the line at p is "[name]".
bool IsHeaderOf(const char *p, const char *name, size_t nameLength) {
  if (*p != '[') return false;
  // The NUL test ends the comparison before it can run past the text. The bracket must follow the
  // name directly, so "[Ab]" is not the header of "A".
  for (size_t i = 0; i < nameLength; ++i)
    if (!p[1 + i] || LowerAscii(static_cast<unsigned char>(p[1 + i])) != LowerAscii(static_cast<unsigned char>(name[i])))
      return false;
  return p[1 + nameLength] == ']';
}

int CopyDefault(LPCWSTR defaultValue, LPWSTR destination, uint16_t capacity) {
  if (!destination || capacity == 0) return 0;
  std::memset(destination, 0, size_t(capacity) * sizeof(WCHAR));
  if (!defaultValue) return 0;
  lstrcpynW(destination, defaultValue, capacity);
  return lstrlenW(destination);
}

// Capacity doubles from 32768 until the need fits: 40000 bytes give 65536. Growing moves the
// block, so keep offsets rather than pointers into data. On failure the old block and its contents
// remain.
bool Reserve(IniSectionBuffer *buffer, uint32_t needed) {
  if (needed <= buffer->capacity) return true;
  uint32_t grown = buffer->capacity ? buffer->capacity : 32768;
  while (grown < needed) {
    // Tested before doubling, so that the 32-bit size cannot wrap to 0 and loop forever.
    if (grown > 0x40000000u) return false;
    grown *= 2;
  }
  void *fresh = GlobalAlloc(GPTR, grown);
  if (!fresh) return false;
  if (buffer->data) {
    std::memcpy(fresh, buffer->data, buffer->capacity);
    GlobalFree(buffer->data);
  }
  buffer->data = static_cast<char *>(fresh);
  buffer->capacity = grown;
  return true;
}

bool Append(IniSectionBuffer *buffer, uint32_t *offset, const char *bytes, size_t n) {
  // The extra byte holds a NUL that the offset does not count; the next append overwrites it.
  if (*offset > UINT32_MAX - n - 1 || !Reserve(buffer, uint32_t(*offset + n + 1))) return false;
  std::memcpy(buffer->data + *offset, bytes, n);
  *offset += uint32_t(n);
  buffer->data[*offset] = 0;
  return true;
}

// Reads a whole open file into a buffer of its size + 1; null on a short read.
char *ReadWhole(HANDLE file, uint32_t *length) {
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides. Files of
  // 4 GB or more are refused. An empty file gives an empty string, not null.
  if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0) return nullptr;
  char *text = static_cast<char *>(GlobalAlloc(GPTR, SIZE_T(size) + 1));
  if (!text) return nullptr;
  DWORD read = 0;
  if (size && (!ReadFile(file, text, size, &read, nullptr) || read != size)) {
    GlobalFree(text);
    return nullptr;
  }
  if (length) *length = size;
  return text;
}

}  // namespace

void IniSectionBufferFree(IniSectionBuffer *buffer) {
  if (!buffer) return;
  if (buffer->data) GlobalFree(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
}

char *IniFileLoad(BOOL largeOnly, LPCWSTR path) {
  // A missing file is read as absent; reading never creates it.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  char *text = nullptr;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (!(largeOnly && high == 0 && size < kLargeFileBytes)) text = ReadWhole(file, nullptr);
  CloseHandle(file);
  return text;
}

char *IniTextLoadFile(LPCWSTR path, BOOL largeOnly) {
  // Testing path[0] first makes path[1] readable. Relative and network paths are refused here.
  if (!path || !path[0] || path[1] != u':') return nullptr;
  return IniFileLoad(largeOnly, path);
}

int IniTextFree(char *text) {
  if (text) GlobalFree(text);
  return 1;
}

// At the closing NUL the pointer stays where it is and the count is 0, so loops must test for the
// end themselves. In "ab\r\ncd" the first step counts 4 and lands on c.
const char *TextNextLine(const char *text, uint32_t *count) {
  uint32_t n = 0;
  const char *p = text;
  if (p) {
    while (*p && *p != '\n') {
      ++p;
      ++n;
    }
    if (*p == '\n') {
      ++p;
      ++n;
    }
  }
  if (count) *count = n;
  return p;
}

const char *IniTextFindSection(LPCWSTR section, const char *text) {
  char name[kNameBytes];
  if (!text || !NameToAnsi(section, name)) return nullptr;
  size_t length = std::strlen(name);
  // The first matching header wins. If it is the last line, the result points at the NUL: an empty
  // body, not an absent section.
  for (const char *p = text; *p; p = TextNextLine(p, nullptr))
    if (IsHeaderOf(p, name, length)) return TextNextLine(p, nullptr);
  return nullptr;
}

int IniTextGetString(LPCWSTR key, LPCWSTR defaultValue, LPWSTR destination, uint16_t capacity, const char *body,
                     uint32_t *offset) {
  if (!body) {
    if (offset) *offset = 0;
    return CopyDefault(defaultValue, destination, capacity);
  }
  if (!offset || !destination || capacity == 0) return CopyDefault(defaultValue, destination, capacity);
  char name[kNameBytes];
  if (!NameToAnsi(key, name) || !name[0]) return CopyDefault(defaultValue, destination, capacity);
  size_t keyLength = std::strlen(name);
  size_t bodyLength = std::strlen(body);
  // The offset should be 0 or what an earlier call left for this same body; one beyond the text
  // starts again at the top.
  if (*offset > bodyLength) *offset = 0;

  const char *start = body + *offset;
  const char *p = start;
  bool secondLap = false;
  // The search runs from the cursor to the section's end, then from the top back to the cursor.
  // With keys A, B, C and the cursor at C, a lookup of B visits C, A, B.
  for (;;) {
    if (*p == '[' || *p == 0) {
      if (secondLap) {
        *offset = 0;
        return CopyDefault(defaultValue, destination, capacity);
      }
      secondLap = true;
      p = body;
      continue;
    }
    if (secondLap && p == start) return CopyDefault(defaultValue, destination, capacity);
    size_t rest = bodyLength - size_t(p - body);
    // The length test keeps p[keyLength] inside the text. The '=' must follow the key at once, so
    // "Bidi" does not match "BidiFlag=1".
    if (rest > keyLength && SameNoCase(p, name, keyLength) && p[keyLength] == '=') {
      const char *value = p + keyLength + 1;
      size_t valueLength = 0;
      while (value[valueLength] && value[valueLength] != '\r' && value[valueLength] != '\n') ++valueLength;
      *offset = uint32_t(TextNextLine(value, nullptr) - body);
      // A capacity of 11 takes at most 10 bytes, leaving room for the NUL. The cursor has already
      // moved past the whole line, even when the value is cut.
      size_t take = valueLength < size_t(capacity - 1) ? valueLength : size_t(capacity - 1);
      char *ansi = static_cast<char *>(GlobalAlloc(GPTR, size_t(capacity) + 1));
      if (!ansi) return CopyDefault(defaultValue, destination, capacity);
      std::memcpy(ansi, value, take);
      std::memset(destination, 0, size_t(capacity) * sizeof(WCHAR));
      int n = take ? MultiByteToWideChar(CP_ACP, 0, ansi, int(take), destination, capacity - 1) : 0;
      GlobalFree(ansi);
      destination[n > 0 ? n : 0] = 0;
      // A key with an empty value returns 0 and an empty string, not the default.
      return n > 0 ? n : 0;
    }
    p = TextNextLine(p, nullptr);
  }
}

int32_t IniTextGetInt(LPCWSTR key, int32_t defaultValue, const char *body, uint32_t *offset) {
  WCHAR value[11];
  // An empty value therefore gives the default, just as a missing key does, but text without
  // digits gives 0.
  if (IniTextGetString(key, u"", value, 11, body, offset) <= 0) return defaultValue;
  const WCHAR *p = value;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  // At most ten digits fit in the buffer; accumulate wide and wrap as a
  // 32-bit number, as the text's own writer produced it.
  uint32_t n = 0;
  // 4294967295 becomes 0xFFFFFFFF and is returned as -1.
  for (; *p >= u'0' && *p <= u'9'; ++p) n = n * 10u + uint32_t(*p - u'0');
  return int32_t(negative ? 0u - n : n);
}

int IniTextAppendSection(uint32_t *offset, LPCWSTR section, IniSectionBuffer *buffer) {
  if (!offset || !section || !buffer) return 0;
  char name[kNameBytes];
  if (!NameToAnsi(section, name)) return 0;
  if (!name[0]) return 1;
  size_t n = std::strlen(name);
  return Append(buffer, offset, "[", 1) && Append(buffer, offset, name, n) && Append(buffer, offset, "]\r\n", 3) ? 1 : 0;
}

int IniTextAppendKey(uint32_t *offset, LPCWSTR key, LPCWSTR value, IniSectionBuffer *buffer) {
  if (!offset || !key || !value || !buffer) return 0;
  char name[kNameBytes];
  if (!NameToAnsi(key, name)) return 0;
  if (!name[0]) return 1;
  int valueBytes = WideCharToMultiByte(CP_ACP, 0, value, -1, nullptr, 0, nullptr, nullptr);
  if (valueBytes <= 0) return 0;
  char *ansi = static_cast<char *>(GlobalAlloc(GPTR, SIZE_T(valueBytes)));
  if (!ansi) return 0;
  WideCharToMultiByte(CP_ACP, 0, value, -1, ansi, valueBytes, nullptr, nullptr);
  uint32_t before = *offset;
  bool ok = Append(buffer, offset, name, std::strlen(name)) && Append(buffer, offset, "=", 1) &&
            Append(buffer, offset, ansi, std::strlen(ansi)) && Append(buffer, offset, "\r\n", 2);
  GlobalFree(ansi);
  // Putting the offset back drops a partly appended line, so the next append overwrites it.
  if (!ok) *offset = before;
  return ok ? 1 : 0;
}

const char *IniTextFindSectionSpan(const char *section, const char *text, uint32_t textLength, uint32_t *spanLength) {
  if (!section || !text) return nullptr;
  size_t nameLength = std::strlen(section);
  uint32_t passed = 0;
  const char *p = text;
  while (passed < textLength && *p) {
    uint32_t step = 0;
    const char *next = TextNextLine(p, &step);
    if (IsHeaderOf(p, section, nameLength)) {
      uint32_t span = step;
      const char *q = next;
      while (passed + span < textLength && *q && *q != '[') {
        uint32_t s = 0;
        q = TextNextLine(q, &s);
        span += s;
      }
      if (spanLength) *spanLength = span;
      return p;
    }
    if (step == 0) break;
    passed += step;
    p = next;
  }
  return nullptr;
}

BOOL IniTextWriteFile(DriverContext *context, LPCWSTR file, LPCWSTR section, const char *sectionText, uint32_t length) {
  char name[kNameBytes];
  if (!file || !NameToAnsi(section, name) || (!sectionText && length)) return FALSE;
  // The section's new text goes first, then the old text without that
  // section. The platform rewrites the file whole under its folder's lock,
  // so a concurrent writer's sections are never lost and a failure leaves
  // the old file as it was.
  BOOL ok = plat::RewriteFile(file, [&](const std::string *current, std::string &replacement) -> DWORD {
    // The new text must end with a line break, or the old text's first line would join its last
    // one. With length 0 the section is simply removed.
    replacement.assign(sectionText ? sectionText : "", length);
    if (!current) return ERROR_SUCCESS;
    uint32_t oldLength = uint32_t(current->size());
    uint32_t spanLength = 0;
    const char *old = current->c_str();
    const char *span = IniTextFindSectionSpan(name, old, oldLength, &spanLength);
    // If the section is not found, all the old text counts as before it and is kept whole.
    uint32_t before = span ? uint32_t(span - old) : oldLength;
    replacement.append(old, before);
    if (span) replacement.append(span + spanLength, oldLength - before - spanLength);
    return ERROR_SUCCESS;
  });
  // The error is read at once, before another call can replace it. Arguments refused at the top
  // return FALSE without recording one.
  if (!ok && context) LastImportStatusSet(context, GetLastError());
  return ok;
}
