/*
 * Answers the Windows questions about version, names, locale, code pages and time from one machine
 * profile, kept as a text file under a root folder on the host. The root is worked out and the
 * profile read on first need, and both stay cached under one lock. A save writes the file before
 * it replaces the cached profile; a reload drops root, profile and any set clock values, then runs
 * the registered hooks so that other parts can empty their own caches. The exported functions at
 * the end copy what they need out of this state and put it into the Windows forms.
 */
#include "plat/machine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "plat/atomic_file.h"
#include "plat/wstr.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

// Guards the five variables below. It is not recursive, so code that holds it must use RootLocked
// and ProfileLocked; MachineRoot or MachineGet would deadlock.
std::mutex g_lock;
std::optional<std::string> g_root;
std::optional<MachineProfile> g_profile;
std::vector<ResetHook> g_hooks;
// While this or g_localTime is empty the host clock answers; a set value is returned unchanged on
// each call, it does not advance.
std::optional<DWORD> g_tick;
std::optional<SYSTEMTIME> g_localTime;

// For "/a/b" this makes "/a" and then "/a/b". mkdir also fails for a folder that is already there,
// so its result is not looked at.
void MakeDirs(const std::string &path) {
  // Each folder of the path in turn: the string ends at each '/' for the
  // call and is put back after it.
  std::string cur = path;
  for (size_t i = 1; i <= cur.size(); ++i) {
    if (i < cur.size() && cur[i] != '/') continue;
    // Skips the second slash of "a//b" and the end of a path that closes with a slash, where the
    // same folder would be made twice.
    if (cur[i - 1] == '/') continue;  // an empty part
    const char kept = i < cur.size() ? cur[i] : '\0';
    if (i < cur.size()) cur[i] = '\0';
    ::mkdir(cur.c_str(), 0755);
    if (i < cur.size()) cur[i] = kept;
  }
}

// The caller holds g_lock. An environment variable that is set but empty counts as unset, and the
// environment is looked at again only after a reload has cleared g_root.
std::string RootLocked() {
  if (g_root) return *g_root;
  std::string root;
  if (const char *v = std::getenv("VORN_ROOT"); v && *v) {
    root = v;
  } else if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x) {
    root = std::string(x) + "/vorn";
  } else {
    const char *home = std::getenv("HOME");
    root = std::string(home && *home ? home : "/tmp") + "/.local/share/vorn";
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // The folder is made here, before the path is handed out, so users of the root can create files
  // in it directly.
  MakeDirs(root);
  g_root = root;
  return root;
}

std::string ProfilePath(const std::string &root) { return root + "/machine.conf"; }

// The profile file is plain "key=value" lines so a person can read and edit it.
MachineProfile ParseProfile(std::string_view text) {
  // Starts from the defaults, so a key the file lacks keeps its default. Lines without '=' and
  // unknown keys are skipped, and of a repeated key the last one counts.
  MachineProfile p;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    // A last line without a newline takes all the remaining text with it; otherwise the loop would
    // not end.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view k = line.substr(0, eq);
    // A string of its own, because strtoul needs a terminating zero and a view into the text has
    // none at the end of its line.
    const std::string v(line.substr(eq + 1));
    // Base 0 reads C notation: "1033" and "0x409" give the same value, and a leading 0 means
    // octal. Text that is no number gives 0.
    auto num = [&](auto &field) { field = static_cast<std::remove_reference_t<decltype(field)>>(std::strtoul(v.c_str(), nullptr, 0)); };
    if (k == "osMajor") num(p.osMajor);
    else if (k == "osMinor") num(p.osMinor);
    else if (k == "osBuild") num(p.osBuild);
    else if (k == "platformId") num(p.platformId);
    else if (k == "productType") num(p.productType);
    else if (k == "servicePackMajor") num(p.servicePackMajor);
    else if (k == "terminalServer") p.terminalServer = v == "1";
    else if (k == "userName") p.userName = v;
    else if (k == "computerName") p.computerName = v;
    else if (k == "administrator") p.administrator = v == "1";
    else if (k == "locale") num(p.locale);
    else if (k == "country") num(p.country);
    else if (k == "ansiCodePage") num(p.ansiCodePage);
    else if (k == "oemCodePage") num(p.oemCodePage);
    else if (k == "printGroup") p.printGroup = v;
  }
  return p;
}

