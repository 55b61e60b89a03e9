// The "vorn api" commands of the PJL command family: exclusion handles,
// base blocks, updates and change lists, value and option lists, stamps,
// the ANSI devmode and the settings INI name. Every filled buffer is shown
// with its needed size; "size=N" as the last word forces the buffer size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api_script.h"
#include "checked_file.h"

namespace {

using Words = std::vector<std::string>;

// Returns false so that a caller can print the message and fail in one expression, as in "return
// Error(...)" or "args(...) || Error(...)".
bool Error(ApiSession &s, const std::string &message) {
  std::fprintf(s.out, "error: %s\n", message.c_str());
  return false;
}

// A handle word: "0" is null, a known name its pointer (freed ones too).
bool Handle(ApiSession &s, const std::string &word, ExcHandle **h) {
  // The comma expression stores the null first and then yields true, so "0" counts as a found
  // handle and a script can pass null on purpose.
  if (word == "0") return *h = nullptr, true;
  auto found = s.excHandles.find(word);
  if (found == s.excHandles.end()) return Error(s, "unknown handle '" + word + "'");
  *h = found->second;
  return true;
}

// Bytes shown with visible separators: a line break after each CR LF, "\0"
// after each string, "\xHH" for other control and high bytes.
void PrintBytes(ApiSession &s, const char *bytes, int32_t length) {
  // Bytes collect in piece until a separator ends the line. "A\r\nB\0" followed by one more zero
  // byte gives three lines: A\r\n, B\0 and a bare \0 for the empty string.
  std::string piece;
  auto emit = [&](const char *end) {
    std::fprintf(s.out, "  | %s%s\n", piece.c_str(), end);
    piece.clear();
  };
  for (int32_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0) {
      if (piece.empty()) {
        std::fprintf(s.out, "  \\0\n");
      } else {
        emit("\\0");
      }
    } else if (c == '\r' && i + 1 < length && bytes[i + 1] == '\n') {
      ++i;
      emit("\\r\\n");
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      piece += hex;
    } else {
      piece += char(c);
    }
  }
  // Text left over here had no separator after it, so it is printed without a mark: a missing
  // terminator stays visible.
  if (!piece.empty()) emit("");
}

// The forced size of "size=N" as the last word (removed), or -1.
long ForcedSize(Words *w) {
  // rfind with position 0 only matches at the start of the word, so this is a prefix test. Since
  // -1 stands for "no size given", a negative request is raised to 0 rather than passed on:
  // "size=-5" gives 0, "size=2000000" gives 1048576, and "size=abc" gives 0 because strtol finds
  // no digits.
  if (w->empty() || w->back().rfind("size=", 0) != 0) return -1;
  const long size = std::strtol(w->back().c_str() + 5, nullptr, 10);
  w->pop_back();
  return size < 0 ? 0 : size > (1 << 20) ? (1 << 20) : size;
}

// A filling call: asked for the size first (no buffer), then with a buffer
// of that size, unless a size is forced.
template <class Call>
void Fill(ApiSession &s, long forced, Call call, bool text = true) {
  // The start value -7 appears in the output when the call returns without writing a needed size.
  int32_t needed = -7;
  int32_t result;
  std::vector<char> buffer;
  if (forced < 0) {
    result = call(0, nullptr, &needed);
    // Only result 1 with a size between 1 byte and 1 MiB leads to the second call. In other cases
    // the answer to the size question is what gets printed, and the buffer stays empty.
    if (result == 1 && needed > 0 && needed <= (1 << 20)) {
      // The fill byte 0x7F is one that PrintBytes escapes, so bytes the call counted but did not
      // write show up as \x7F.
      buffer.assign(size_t(needed), '\x7F');
      result = call(needed, buffer.data(), &needed);
    }
  } else {
    // The buffer has one byte more than the call is told about. A forced size of 0 passes a null
    // pointer, the same shape as the size question.
    buffer.assign(size_t(forced) + 1, '\x7F');
    result = call(int32_t(forced), forced ? buffer.data() : nullptr, &needed);
  }
  std::fprintf(s.out, "result %d needed %d\n", result, needed);
  // The comparison with buffer.size() keeps PrintBytes inside the buffer whatever size the library
  // reports.
  if (result == 0 && text && needed > 0 && size_t(needed) <= buffer.size()) PrintBytes(s, buffer.data(), needed);
}

