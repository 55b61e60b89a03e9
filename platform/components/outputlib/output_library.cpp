// The output library: a document is the job's output file, opened at the
// document start and written as the stream arrives. Switches make a write
// report one byte short ("shortwrite") or fail ("refusewrite"); a document
// asks for them when it opens and again only after this process changed a
// switch, so that a write costs no look into the file system. The calls
// are logged for tests (VornOutputCallLog).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "plat/base.h"
#include "plat/modules.h"
#include "plat/spooler.h"

namespace {

constexpr char kComponent[] = "Kt5ac124";

struct Document {
  FILE *file;
  HANDLE printer;
  DWORD jobId;
  // The switches as last asked, and the stamp they were asked at.
  uint64_t switchStamp;
  bool refuseWrite, shortWrite;
};

void CheckSwitches(Document *doc, bool always) {
  const uint64_t stamp = plat::ComponentFailureStamp();
  if (!always && stamp == doc->switchStamp) return;
  doc->switchStamp = stamp;
  doc->refuseWrite = plat::ComponentShouldFail(kComponent, "refusewrite");
  doc->shortWrite = plat::ComponentShouldFail(kComponent, "shortwrite");
}

std::mutex g_lock;
std::string g_log;
// The calls with the writes among them, for tests of their order.
std::string g_events;

void Log(std::string_view call, bool write = false) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!write) {
    g_log += call;
    g_log += '\n';
  }
  g_events += call;
  g_events += '\n';
}

DWORD CopyLog(std::string &log, char *buffer, DWORD size, BOOL clear) {
  std::lock_guard<std::mutex> hold(g_lock);
  const DWORD length = DWORD(log.size());
  if (buffer && size) {
    const DWORD n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, log.data(), n);
    buffer[n] = 0;
  }
  if (clear) log.clear();
  return length;
}

HANDLE Start(const char *name, HANDLE printer, DWORD jobId) {
  Log(std::string(name) + " " + std::to_string(jobId));
  const std::string path = plat::SpoolerJobOutputPath(printer, jobId);
  if (path.empty()) return nullptr;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return nullptr;
  // A page is tens of kilobytes in many small writes: one system call a
  // page instead of one every 4 KB.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  auto *doc = new Document{file, printer, jobId, 0, false, false};
  CheckSwitches(doc, true);
  return doc;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT HANDLE DrvSplStartDocEx(HANDLE printer, DWORD jobId) { return Start("StartDocEx", printer, jobId); }
EXPORT HANDLE DrvSplStartDoc(HANDLE printer, DWORD jobId) { return Start("StartDoc", printer, jobId); }

EXPORT BOOL DrvSplWritePrinter(HANDLE spool, LPVOID bytes, DWORD count, LPDWORD written) {
  auto *doc = static_cast<Document *>(spool);
  if (written) *written = 0;
  if (doc == nullptr || (bytes == nullptr && count)) return FALSE;
  CheckSwitches(doc, false);
  if (doc->refuseWrite) return FALSE;
  if (count && std::fwrite(bytes, 1, count, doc->file) != count) return FALSE;
  char event[32];
  std::snprintf(event, sizeof event, "Write %lu %02X", static_cast<unsigned long>(count),
                count ? unsigned(static_cast<const BYTE *>(bytes)[0]) : 0u);
  Log(event, true);
  DWORD done = count;
  if (done && doc->shortWrite) --done;
  if (written) *written = done;
  return TRUE;
}

EXPORT BOOL DrvSplStartPage(HANDLE spool) {
  Log("StartPage");
  return spool != nullptr;
}

EXPORT BOOL DrvSplEndPage(HANDLE spool) {
  Log("EndPage");
  return spool != nullptr;
}

EXPORT BOOL DrvSplEndDoc(HANDLE spool) {
  Log("EndDoc");
  auto *doc = static_cast<Document *>(spool);
  if (!doc || std::fflush(doc->file) != 0) return FALSE;
  // All of the output is there: the spooler may forget the job.
  plat::SpoolerJobOutputComplete(doc->printer, doc->jobId);
  return TRUE;
}

EXPORT void DrvSplClose(HANDLE spool) {
  Log("Close");
  auto *doc = static_cast<Document *>(spool);
  if (doc == nullptr) return;
  std::fclose(doc->file);
  delete doc;
}

// The calls so far, one a line, into a buffer of `size` bytes (terminated);
// the result is the length of the whole log. `clear` empties it afterwards.
EXPORT DWORD VornOutputCallLog(char *buffer, DWORD size, BOOL clear) { return CopyLog(g_log, buffer, size, clear); }

// The same with every write among the calls ("Write <count> <first byte>").
EXPORT DWORD VornOutputEventLog(char *buffer, DWORD size, BOOL clear) {
  return CopyLog(g_events, buffer, size, clear);
}
