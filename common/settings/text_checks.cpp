/*
 * Scans ANSI text byte by byte to judge names and paths and to find their file-name and extension
 * parts. Except in the alphanumeric check, a double-byte character is stepped over as a pair. The
 * path check strips a drive and hands the rest to the file-name check; the qpo check builds on
 * both and on the part finders. Those return pointers into the caller's text, and the input
 * pointer itself when nothing was split off.
 */
#include "settings/text_checks.h"

#include <cstring>

#include "plat/codepage.h"

namespace {

bool IsForbidden(char c, BOOL backslashAllowed) {
  if (c == '\\') return !backslashAllowed;
  return c != 0 && std::strchr("/:;,*?\"<>|", c) != nullptr;
}

// A lead byte directly before the terminator counts as a single byte, so the callers' extra step
// cannot jump past the end.
bool IsLead(const char *p) { return IsDBCSLeadByte(BYTE(*p)) && p[1] != 0; }

// The last occurrence of ch outside double-byte characters, or null.
LPCSTR LastChar(LPCSTR text, char ch) {
  LPCSTR last = nullptr;
  for (LPCSTR p = text; *p; ++p) {
    if (IsLead(p)) {
      ++p;
    } else if (*p == ch) {
      last = p;
    }
  }
  return last;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

BOOL StrIsAsciiAlnum(LPCSTR text) {
  if (!text) return FALSE;
  for (LPCSTR p = text; *p; ++p) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return FALSE;
  }
  return TRUE;
}

BOOL StrIsFileName(LPCSTR text, BOOL backslashAllowed) {
  if (!text) return FALSE;
  for (LPCSTR p = text; *p; ++p) {
    if (IsLead(p)) {
      ++p;
    } else if (IsForbidden(*p, backslashAllowed)) {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL StrIsPath(LPCSTR text) {
  if (!text) return FALSE;
  if (std::strlen(text) > 1 && text[1] == ':' && !IsLead(text)) text += 2;
  return StrIsFileName(text, TRUE);
}

LPCSTR StrFileNamePart(LPCSTR text) {
  if (!text) return text;
  LPCSTR slash = LastChar(text, '\\');
  return slash ? slash + 1 : text;
}

LPCSTR StrExtensionPart(LPCSTR text, DWORD *length) {
  if (length) *length = 0;
  if (!text) return text;
  LPCSTR name = StrFileNamePart(text);
  // Without a directory part there is no extension: "a.qpo" gives the whole text and length 0.
  if (name == text) return text;
  LPCSTR dot = LastChar(name, '.');
  if (!dot) return text;
  if (length) *length = DWORD(std::strlen(dot + 1));
  return dot + 1;
}

BOOL StrIsQpoPath(LPCSTR text) {
  if (!StrIsPath(text)) return FALSE;
  LPCSTR name = StrFileNamePart(text);
  if (name == text || !StrIsFileName(name, FALSE)) return FALSE;
  DWORD length = 0;
  LPCSTR extension = StrExtensionPart(text, &length);
  // This check also keeps the three reads below inside the text.
  if (length != 3) return FALSE;
  return Lower(extension[0]) == 'q' && Lower(extension[1]) == 'p' && Lower(extension[2]) == 'o';
}

BOOL StrHasChar(LPCSTR text, char ch) { return text && LastChar(text, ch) != nullptr; }
