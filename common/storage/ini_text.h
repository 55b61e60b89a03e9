// The in-memory INI engine: a whole INI file loaded once as ANSI text, keys
// looked up with a cursor that makes in-order reads linear, sections built
// in a memory buffer and spliced back into the file in one write.
#pragma once

#include <cstdint>

#include "plat/base.h"

struct DriverContext;

// A section under construction. It grows as keys are appended, so a section
// of any size can be built (a full settings section passes 32 KB).
struct IniSectionBuffer {
  char *data = nullptr;    // zero-filled past what has been appended
  uint32_t capacity = 0;   // bytes allocated
};

// Frees the buffer's memory and empties it.
void IniSectionBufferFree(IniSectionBuffer *buffer);

// Loads a whole file (full path, second character ':') followed by one NUL.
// With largeOnly, files shorter than 65536 bytes are not loaded. A missing
// file is not created. Null on failure.
char *IniTextLoadFile(LPCWSTR path, BOOL largeOnly);
char *IniFileLoad(BOOL largeOnly, LPCWSTR path);
int IniTextFree(char *text);

// Start of the line after the header "[section]"; null when absent.
const char *IniTextFindSection(LPCWSTR section, const char *text);

// Circular lookup of key inside a section body, starting at *offset.
// Returns the value's length, or copies the default and returns its length.
int IniTextGetString(LPCWSTR key, LPCWSTR defaultValue, LPWSTR destination, uint16_t capacity,
                     const char *body, uint32_t *offset);
int32_t IniTextGetInt(LPCWSTR key, int32_t defaultValue, const char *body, uint32_t *offset);

// Appenders: write at *offset and advance it. 0 for a missing argument or
// when the buffer cannot grow, else 1.
int IniTextAppendSection(uint32_t *offset, LPCWSTR section, IniSectionBuffer *buffer);
int IniTextAppendKey(uint32_t *offset, LPCWSTR key, LPCWSTR value, IniSectionBuffer *buffer);

// The '[' of the header line of section (ANSI) and the byte length up to the
// next header line or the end of the text; null when absent.
const char *IniTextFindSectionSpan(const char *section, const char *text, uint32_t textLength,
                                   uint32_t *spanLength);

// Writes the file anew as: the new section text, the old text before the old
// section, the old text after it. The new file is written to a temporary
// file beside it and renamed over it, so a failed write leaves the old file.
BOOL IniTextWriteFile(DriverContext *context, LPCWSTR file, LPCWSTR section, const char *sectionText,
                      uint32_t length);

// Pointer past the next line feed and the bytes passed (line feed included).
// Stops at the terminating NUL: never steps past the end of the text.
const char *TextNextLine(const char *text, uint32_t *count);
