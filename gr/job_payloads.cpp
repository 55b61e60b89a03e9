// Payloads of the job-name line and the settings snapshot.
#include <cstring>

#include "data/settings_sizes.h"
#include "device_text.h"
#include "plat/codepage.h"
#include "plat/spooler.h"
#include "record_buffer.h"
#include "settings/command_values.h"
#include "settings/driver_context.h"

namespace {

constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
// Keeps the whole line within 255 bytes.
constexpr DWORD kJobNameMax = 232;

}  // namespace

DWORD GrJobNameLine(const char *name, DWORD nameBytes, char *out, DWORD capacity) {
  const DWORD prefix = sizeof kJobNamePrefix - 1;
  if (out == nullptr || capacity < prefix + kJobNameMax + 3) return 0;
  std::memcpy(out, kJobNamePrefix, prefix);
  DWORD n = prefix;
  const UINT codePage = GrAnsiCodePage();
  DWORD taken = 0;
  for (DWORD i = 0; name && i < nameBytes && taken < kJobNameMax; ++i) {
    const BYTE b = BYTE(name[i]);
    // A lead byte whose follower could not be a trail byte stands alone and
    // is dropped: the follower is read as a byte of its own.
    const BYTE trail = i + 1 < nameBytes ? BYTE(name[i + 1]) : 0;
    if (IsDBCSLeadByteEx(codePage, b) && i + 1 < nameBytes && (trail < 0x20 || trail == '"')) continue;
    if (IsDBCSLeadByteEx(codePage, b) && i + 1 < nameBytes) {
      if (taken + 2 > kJobNameMax) break;  // a lead byte in the last place is dropped
      out[n++] = char(b);
      out[n++] = name[++i];
      taken += 2;
      continue;
    }
    // A control byte would end the PJL line inside the value.
    const char c = PjlValueByte(b);
    if (!c) continue;
    out[n++] = c;
    ++taken;
  }
  out[n++] = '"';
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

BOOL GrPutJobNameElement(GrRecordBuffer *buffer, const char *name, DWORD nameBytes) {
  char line[sizeof kJobNamePrefix + kJobNameMax + 3];
  const DWORD length = GrJobNameLine(name, nameBytes, line, sizeof line);
  if (!GrWriteElementHeader(buffer, GR_ELEMENT_JOB_START, length)) return FALSE;
  return GrWriteSpool(buffer, line, length);
}

BOOL GrPutSettingsSnapshot(GrRecordBuffer *buffer, DriverContext *context) {
  if (context == nullptr || context->settings == nullptr) return FALSE;
  const auto *devmode = reinterpret_cast<const DEVMODEW *>(context->settings);
  DWORD bytes = DmTotalSize();
  const DWORD current = DWORD(devmode->dmSize) + devmode->dmDriverExtra;
  if (current > bytes) bytes = current;
  // A devmode that claims more than the settings buffer holds is sent as far
  // as the buffer goes: nothing is read beyond it.
  if (bytes > DmSettingsBufferSize()) bytes = DmSettingsBufferSize();
  if (!GrWriteElementHeader(buffer, GR_ELEMENT_SNAPSHOT, bytes)) return FALSE;
  return GrWriteSpool(buffer, context->settings, bytes);
}
