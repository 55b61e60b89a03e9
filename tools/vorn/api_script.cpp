/*
 * Runs a text script of driver API commands and prints each command with its outcome to the
 * session's output. ApiScriptRun cuts the text into commands, Split turns one into words, Shown
 * echoes them and Run picks the call to make through s.x. Handles from enable are kept in the
 * session under labels such as h1, and later commands find them through the Handle function, so
 * enable has to come first unless a raw number is given. A command that cannot be carried out is
 * counted and the script goes on; an error code returned by the API is printed as a result and
 * does not count as a failure.
 */
#include "api_script.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Words = std::vector<std::string>;

// Bytes that are not printable ASCII as \xHH: a binary script never
// reaches the terminal raw.
std::string Printable(const std::string &text) {
  std::string out;
  for (char c : text) {
    // Without the unsigned type, bytes from 0x80 up could turn negative and print as more than two
    // hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
      continue;
    }
    // Room for four characters and the terminator: a line feed becomes \x0A.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(byte));
    out += hex;
  }
  return out;
}

// Returns false so that a command can print its error and fail in one statement. The message may
// quote words of the script, hence Printable.
bool Error(ApiSession &s, const std::string &message) {
  std::fprintf(s.out, "error: %s\n", Printable(message).c_str());
  return false;
}

// Accepts decimal, 0x hex and octal, and requires the whole word to be used. It checks no range,
// so callers that need one test it themselves. *value may change even when the result is false.
bool Number(const std::string &word, long long *value) {
  if (word.empty()) return false;
  char *end = nullptr;
  *value = std::strtoll(word.c_str(), &end, 0);
  return *end == 0;
}

bool Handle(ApiSession &s, const std::string &name, DrvApiHandle *handle) {
  // A number stands for itself: an identifier never issued, or 0.
  long long n = 0;
  // Numbers are tried before labels, so a script can hand the API handles it never issued. A
  // negative or too large number is looked up as a label instead.
  if (Number(name, &n) && n >= 0 && n <= 0xFFFFFFFFll) return *handle = DrvApiHandle(n), true;
  auto found = s.handles.find(name);
  if (found == s.handles.end()) return Error(s, "unknown handle '" + name + "'");
  *handle = found->second;
  return true;
}

// Reads the last error when it prints, so the API call must already be done. Passing that call as
// the result argument ensures this.
void PrintResult(ApiSession &s, long result, DrvApiHandle handle) {
  std::fprintf(s.out, "result %ld LastError %d\n", result, s.x.lastError(handle));
}