// Writes the same keys ParseProfile reads; a new field has to be added in both, or it is lost on
// the next save and reload. The product type is widened to unsigned because a byte would be
// streamed as a character.
std::string FormatProfile(const MachineProfile &p) {
  std::ostringstream o;
  o << "osMajor=" << p.osMajor << "\nosMinor=" << p.osMinor << "\nosBuild=" << p.osBuild
    << "\nplatformId=" << p.platformId << "\nproductType=" << unsigned(p.productType)
    << "\nservicePackMajor=" << p.servicePackMajor << "\nterminalServer=" << (p.terminalServer ? 1 : 0)
    << "\nuserName=" << p.userName << "\ncomputerName=" << p.computerName
    << "\nadministrator=" << (p.administrator ? 1 : 0) << "\nlocale=" << p.locale << "\ncountry=" << p.country
    << "\nansiCodePage=" << p.ansiCodePage << "\noemCodePage=" << p.oemCodePage << "\nprintGroup=" << p.printGroup << "\n";
  return o.str();
}

}  // namespace

std::string MachineRoot() {
  std::lock_guard<std::mutex> g(g_lock);
  return RootLocked();
}

namespace {
// The version facts of the profile, without its texts.
struct MachineVersion {
  DWORD osMajor;
  DWORD osMinor;
  DWORD osBuild;
  DWORD platformId;
  BYTE productType;
  WORD servicePackMajor;
  bool terminalServer;
};

// The profile file's bytes; false when it cannot be opened.
bool ReadProfile(const std::string &path, std::string &text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has delivered nothing and is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  return true;
}

// The caller holds g_lock and uses the reference only while holding it, since a save or reload
// replaces the object behind it. The defaults taken when the file cannot be opened are cached too,
// so a file that appears later is noticed only after a reload.
const MachineProfile &ProfileLocked() {
  if (!g_profile) {
    std::string text;
    g_profile = ReadProfile(ProfilePath(RootLocked()), text) ? ParseProfile(text) : MachineProfile{};
  }
  return *g_profile;
}
}  // namespace

MachineProfile MachineGet() {
  std::lock_guard<std::mutex> g(g_lock);
  return ProfileLocked();
}

namespace {
// The code pages are asked for by every text conversion, the version by
// every size question of the settings: both are read in place, without a
// copy of the profile's texts.
UINT MachineCodePage(bool oem) {
  std::lock_guard<std::mutex> g(g_lock);
  const MachineProfile &p = ProfileLocked();
  return oem ? p.oemCodePage : p.ansiCodePage;
}

MachineVersion MachineVersionGet() {
  std::lock_guard<std::mutex> g(g_lock);
  const MachineProfile &p = ProfileLocked();
  return MachineVersion{p.osMajor, p.osMinor, p.osBuild, p.platformId, p.productType, p.servicePackMajor,
                        p.terminalServer};
}
}  // namespace

