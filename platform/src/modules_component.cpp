// Installing the project's built components into the machine, and the
// switches with which tests make them fail.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "plat/files.h"
#include "plat/modules.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

bool PlainName(std::string_view s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
      return false;
  return true;
}

std::atomic<uint64_t> g_failureStamp{0};

std::string SwitchPath(std::string_view component, std::string_view point) {
  return MachineRoot() + "/component-failures/" + std::string(component) + "/" + std::string(point);
}

bool SetSwitch(const std::string &path, bool fail) {
  std::error_code ec;
  if (!fail) return std::filesystem::remove(path, ec) || !ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

bool ModuleInstallComponent(const std::string &componentsDir, std::string_view fileName, LPCWSTR winFolder) {
  if (!PlainName(fileName) || !EnsureStandardDirectories()) return false;
  WString target = WString(winFolder ? winFolder : kDriverDirectory) + u"\\" + Utf8ToWide(fileName);
  std::string host;
  if (!ToHostPath(target.c_str(), host)) return false;
  // Copy beside and rename over, so that a process that has the old file
  // mapped keeps an intact copy.
  std::string temp = host + ".install" + std::to_string(::getpid());
  std::error_code ec;
  std::filesystem::copy_file(componentsDir + "/" + std::string(fileName), temp,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  std::filesystem::rename(temp, host, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

bool ComponentSetFailure(std::string_view component, std::string_view point, bool fail) {
  if (!PlainName(component) || !PlainName(point)) return false;
  const bool done = SetSwitch(SwitchPath(component, point), fail);
  // After the file changed: a reader that sees the new stamp asks again and
  // finds the switch as it is now.
  g_failureStamp.fetch_add(1);
  return done;
}

bool ComponentShouldFail(std::string_view component, std::string_view point) {
  if (!PlainName(component) || !PlainName(point)) return false;
  struct stat st {};
  return StatNoted(SwitchPath(component, point), &st) == 0;
}

bool ComponentHasSwitches(std::string_view component) {
  if (!PlainName(component)) return false;
  std::error_code ec;
  const std::string folder = MachineRoot() + "/component-failures/" + std::string(component);
  return std::filesystem::is_directory(folder, ec) && !std::filesystem::is_empty(folder, ec);
}

uint64_t ComponentFailureStamp() { return g_failureStamp.load(); }

}  // namespace plat
