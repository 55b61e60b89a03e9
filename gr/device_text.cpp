// UTF-16 to device text in the engine's ANSI code page.
#include "device_text.h"

#include "plat/engine.h"

UINT GrAnsiCodePage() {
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  return ansi;
}

// Returns the bytes written and adds no terminator, so the caller must end the text itself. Output
// stops at the first character that does not fit whole, so a two-byte character is never split.
DWORD GrUnicodeToDeviceText(char *out, DWORD capacity, LPCWSTR text, DWORD textBytes, DWORD flags) {
  if (out == nullptr || text == nullptr) return 0;
  DWORD written = 0;
  for (DWORD i = 0; i < textBytes / 2; ++i) {
    const char16_t unit = text[i];
    if ((flags & GR_TEXT_SINGLE_LOW) && unit <= 0x80) {
      if (written >= capacity) break;
      out[written++] = char(unit);
      continue;
    }
    char bytes[2];
    ULONG n = 0;
    // Converts one UTF-16 unit at a time, hence the input length of 2 bytes.
    EngUnicodeToMultiByteN(bytes, sizeof bytes, &n, &text[i], 2);
    if (written + n > capacity) break;
    for (ULONG k = 0; k < n; ++k) out[written++] = bytes[k];
  }
  return written;
}
