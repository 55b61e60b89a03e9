#include "model/md_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Enough to diagnose a broken data file without growing without bound when
// every statement of a large file is bad.
constexpr size_t kMaxLines = 512;

std::mutex g_logLock;
std::vector<std::string> *g_lines;

}  // namespace

void MdLog(const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (std::getenv("VORN_MDLOG") != nullptr) std::fprintf(stderr, "model: %s\n", text);
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_lines == nullptr) g_lines = new (std::nothrow) std::vector<std::string>;
  if (g_lines == nullptr || g_lines->size() >= kMaxLines) return;
  try {
    g_lines->emplace_back(text);
  } catch (...) {
  }
}

std::vector<std::string> MdLogLines() {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_lines == nullptr) return {};
  return *g_lines;
}

void MdLogClear() {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_lines != nullptr) g_lines->clear();
}