// size is in bytes. Ids start at 1 and run from the highest bit down: id 1 is 0x80 of byte 0, and
// id 10 is 0x40 of byte 1.
void PrintMask(ApiSession &s, const uint8_t *mask, long size) {
  std::string ids;
  for (long id = 1; id <= size * 8; ++id)
    if (mask[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) ids.append(1, ' ').append(std::to_string(id));
  std::fprintf(s.out, "setting ids:%s\n", ids.empty() ? " (none)" : ids.c_str());
}

void PrintDevmode(ApiSession &s, const uint8_t *dm, long size) {
  // Fields are put together byte by byte, low byte first, so dm needs no alignment. The highest
  // offset used is 101, so the buffer must hold at least 102 bytes whatever size says.
  auto u16 = [&](size_t at) { return unsigned(dm[at] | dm[at + 1] << 8); };
  auto i16 = [&](size_t at) { return int(int16_t(u16(at))); };
  auto u32 = [&](size_t at) { return unsigned(u16(at) | u16(at + 2) << 16); };
  std::string name;
  // The name is at most 32 UTF-16 units and may fill all of them without a terminator. Units
  // outside ASCII print as a question mark.
  for (size_t i = 0; i < 64 && u16(i); i += 2) name += char(u16(i) < 128 ? u16(i) : '?');
  std::fprintf(s.out, "devmode %ld bytes: name \"%s\" dmSize %u dmDriverExtra %u dmFields 0x%08X\n", size,
               name.c_str(), u16(68), u16(70), u32(72));
  std::fprintf(s.out, "  orientation %d paper %d length %d width %d copies %d quality %d duplex %d collate %d\n",
               i16(76), i16(78), i16(80), i16(82), i16(86), i16(90), i16(94), i16(100));
}

// Entries of a filled list, one line each (names as text, values as
// numbers; capability 12 as width x length pairs).
void PrintEntries(ApiSession &s, const VornCapForm &form, const uint8_t *entries, long count) {
  for (long i = 0; i < count; ++i) {
    // Entries lie back to back, so entry 3 of a 64-byte form starts at byte 192.
    const uint8_t *entry = entries + size_t(i) * form.entrySize;
    if (form.form == VORN_CAP_FORM_NAMES) {
      // A name that fills its entry has no terminator, so its length is limited to the entry size.
      std::fprintf(s.out, "  [%ld] \"%.*s\"\n", i, int(strnlen(reinterpret_cast<const char *>(entry), form.entrySize)),
                  reinterpret_cast<const char *>(entry));
    } else if (form.entrySize == 8) {
      int32_t pair[2];
      std::memcpy(pair, entry, sizeof pair);
      std::fprintf(s.out, "  [%ld] %d x %d\n", i, pair[0], pair[1]);
    } else {
      int32_t value;
      std::memcpy(&value, entry, sizeof value);
      std::fprintf(s.out, "  [%ld] %d\n", i, value);
    }
  }
}

// Reads 4 bytes as two unsigned numbers for the 16-bit form and 8 bytes as two signed ones
// otherwise; the caller must supply that many.
void PrintHalves(ApiSession &s, const VornCapForm &form, const uint8_t *halves, const char *indent) {
  if (form.form == VORN_CAP_FORM_PAIR16) {
    uint16_t two[2];
    std::memcpy(two, halves, sizeof two);
    std::fprintf(s.out, "%shalves %u %u\n", indent, two[0], two[1]);
  } else {
    int32_t two[2];
    std::memcpy(two, halves, sizeof two);
    std::fprintf(s.out, "%shalves %d %d\n", indent, two[0], two[1]);
  }
}

// Chooses the call pattern by the form of the capability: the mask and the lists are asked for
// their size first, while singles and ranges take one call.
bool Caps(ApiSession &s, DrvApiHandle h, uint32_t id, bool fill) {
  const VornCapForm form = VornCapFormOf(id);
  if (id == VORN_CAP_SETTING_MASK) {
    std::vector<uint8_t> mask(4096, 0);
    // A null buffer asks for the size of the mask in bytes.
    const long size = s.x.caps(h, 0, nullptr);
    const long result = size > 0 && size <= long(mask.size()) ? s.x.caps(h, 0, mask.data()) : size;
    PrintResult(s, result, h);
    if (result > 0) PrintMask(s, mask.data(), result);
    return true;
  }
  const bool list = form.form == VORN_CAP_FORM_VALUES || form.form == VORN_CAP_FORM_NAMES;
  if (!list) {
    // Singles ignore the data; ranges also write their two halves there.
    uint8_t halves[8] = {};
    // The 8 bytes hold the larger of the two range forms. Ids from 0x80000000 up get the buffer
    // even when their form is single.
    PrintResult(s, s.x.caps(h, id, form.form == VORN_CAP_FORM_SINGLE && id < 0x80000000u ? nullptr : halves), h);
    if (form.form == VORN_CAP_FORM_PAIR16 || form.form == VORN_CAP_FORM_PAIR32) PrintHalves(s, form, halves, "");
    return true;
  }
  const long count = s.x.caps(h, id, nullptr);
  PrintResult(s, count, h);
  // No entries, or an error code in place of a count, is a result already printed and not a failed
  // command.
  if (!fill || count <= 0) return true;
  // Exactly the entries the count asked for.
  std::vector<uint8_t> entries(size_t(count) * form.entrySize, 0);
  const long filled = s.x.caps(h, id, entries.data());
  std::fprintf(s.out, "fill ");
  PrintResult(s, filled, h);
  // The buffer has room for count entries, so a larger second answer must not lead the printing
  // past its end.
  if (filled > 0) PrintEntries(s, form, entries.data(), filled < count ? filled : count);
  return true;
}

// The aggregate record, field by field in the library's order, then given
// back.
bool AllCaps(ApiSession &s, DrvApiHandle h) {
  const long address = s.x.caps(h, VORN_CAP_AGGREGATE, nullptr);
  // Prints whether there is a record and not its address, which could differ between runs and
  // spoil a comparison of outputs.
  std::fprintf(s.out, "record %s LastError %d\n", address ? "issued" : "0", s.x.lastError(h));
  if (!address) return true;
  // The address comes back in a long. Going through uint32_t keeps a value with the top bit set
  // from being sign-extended where pointers are wider.
  auto *record = reinterpret_cast<const VornAllCapsRecord *>(uintptr_t(uint32_t(address)));
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(record);
  std::string mask;
  for (int i = 0; i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", record->settingMask ? record->settingMask[i] : 0);
    mask += hex;
  }
  std::fprintf(s.out, "mask %s...\n", mask.c_str());
  for (const VornAllCapsField &field : kVornAllCapsFields) {
    // The form decides how the bytes at the field's offset are read: a number, two halves, or a
    // count with a pointer to entries.
    const VornCapForm form = VornCapFormOf(field.id);
    const uint8_t *at = bytes + field.offset;
    if (form.form == VORN_CAP_FORM_SINGLE) {
      int32_t value;
      std::memcpy(&value, at, sizeof value);
      std::fprintf(s.out, "cap %u: %d\n", field.id, value);
    } else if (form.form == VORN_CAP_FORM_PAIR16 || form.form == VORN_CAP_FORM_PAIR32) {
      std::fprintf(s.out, "cap %u: ", field.id);
      PrintHalves(s, form, at, "");
    } else {
      int32_t count;
      std::memcpy(&count, at, sizeof count);
      const uint8_t *entries;
      // The pointer follows the 4-byte count at the next multiple of 8: for offset 8, (8 + 11) &
      // ~7 is 16, and for offset 4 it is 8.
      std::memcpy(&entries, bytes + ((field.offset + 4 + 7) & ~7), sizeof entries);
      std::fprintf(s.out, "cap %u: %d entries\n", field.id, count);
      if (count > 0 && entries) PrintEntries(s, form, entries, count);
    }
  }
  std::fprintf(s.out, "release ");
  // Comes last because the loop above still reads the record and the entries it points to.
  PrintResult(s, s.x.caps(h, VORN_CAP_AGGREGATE_FREE, const_cast<VornAllCapsRecord *>(record)), h);
  return true;
}

// The named fields of a setting's structure; the simple settings have one,
// "value" at offset 4.
std::vector<VornSettingField> SettingFields(uint32_t id) {
  // Setting and PrintSettingFields both use this list, so a field is written and printed under the
  // same name and at the same offset.
  std::vector<VornSettingField> fields;
  for (const VornSettingField &field : kVornSettingFields)
    if (field.id == id) fields.push_back(field);
  if (fields.empty()) fields.push_back(VornSettingField{uint16_t(id), "value", 4, 4, 0});
  return fields;
}

void PrintSettingFields(ApiSession &s, uint32_t id, const std::vector<uint8_t> &structure) {
  uint32_t version = 0;
  std::memcpy(&version, structure.data(), 4);
  std::string line = "  ver=" + std::to_string(version);
  for (const VornSettingField &field : SettingFields(id)) {
    line += std::string(" ") + field.name + "=";
    // Kind 0 is an unsigned 32-bit number, kind 2 a signed 16-bit one and the rest text. A kind 0
    // field set to -1 therefore prints as 4294967295.
    if (field.kind == 0) {
      uint32_t value = 0;
      std::memcpy(&value, structure.data() + field.offset, 4);
      line += std::to_string(value);
    } else if (field.kind == 2) {
      int16_t value = 0;
      std::memcpy(&value, structure.data() + field.offset, 2);
      line += std::to_string(value);
    } else {
      const char *text = reinterpret_cast<const char *>(structure.data() + field.offset);
      // Text may fill its field without a terminator, so the width limits the read.
      line.append(1, '"').append(text, strnlen(text, field.width)).append(1, '"');
    }
  }
  std::fprintf(s.out, "%s\n", line.c_str());
}

// set HANDLE ID [ver=N] [mode=M] FIELD=VALUE ...; get HANDLE ID [ver=N]
// [FIELD=VALUE ...] (the fields a get reads: a path, a sub-code).
bool Setting(ApiSession &s, const Words &w) {
  const bool set = w[0] == "set";
  DrvApiHandle h = 0;
  long long id = 0;
  if (w.size() < 3 || !Handle(s, w[1], &h) || !Number(w[2], &id) || id < 0 || id > 0xFFFF)
    return Error(s, set ? "usage: set HANDLE ID [ver=N] [mode=M] FIELD=VALUE ..." : "usage: get HANDLE ID [ver=N] [FIELD=VALUE ...]");
  // Zeroed, so fields the script does not name are 0 and a copied text is followed by a
  // terminator.
  std::vector<uint8_t> structure(1024, 0);
  const std::vector<VornSettingField> fields = SettingFields(uint32_t(id));
  long long version = 0, mode = 0;
  for (size_t i = 3; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) return Error(s, "FIELD=VALUE expected, not '" + w[i] + "'");
    const std::string name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    long long number = 0;
    // These two names are taken before the field list is searched, as neither is a field: ver goes
    // to the start of the structure and mode is an argument of the set call.
    if (name == "ver" || name == "mode") {
      if (!Number(value, &number)) return Error(s, "number expected for " + name);
      (name == "ver" ? version : mode) = number;
      continue;
    }
    const VornSettingField *field = nullptr;
    for (const VornSettingField &one : fields)
      if (name == one.name) field = &one;
    if (!field) return Error(s, "no field '" + name + "' in setting " + std::to_string(id));
    if (field->kind == 0) {
      if (!Number(value, &number)) return Error(s, "number expected for " + name);
      const uint32_t word = uint32_t(number);
      std::memcpy(structure.data() + field->offset, &word, 4);
    } else if (field->kind == 2) {
      if (!Number(value, &number)) return Error(s, "number expected for " + name);
      const int16_t half = int16_t(number);
      std::memcpy(structure.data() + field->offset, &half, 2);
    } else {
      // Stops one byte short of the width to keep the final zero, so a longer value is cut without
      // an error.
      std::memcpy(structure.data() + field->offset, value.data(), std::min<size_t>(value.size(), field->width - 1));
    }
  }
  const uint32_t word = uint32_t(version);
  // Written after the fields, so the version stands at offset 0 wherever ver= appeared on the
  // line.
  std::memcpy(structure.data(), &word, 4);
  if (!set) {
    PrintResult(s, s.x.getStatus(h, uint32_t(id), structure.data(), word), h);
    // The fields are printed whatever the result was, which shows what a failing call did to the
    // structure.
    PrintSettingFields(s, uint32_t(id), structure);
    return true;
  }
  // 64 bytes give PrintMask the ids 1 to 512.
  uint8_t map[64] = {};
  PrintResult(s, s.x.setStatus(h, uint32_t(id), structure.data(), map, uint32_t(mode)), h);
  std::fprintf(s.out, "changed ");
  PrintMask(s, map, sizeof map);
  PrintSettingFields(s, uint32_t(id), structure);
  return true;
}