// A block file: a regular file of at most 1 MiB (a device or a pipe named
// by a script would never end).
std::string ReadFile(const std::string &path, std::string *error) {
  std::string bytes;
  // An empty file also returns "", so callers must tell failure by a non-empty *error and not by
  // the text.
  if (!CheckedReadFile(path, &bytes, error, kApiScriptMaxBytes)) return "";
  error->clear();
  return bytes;
}

// Reads the fields at their fixed DEVMODEA offsets: device name at 0, dmSize at 36, dmDriverExtra
// at 38, form name at 70. The names are 32-byte fields that may be full without a terminator,
// hence strnlen.
void PrintRecord(ApiSession &s, const uint8_t *r, int32_t size) {
  // Builds the number low byte first, without needing an aligned address: bytes 9C 00 give 156.
  auto u16 = [&](size_t at) { return unsigned(r[at] | r[at + 1] << 8); };
  std::string name(reinterpret_cast<const char *>(r), strnlen(reinterpret_cast<const char *>(r), 32));
  std::string form(reinterpret_cast<const char *>(r + 70), strnlen(reinterpret_cast<const char *>(r + 70), 32));
  std::fprintf(s.out, "record %d bytes: name \"%s\" dmSize %u dmDriverExtra %u form \"%s\"\n", size, name.c_str(),
               u16(36), u16(38), form.c_str());
}

}  // namespace

