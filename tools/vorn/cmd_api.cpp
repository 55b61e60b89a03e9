// vorn api [--lib FILE] [-e COMMANDS | SCRIPT]: loads the application
// interface library as an outside application does (dlopen, each export
// resolved by name) and runs commands against it, from a script, -e or
// standard input (the script reader is api_script.cpp).
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "api_script.h"
#include "checked_file.h"
#include "cmd_api_machine.h"
#include "demo_printer.h"
#include "vornexc.h"
#include "vorn_command.h"

namespace {

std::string DefaultLibrary() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "lib" / "libvornexc.so").string();
}

// A library of the other kind (sanitized or plain) than this program would
// fail in the loader with a message about neither.
constexpr size_t kLibraryMaxBytes = size_t(256) << 20;

bool SameKind(const std::string &path) {
  std::string bytes, error;
  if (!CheckedReadFile(path, &bytes, &error, kLibraryMaxBytes)) {
    std::fprintf(stderr, "vorn api: --lib %s\n", error.c_str());
    return false;
  }
  const bool sanitized = bytes.find("__asan_init") != std::string::npos;
  const ModelBuild self = VornThisBuild();
  if (sanitized == self.sanitized) return true;
  std::fprintf(stderr, "vorn api: --lib %s: a library of a %s build; this program is of the %s and cannot load it\n",
               path.c_str(), sanitized ? "sanitized" : "plain", ModelBuildName(self).c_str());
  return false;
}

bool Load(const std::string &path, ApiSession *session) {
  if (!SameKind(path)) return false;
  ApiExports *x = &session->x;
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "vorn api: cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  void **slots = reinterpret_cast<void **>(x);
  for (size_t i = 0; i < sizeof kVornExcExports / sizeof kVornExcExports[0]; ++i) {
    slots[i] = dlsym(library, kVornExcExports[i]);
    if (!slots[i]) {
      std::fprintf(stderr, "vorn api: %s: no export %s\n", path.c_str(), kVornExcExports[i]);
      return false;
    }
  }
  // The PJL command family is optional: a library without it runs the rest.
  void **family = reinterpret_cast<void **>(&session->e);
  for (size_t i = 0; i < sizeof kVornExcCommandExports / sizeof kVornExcCommandExports[0]; ++i)
    family[i] = dlsym(library, kVornExcCommandExports[i]);
  for (size_t i = 0; i < sizeof kVornExcCommandExports / sizeof kVornExcCommandExports[0]; ++i)
    if (!family[i]) session->e = ExcExports{};
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: vorn api [--lib FILE] [-e COMMANDS | SCRIPT]\n");
  return 2;
}

}  // namespace

int VornCmdApi(int argc, char **argv) {
  std::string library = DefaultLibrary(), inline_, script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--lib" || arg == "-e") && i + 1 < argc) {
      (arg == "--lib" ? library : inline_) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      std::fprintf(stderr, "vorn api: unexpected argument '%s'\n", arg.c_str());
      return Usage();
    }
  }
  std::string text = inline_;
  if (!script.empty()) {
    std::string bytes, error;
    if (!CheckedReadFile(script, &bytes, &error, kApiScriptMaxBytes))
      return std::fprintf(stderr, "vorn api: %s\n", error.c_str()), 1;
    text.append(1, '\n').append(bytes);
  } else if (inline_.empty()) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  ApiSession session;
  session.other = ApiMachineCommand;
  if (!Load(library, &session)) return 1;
  return ApiScriptRun(session, text);
}