// The lock stays held across the write, so no reader sees a cached profile that differs from what
// this save put on disk.
bool MachineSave(const MachineProfile &profile) {
  std::lock_guard<std::mutex> g(g_lock);
  std::string path = ProfilePath(RootLocked());
  std::string text = FormatProfile(profile);
  // The callback ignores the old contents: the file is replaced as a whole, and lines
  // FormatProfile does not know, such as hand-written remarks, are dropped.
  DWORD rc = RewriteHostFile(path, [&](const std::string *, std::string &replacement) -> DWORD {
    replacement = text;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return false;
  // Reached only after a successful write; a failed save leaves the cached profile as it was.
  g_profile = profile;
  return true;
}

void MachineReload() {
  std::vector<ResetHook> hooks;
  {
    std::lock_guard<std::mutex> g(g_lock);
    g_root.reset();
    g_profile.reset();
    g_tick.reset();
    g_localTime.reset();
    hooks = g_hooks;
    NoteMachineChange();
  }
  // The hooks run on a copy of the list after the lock is released, because a hook may call back
  // into this code, for instance to ask for the new root.
  for (ResetHook h : hooks) h();
}

// Registering the same function again does nothing, so a hook runs once per reload. Hooks cannot
// be removed and must stay callable for the life of the process.
void MachineOnReload(ResetHook hook) {
  std::lock_guard<std::mutex> g(g_lock);
  for (ResetHook h : g_hooks)
    if (h == hook) return;
  g_hooks.push_back(hook);
}

// An empty value hands the tick count back to the host clock.
void MachineSetTick(std::optional<DWORD> tick) {
  std::lock_guard<std::mutex> g(g_lock);
  g_tick = tick;
}

void MachineSetLocalTime(std::optional<SYSTEMTIME> time) {
  std::lock_guard<std::mutex> g(g_lock);
  g_localTime = time;
}

}  // namespace plat

using plat::MachineGet;

namespace {
// Seconds and milliseconds come from the same reading of the clock, so they belong together: 12345
// ms since the epoch give second 12 and 345 ms.
void FillTime(SYSTEMTIME *out, bool local) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  if (local) localtime_r(&t, &tm);
  else gmtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out->wYear = WORD(tm.tm_year + 1900);
  out->wMonth = WORD(tm.tm_mon + 1);
  out->wDayOfWeek = WORD(tm.tm_wday);
  out->wDay = WORD(tm.tm_mday);
  out->wHour = WORD(tm.tm_hour);
  out->wMinute = WORD(tm.tm_min);
  out->wSecond = WORD(tm.tm_sec);
  out->wMilliseconds = WORD(ms);
}

// The size counts UTF-16 units with the terminating zero, both in and out: "Ann" needs 4. With a
// null or too small buffer the needed size is stored and the call fails, so a caller can ask first
// and allocate then.
BOOL CopyName(const std::string &utf8, LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WString w = plat::Utf8ToWide(utf8);
  if (!buffer || *size < w.size() + 1) {
    *size = DWORD(w.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
  *size = DWORD(w.size() + 1);
  return TRUE;
}
}  // namespace

extern "C" DWORD GetTickCount() {
  plat::NoteUnstamped();
  {
    std::lock_guard<std::mutex> g(plat::g_lock);
    if (plat::g_tick) return *plat::g_tick;
  }
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Cut to 32 bits, so the count wraps to 0 after about 49.7 days; callers should compare ticks by
  // unsigned difference.
  return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

extern "C" void GetLocalTime(SYSTEMTIME *time) {
  if (!time) return;
  plat::NoteUnstamped();
  {
    std::lock_guard<std::mutex> g(plat::g_lock);
    if (plat::g_localTime) {
      *time = *plat::g_localTime;
      return;
    }
  }
  FillTime(time, true);
}

// Reads the host clock in UTC; a time set with MachineSetLocalTime has no effect here.
extern "C" void GetSystemTime(SYSTEMTIME *time) {
  if (!time) return;
  plat::NoteUnstamped();
  FillTime(time, false);
}

extern "C" UINT GetACP() { return plat::MachineCodePage(false); }
extern "C" UINT GetOEMCP() { return plat::MachineCodePage(true); }
extern "C" DWORD GetUserDefaultLCID() { return MachineGet().locale; }
extern "C" DWORD GetSystemDefaultLCID() { return MachineGet().locale; }
// The low 16 bits of a locale id are its language id; the sort order above them is cut off.
extern "C" WORD GetUserDefaultLangID() { return WORD(MachineGet().locale & 0xFFFF); }
extern "C" WORD GetSystemDefaultLangID() { return WORD(MachineGet().locale & 0xFFFF); }

// Answers only the country code, as decimal text. Sizes count the terminating zero, so country 49
// needs 3, and a size of 0 asks for that number without writing anything. The locale is checked
// before the type, which decides the error when both are wrong.
extern "C" int GetLocaleInfoW(DWORD locale, DWORD type, LPWSTR data, int size) {
  const plat::MachineProfile p = plat::MachineGet();
  if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != p.locale) || size < 0 ||
      (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (type != LOCALE_ICOUNTRY) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  WString text = plat::Utf8ToWide(std::to_string(p.country));
  const int needed = int(text.size() + 1);
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text.c_str(), size_t(needed) * sizeof(WCHAR));
  return needed;
}

extern "C" BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) { return CopyName(MachineGet().userName, buffer, size); }
extern "C" BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) { return CopyName(MachineGet().computerName, buffer, size); }