// Needs at least one word. A true return only says that the verb belongs here. *ok turns false for
// bad usage, an unknown handle, an unreadable file or an absent family, while an error result from
// the library is printed and leaves *ok true.
bool ApiExcCommand(ApiSession &s, const std::vector<std::string> &words, bool *ok) {
  static const char *const kVerbs[] = {"exc",    "free",   "base", "update", "getbase",    "change",
                                       "value",  "option", "pvalue", "wm",   "excdevmode", "ininame"};
  Words w = words;
  bool known = false;
  for (const char *verb : kVerbs) known = known || w[0] == verb;
  if (!known) return false;
  // One pointer stands for the whole table, because Load in cmd_api.cpp clears all of it when a
  // single export is missing.
  if (!s.e.getExclusive) return *ok = Error(s, "the library has no PJL command family"), true;
  // Must run before the word counts are checked, as it takes "size=N" off the list. That is also
  // why the function works on its own copy of the words.
  const long forced = ForcedSize(&w);
  const std::string &verb = w[0];
  auto args = [&](size_t low, size_t high, const char *usage) {
    return (w.size() >= low + 1 && w.size() <= high + 1) || Error(s, std::string("usage: ") + usage);
  };
  // Null for "-" and for a missing word. Otherwise it points into w[1], so w must not change from
  // here on.
  const char *nullable = w.size() > 1 && w[1] == "-" ? nullptr : w.size() > 1 ? w[1].c_str() : nullptr;
  ExcHandle *h = nullptr;
  *ok = true;
  if (verb == "exc") {
    if (!(*ok = args(1, 1, "exc PRINTER|-"))) return true;
    ExcHandle *issued = s.e.getExclusive(nullable);
    // No label is used up by a null handle, so the next one issued still gets the next number.
    if (!issued) return std::fprintf(s.out, "exc failed: null\n"), true;
    const std::string label = std::string(1, 'e').append(std::to_string(s.nextExc++));
    s.excHandles[label] = issued;
    std::fprintf(s.out, "%s issued\n", label.c_str());
  } else if (verb == "free") {
    if (!(*ok = args(1, 1, "free HANDLE") && Handle(s, w[1], &h))) return true;
    s.e.freeExclusive(h);
    std::fprintf(s.out, "freed\n");
  } else if (verb == "base" || verb == "update") {
    // The count is checked first, so Handle never reads a w[1] that is not there. The later verbs
    // rely on the same order.
    if (!(*ok = args(2, 2, "base HANDLE FILE|- | update HANDLE LINE|-") && Handle(s, w[1], &h))) return true;
    // For "update" the word itself is the line to send; for "base" it names a file whose contents
    // replace it below.
    std::string text = w[2];
    const bool none = w[2] == "-";
    if (verb == "base" && !none) {
      std::string why;
      text = ReadFile(w[2], &why);
      if (!why.empty()) return *ok = Error(s, "cannot read " + why), true;
    }
    int32_t changeSize = -7;
    const int32_t result = verb == "base" ? s.e.setBase(h, none ? nullptr : text.c_str(), &changeSize)
                                          : s.e.update(h, none ? nullptr : text.c_str(), &changeSize);
    std::fprintf(s.out, "result %d change size %d\n", result, changeSize);
  } else if (verb == "getbase" || verb == "change") {
    if (!(*ok = args(1, 1, "getbase|change HANDLE [size=N]") && Handle(s, w[1], &h))) return true;
    auto call = verb == "getbase" ? s.e.getBase : s.e.getChange;
    Fill(s, forced, [&](int32_t n, char *b, int32_t *need) { return call(h, n, b, need); });
  } else if (verb == "value" || verb == "option" || verb == "pvalue") {
    if (!(*ok = args(2, verb == "value" ? 3 : 2, "value HANDLE NAME [filter] | option|pvalue HANDLE NAME") &&
                Handle(s, w[1], &h)))
      return true;
    const char *name = w[2] == "-" ? nullptr : w[2].c_str();
    const int32_t filter = w.size() == 4 && w[3] == "filter" ? 1 : 0;
    Fill(s, forced, [&](int32_t n, char *b, int32_t *need) {
      if (verb == "value") return s.e.commandValue(h, name, filter, n, b, need);
      return verb == "option" ? s.e.printerOption(h, name, n, b, need) : s.e.printerValue(h, name, n, b, need);
    });
  } else if (verb == "wm") {
    if (!(*ok = args(2, 2, "wm HANDLE KIND") && Handle(s, w[1], &h))) return true;
    // Base 0 accepts decimal, hex and octal: "16", "0x10" and "020" are the same kind.
    const int32_t kind = int32_t(std::strtol(w[2].c_str(), nullptr, 0));
    Fill(s, forced, [&](int32_t n, char *b, int32_t *need) { return s.e.waterMarks(h, kind, n, b, need); });
  } else if (verb == "excdevmode") {
    if (!(*ok = args(2, 2, "excdevmode PRINTER|- MODE"))) return true;
    const int32_t mode = int32_t(std::strtol(w[2].c_str(), nullptr, 0));
    // Outlives the buffer inside Fill, which is gone when Fill returns. The lambda copies the
    // record here on success, and the size question is passed over because its buffer is null.
    std::vector<char> record;
    Fill(
        s, forced,
        [&](int32_t n, char *b, int32_t *need) {
          const int32_t r = s.e.driverDevmode(nullable, mode, n, b, need);
          if (r == 0 && b) record.assign(b, b + *need);
          return r;
        },
        false);
    // Comes after Fill so that the result line is printed first. The record is binary, which is
    // why Fill was told not to print it as text.
    if (!record.empty()) PrintRecord(s, reinterpret_cast<const uint8_t *>(record.data()), int32_t(record.size()));
  } else {
    if (!(*ok = args(1, 1, "ininame PRINTER|-"))) return true;
    Fill(s, forced, [&](int32_t n, char *b, int32_t *need) { return s.e.iniFileName(nullable, n, b, need); });
  }
  return true;
}