// Returns false when the command itself is wrong, for example in its word count, a number or a
// label. Verbs not handled here are offered to ApiExcCommand and then to s.other.
bool Run(ApiSession &s, const Words &w) {
  const std::string &verb = w[0];
  auto args = [&](size_t n, const char *usage) {
    // n leaves out the verb. A wrong count prints the usage and gives false through Error.
    return w.size() == n + 1 || Error(s, std::string("usage: ") + usage);
  };
  DrvApiHandle h = 0;
  long long n = 0, mode = 0;
  if (verb == "checkver" || verb == "enable") {
    if (!args(1, "checkver|enable PRINTER")) return false;
    // A dash passes a null name. A quoted empty word arrives as an empty string, so the null and
    // the empty name can be tried apart.
    const char *name = w[1] == "-" ? nullptr : w[1] == "\"\"" ? "" : w[1].c_str();
    if (verb == "checkver") {
      std::fprintf(s.out, "level %d\n", s.x.checkVer(name));
      return true;
    }
    // The enable reads the level first, as VORNDrvCheckAPIVer does.
    const int level = name && name[0] ? s.x.checkVer(name) : 0;
    h = s.x.enable(name);
    // A refused enable is a valid outcome: it gets no label and uses up no number, so the next
    // success still takes the next one in turn.
    if (h == 0) return std::fprintf(s.out, "enable failed: 0\n"), true;
    const std::string label = std::string(1, 'h').append(std::to_string(s.nextHandle++));
    s.handles[label] = h;
    std::fprintf(s.out, "%s = %u (requested level %d)\n", label.c_str(), h, level);
    return true;
  }
  if (verb == "init") {
    if (!args(2, "init HANDLE LEVEL") || !Handle(s, w[1], &h)) return false;
    if (!Number(w[2], &n)) return Error(s, "level expected, not '" + w[2] + "'");
    // The first member carries the record's own size.
    VornApiLevelRecord record{sizeof record, int32_t(n)};
    std::fprintf(s.out, "result %d\n", s.x.init(h, &record));
    return true;
  }
  if (verb == "disable" || verb == "lasterr" || verb == "savequal" || verb == "restorequal") {
    if (!args(1, "disable|lasterr|savequal|restorequal HANDLE") || !Handle(s, w[1], &h)) return false;
    if (verb == "disable") {
      std::fprintf(s.out, "result %d\n", s.x.disable(h));
      // The label goes whatever disable returned, so using it again reports an unknown handle; the
      // raw number still reaches the API. Returning right after the erase avoids stepping an
      // iterator that is no longer valid.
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
    const bool fill = w.size() == 4 && w[3] == "fill";
    // args fails for this count in each case, so it serves to print the usage.
    if (w.size() != 3 && !fill) return args(2, "caps HANDLE ID [fill]");
    if (!Handle(s, w[1], &h)) return false;
    if (!Number(w[2], &n) || n < 0 || n > 0xFFFFFFFFll)
      return Error(s, "capability id expected, not '" + w[2] + "'");
    return Caps(s, h, uint32_t(n), fill);
  }
  if (verb == "allcaps") {
    if (!args(1, "allcaps HANDLE") || !Handle(s, w[1], &h)) return false;
    return AllCaps(s, h);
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
      // Any word but none selects the current devmode.
      const bool given = w[3] != "none";
      // This extra call comes before the one being tried, and a negative answer ends the command
      // with an error, since there is nothing to hand in.
      if (given && s.x.devmode(h, 4, caller.data()) < 0) return Error(s, "no current devmode to hand in");
      result = s.x.devmodeEx(h, int32_t(mode), out.data(), given ? caller.data() : nullptr);
    }
    PrintResult(s, result, h);
    // A positive result is taken as the number of bytes written; other results leave nothing to
    // show.
    if (result > 0) PrintDevmode(s, out.data(), result);
    return true;
  }
  if (verb == "set" || verb == "get") return Setting(s, w);
  bool ok = true;
  // A handler that knows the verb returns true and reports success or failure through ok, so the
  // search stops even when the command failed.
  if (ApiExcCommand(s, w, &ok)) return ok;
  if (s.other && s.other(w, &ok)) return ok;
  return Error(s, "unknown command '" + verb + "'");
}