extern "C" BOOL GetVersionExW(void *info) {
  auto *v = static_cast<OSVERSIONINFOEXW *>(info);
  // The caller must fill in the size field first: it tells which of the two structures the pointer
  // leads to.
  if (!v || (v->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && v->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const plat::MachineVersion p = plat::MachineVersionGet();
  // Kept aside because the clearing below wipes the field. Only this many bytes are cleared, as
  // the caller's smaller structure ends there.
  DWORD sz = v->dwOSVersionInfoSize;
  std::memset(v, 0, sz);
  v->dwOSVersionInfoSize = sz;
  v->dwMajorVersion = p.osMajor;
  v->dwMinorVersion = p.osMinor;
  v->dwBuildNumber = p.osBuild;
  v->dwPlatformId = p.platformId;
  if (p.servicePackMajor) {
    // Written in place: the version is asked for on every size question of
    // the settings and should cost no allocation or formatting call.
    constexpr char16_t kPrefix[] = u"Service Pack ";
    int n = 0;
    for (; kPrefix[n]; ++n) v->szCSDVersion[n] = kPrefix[n];
    char16_t digits[8];
    int count = 0;
    // The digits come out lowest first, 12 as '2' and '1', and are copied back in reverse. The
    // terminating zero is already there from the memset.
    for (unsigned left = p.servicePackMajor; left != 0; left /= 10) digits[count++] = char16_t(u'0' + left % 10);
    while (count > 0) v->szCSDVersion[n++] = digits[--count];
  }
  // These fields exist only in the larger structure; writing them to the smaller one would run
  // past its end.
  if (sz == sizeof(OSVERSIONINFOEXW)) {
    v->wServicePackMajor = p.servicePackMajor;
    v->wProductType = p.productType;
    v->wSuiteMask = p.terminalServer ? 0x0010 : 0;  // VER_SUITE_TERMINAL
  }
  return TRUE;
}

extern "C" DWORD GetVersion() {
  plat::MachineProfile p = MachineGet();
  // Major version in the lowest byte, minor in the next, build in the high word: 5.1 build 2600 on
  // the NT platform gives 0x0A280105. Other platforms set the top bit and leave the build out.
  DWORD v = (p.osMajor & 0xFF) | ((p.osMinor & 0xFF) << 8);
  if (p.platformId != VER_PLATFORM_WIN32_NT) v |= 0x80000000u;
  else v |= (p.osBuild & 0x7FFF) << 16;
  return v;
}

extern "C" DWORD GetCurrentProcessId() { return DWORD(::getpid()); }
namespace {
// Bumped in a forked child, whose thread has a new id but inherits the
// parent thread's cached one.
std::atomic<unsigned> g_forkGeneration{1};
void OnForkChild() { g_forkGeneration.fetch_add(1); }
// The registration is a side effect of this initializer, so it happens during static
// initialization; the value itself is just true.
const bool g_forkHook = (pthread_atfork(nullptr, nullptr, OnForkChild), true);
}  // namespace

extern "C" DWORD GetCurrentThreadId() {
  // Asked on every critical-section entry: ask the kernel once per thread.
  thread_local unsigned generation = 0;
  thread_local DWORD id = 0;
  unsigned now = g_forkGeneration.load(std::memory_order_relaxed);
  // The cached generation starts at 0 and the counter at 1, so the first call in a thread asks the
  // kernel. In a forked child the counter has moved on and the inherited id is fetched anew.
  if (generation != now) {
    id = DWORD(::syscall(SYS_gettid));
    generation = now;
  }
  return id;
}
extern "C" void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
