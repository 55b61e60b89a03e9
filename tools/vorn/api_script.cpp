#include "api_script.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

using Words = std::vector<std::string>;

bool Error(ApiSession &s, const std::string &message) {
  std::fprintf(s.out, "error: %s\n", message.c_str());
  return false;
}

bool Number(const std::string &word, long long *value) {
  if (word.empty()) return false;
  char *end = nullptr;
  *value = std::strtoll(word.c_str(), &end, 0);
  return *end == 0;
}

bool Handle(ApiSession &s, const std::string &name, DrvApiHandle *handle) {
  // A number stands for itself: an identifier never issued, or 0.
  long long n = 0;
  if (Number(name, &n) && n >= 0 && n <= 0xFFFFFFFFll) return *handle = DrvApiHandle(n), true;
  auto found = s.handles.find(name);
  if (found == s.handles.end()) return Error(s, "unknown handle '" + name + "'");
  *handle = found->second;
  return true;
}

void PrintResult(ApiSession &s, long result, DrvApiHandle handle) {
  std::fprintf(s.out, "result %ld LastError %d\n", result, s.x.lastError(handle));
}

void PrintMask(ApiSession &s, const uint8_t *mask, long size) {
  std::string ids;
  for (long id = 1; id <= size * 8; ++id)
    if (mask[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) ids += " " + std::to_string(id);
  std::fprintf(s.out, "setting ids:%s\n", ids.empty() ? " (none)" : ids.c_str());
}

void PrintDevmode(ApiSession &s, const uint8_t *dm, long size) {
  auto u16 = [&](size_t at) { return unsigned(dm[at] | dm[at + 1] << 8); };
  auto i16 = [&](size_t at) { return int(int16_t(u16(at))); };
  auto u32 = [&](size_t at) { return unsigned(u16(at) | u16(at + 2) << 16); };
  std::string name;
  for (size_t i = 0; i < 64 && u16(i); i += 2) name += char(u16(i) < 128 ? u16(i) : '?');
  std::fprintf(s.out, "devmode %ld bytes: name \"%s\" dmSize %u dmDriverExtra %u dmFields 0x%08X\n", size,
               name.c_str(), u16(68), u16(70), u32(72));
  std::fprintf(s.out, "  orientation %d paper %d length %d width %d copies %d quality %d duplex %d collate %d\n",
               i16(76), i16(78), i16(80), i16(82), i16(86), i16(90), i16(94), i16(100));
}

bool Run(ApiSession &s, const Words &w) {
  const std::string &verb = w[0];
  auto args = [&](size_t n, const char *usage) {
    return w.size() == n + 1 || Error(s, std::string("usage: ") + usage);
  };
  DrvApiHandle h = 0;
  long long n = 0, mode = 0;
  if (verb == "checkver" || verb == "enable") {
    if (!args(1, "checkver|enable PRINTER")) return false;
    const char *name = w[1] == "-" ? nullptr : w[1] == "\"\"" ? "" : w[1].c_str();
    if (verb == "checkver") {
      std::fprintf(s.out, "level %d\n", s.x.checkVer(name));
      return true;
    }
    // The enable reads the level first, as VORNDrvCheckAPIVer does.
    const int level = name && name[0] ? s.x.checkVer(name) : 0;
    h = s.x.enable(name);
    if (h == 0) return std::fprintf(s.out, "enable failed: 0\n"), true;
    const std::string label = "h" + std::to_string(s.nextHandle++);
    s.handles[label] = h;
    std::fprintf(s.out, "%s = %u (requested level %d)\n", label.c_str(), h, level);
    return true;
  }
  if (verb == "init") {
    if (!args(2, "init HANDLE LEVEL") || !Handle(s, w[1], &h)) return false;
    if (!Number(w[2], &n)) return Error(s, "level expected, not '" + w[2] + "'");
    VornApiLevelRecord record{sizeof record, int32_t(n)};
    std::fprintf(s.out, "result %d\n", s.x.init(h, &record));
    return true;
  }
  if (verb == "disable" || verb == "lasterr" || verb == "savequal" || verb == "restorequal") {
    if (!args(1, "disable|lasterr|savequal|restorequal HANDLE") || !Handle(s, w[1], &h)) return false;
    if (verb == "disable") {
      std::fprintf(s.out, "result %d\n", s.x.disable(h));
      for (auto it = s.handles.begin(); it != s.handles.end(); ++it)
        if (it->second == h) return s.handles.erase(it), true;
    } else if (verb == "lasterr") {
      std::fprintf(s.out, "LastError %d\n", s.x.lastError(h));
    } else {
      PrintResult(s, verb == "savequal" ? s.x.saveQuality(h) : s.x.restoreQuality(h), h);
    }
    return true;
  }
  if (verb == "caps") {
    if (!args(2, "caps HANDLE ID") || !Handle(s, w[1], &h)) return false;
    if (!Number(w[2], &n) || n < 0 || n > 0xFFFFFFFFll)
      return Error(s, "capability id expected, not '" + w[2] + "'");
    std::vector<uint8_t> buffer(4096, 0);
    const long size = s.x.caps(h, uint32_t(n), n == 0 ? nullptr : buffer.data());
    long result = size;
    if (n == 0 && size > 0 && size <= long(buffer.size())) result = s.x.caps(h, 0, buffer.data());
    PrintResult(s, result, h);
    if (n == 0 && result > 0) PrintMask(s, buffer.data(), result);
    return true;
  }
  if (verb == "devmode" || verb == "devmodeex") {
    if (!args(verb == "devmode" ? 2 : 3, "devmode HANDLE MODE | devmodeex HANDLE MODE CALLER(none|h:current)") ||
        !Handle(s, w[1], &h))
      return false;
    if (!Number(w[2], &mode)) return Error(s, "mode word expected, not '" + w[2] + "'");
    std::vector<uint8_t> out(8192, 0);
    long result;
    if (verb == "devmode") {
      result = s.x.devmode(h, int32_t(mode), out.data());
    } else {
      // The caller's devmode: none, or the handle's current one (mode 4).
      std::vector<uint8_t> caller(8192, 0);
      const bool given = w[3] != "none";
      if (given && s.x.devmode(h, 4, caller.data()) < 0) return Error(s, "no current devmode to hand in");
      result = s.x.devmodeEx(h, int32_t(mode), out.data(), given ? caller.data() : nullptr);
    }
    PrintResult(s, result, h);
    if (result > 0) PrintDevmode(s, out.data(), result);
    return true;
  }
  bool ok = true;
  if (s.other && s.other(w, &ok)) return ok;
  return Error(s, "unknown command '" + verb + "'");
}

Words Split(const std::string &line) {
  Words words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

int ApiScriptRun(ApiSession &s, const std::string &text) {
  int failures = 0;
  std::string command;
  auto flush = [&] {
    const Words words = Split(command);
    command.clear();
    if (words.empty()) return;
    std::string shown;
    for (const std::string &word : words) shown += (shown.empty() ? "" : " ") + word;
    std::fprintf(s.out, "> %s\n", shown.c_str());
    if (!Run(s, words)) ++failures;
    std::fflush(s.out);
  };
  bool comment = false;
  for (char c : text) {
    if (c == '\n' || (c == ';' && !comment)) {
      flush();
      comment = false;
    } else if (c == '#') {
      comment = true;
    } else if (!comment) {
      command += c;
    }
  }
  flush();
  return failures == 0 ? 0 : 1;
}
