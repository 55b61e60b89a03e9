// Names of a scenario-install package: the export folder under the work
// directory (local time and the chosen file's base name), the base-36
// counter of its file names and the list position characters.
#include <cstdio>

#include "plat/machine.h"
#include "plat/wstr.h"
#include "settings/paths.h"
#include "ui/setup/scenario_export.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/work_dir.h"

namespace {

constexpr WCHAR kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// "\vorn\", the 14 time digits, "\Q", the counter, "1.rsb" and the
// terminator: what the folder and file add to the work directory besides
// the base name.
constexpr int kPathOverhead = 34;

// Appends text when it fits with the terminator; false otherwise.
bool Append(LPWSTR buffer, UINT capacity, UINT *length, LPCWSTR text, UINT count) {
  if (*length + count >= capacity) return false;
  for (UINT i = 0; i < count; ++i) buffer[*length + i] = text[i];
  *length += count;
  buffer[*length] = 0;
  return true;
}

bool Append(LPWSTR buffer, UINT capacity, UINT *length, LPCWSTR text) {
  return Append(buffer, capacity, length, text, UINT(lstrlenW(text)));
}

}  // namespace

DWORD ScenarioTimeSeconds(const SYSTEMTIME &t) {
  // Unsigned 32-bit arithmetic throughout, as the names have always used it.
  DWORD days = (DWORD(t.wYear) - 1970u) * 372u + (DWORD(t.wMonth) - 1u) * 31u + DWORD(t.wDay) - 1u;
  return ((days * 24u + t.wHour) * 60u + t.wMinute) * 60u + t.wSecond;
}

void ScenarioBase36(DWORD value, LPWSTR digits7) {
  for (int i = kScenarioCounterChars - 1; i >= 0; --i) {
    digits7[i] = kDigits[value % 36];
    value /= 36;
  }
  digits7[kScenarioCounterChars] = 0;
}

void ScenarioNameIncrement(LPWSTR digits) {
  for (int i = kScenarioCounterChars - 1; i >= 0; --i) {
    WCHAR &c = digits[i];
    if (c == u'Z') {
      c = u'0';
      continue;  // carries into the next place
    }
    c = c == u'9' ? u'A' : WCHAR(c + 1);
    return;
  }
}

void ScenarioNameDecrement(LPWSTR digits) {
  for (int i = kScenarioCounterChars - 1; i >= 0; --i) {
    WCHAR &c = digits[i];
    if (c == u'0') {
      c = u'Z';
      continue;  // borrows from the next place
    }
    c = c == u'A' ? u'9' : WCHAR(c - 1);
    return;
  }
}

WCHAR ScenarioPositionChar(int k) { return k >= 0 && k < 36 ? kDigits[k] : 0; }

int ScenarioBackupPath(LPCWSTR target, LPWSTR buffer, DriverContext *context) {
  if (!target || !buffer || !context) return 0;
  LPCWSTR name = PathFileNamePart(target);
  int dot = -1;
  for (int i = 0; name[i]; ++i)
    if (name[i] == u'.') dot = i;
  // A name without an extension has no list name to go with it.
  if (dot < 0) return 0;
  WCHAR work[kScenarioPathChars] = {};
  UINT workLength = GetWorkDirectory(work, kScenarioPathChars, context);
  if (workLength == 0) return 0;
  while (workLength > 0 && work[workLength - 1] == u'\\') work[--workLength] = 0;
  const int room = int(kScenarioPathChars) - kPathOverhead - int(workLength);
  if (room < 0) return 0;
  const UINT baseLength = UINT(dot < room ? dot : room);

  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u%02u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth),
                unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
  WCHAR time[32] = {};
  for (int i = 0; stamp[i]; ++i) time[i] = WCHAR(stamp[i]);
  WCHAR counter[kScenarioCounterChars + 1];
  ScenarioBase36(ScenarioTimeSeconds(now), counter);

  WCHAR vorn[kScenarioPathChars] = {}, folder[kScenarioPathChars] = {}, rsb[kScenarioPathChars] = {};
  UINT n = 0, f = 0, r = 0;
  if (!Append(vorn, kScenarioPathChars, &n, work) || !Append(vorn, kScenarioPathChars, &n, u"\\vorn")) return 0;
  if (!Append(folder, kScenarioPathChars, &f, vorn) || !Append(folder, kScenarioPathChars, &f, u"\\") ||
      !Append(folder, kScenarioPathChars, &f, time) || !Append(folder, kScenarioPathChars, &f, name, baseLength))
    return 0;
  if (!Append(rsb, kScenarioPathChars, &r, folder) || !Append(rsb, kScenarioPathChars, &r, u"\\Q") ||
      !Append(rsb, kScenarioPathChars, &r, counter) || !Append(rsb, kScenarioPathChars, &r, u"1.rsb"))
    return 0;

  int made = WorkDirCreateForContext(context);
  if (made) made = CreateDirectoryIfMissing(vorn) ? 1 : 0;
  if (made) made = CreateDirectoryIfMissing(folder) ? 1 : 0;
  lstrcpynW(buffer, rsb, int(kScenarioPathChars));
  return made;
}

int ScenarioListPath(LPWSTR destination, LPCWSTR settingsFile) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!settingsFile) return 0;
  LPCWSTR name = PathFileNamePart(settingsFile);
  int dot = -1;
  for (int i = 0; name[i]; ++i)
    if (name[i] == u'.') dot = i;
  if (dot < 0) return 0;
  const UINT keep = UINT(name - settingsFile) + UINT(dot) + 1;
  UINT n = 0;
  if (!Append(destination, kScenarioPathChars, &n, settingsFile, keep) ||
      !Append(destination, kScenarioPathChars, &n, u"lst")) {
    destination[0] = 0;
    return 0;
  }
  return 1;
}