// Words split at blanks; a word in double quotes keeps its blanks and
// reads \r, \n, \t, \\ and \" as the characters they name.
Words Split(const std::string &line) {
  Words words;
  size_t i = 0;
  const size_t n = line.size();
  // A carriage return counts as a blank, so scripts with Windows line ends need no other care.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::string word;
    // A quote opens quoting at the start of a word only; a"b is an ordinary word. What follows the
    // closing quote begins a new word even without a blank.
    if (line[i] == '"') {
      for (++i; i < n && line[i] != '"'; ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (line[i] != '\\' || i + 1 >= n) {
          word += line[i];
          continue;
        }
        const char c = line[++i];
        word += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
      }
      ++i;  // the closing quote
    } else {
      while (i < n && !blank(line[i])) word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

// A word as a script would write it: quoted when it is empty or holds
// blanks, quotes or control bytes.
std::string Shown(const std::string &word) {
  // An empty word must be quoted, or it would vanish from the echoed line.
  bool plain = !word.empty();
  for (char c : word) plain = plain && c != ' ' && c != '"' && static_cast<unsigned char>(c) >= 0x20;
  if (plain) return Printable(word);
  std::string out = "\"";
  for (char c : word) {
    // These escapes are the ones Split reads. Other control bytes print as \xHH, which Split does
    // not turn back into the byte.
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += Printable(std::string(1, c));
    }
  }
  return out + "\"";
}

}  // namespace

// Goes through the text once and runs each command as soon as its end is found. The result is 0
// when all commands succeeded and 1 otherwise.
int ApiScriptRun(ApiSession &s, const std::string &text) {
  int failures = 0;
  std::string command;
  auto flush = [&] {
    const Words words = Split(command);
    command.clear();
    // Blank lines, pure comments and doubled semicolons end up here and are neither echoed nor
    // counted.
    if (words.empty()) return;
    std::string shown;
    for (const std::string &word : words) shown.append(shown.empty() ? "" : " ").append(Shown(word));
    std::fprintf(s.out, "> %s\n", shown.c_str());
    if (!Run(s, words)) ++failures;
    // Flushed after each command, so the output so far survives if a later API call brings the
    // process down.
    std::fflush(s.out);
  };
  bool comment = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A newline ends the command even inside quotes, so an open quote cannot swallow the next
    // line. A semicolon inside quotes or a comment does not.
    if (c == '\n' || (c == ';' && !comment && !quoted)) {
      flush();
      comment = quoted = false;
    } else if (c == '#' && !quoted) {
      // The text before the # is kept and still runs at the end of the line.
      comment = true;
    } else if (!comment) {
      command += c;
      if (c == '"') quoted = !quoted;
      // An escaped character inside quotes is taken whole.
      if (c == '\\' && quoted && i + 1 < text.size() && text[i + 1] != '\n') command += text[++i];
    }
  }
  // Runs a last command that has no newline after it.
  flush();
  return failures == 0 ? 0 : 1;
}
