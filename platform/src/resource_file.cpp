// The resource-file parser. The file is outside input: every number is
// range-checked, every picture is checked against its own bytes, and a bad
// section stops the load with its line instead of being half-read.
#include "plat/resource_file.h"

#include <cstring>

#include "plat/resources.h"
#include "resources_internal.h"

namespace plat {
namespace {

// Kept per thread: a load that fails on one thread does not replace the reason another thread is
// about to read.
thread_local std::string t_lastError;

// Cuts the first line off text and returns it without its line ending, LF or CRLF. A last line
// without a newline takes the rest, which leaves text empty and so ends the loop in
// ResourceFileParse.
std::string_view NextLine(std::string_view &text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, which also keeps the ++i
    // below inside the string.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    switch (s[++i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '\\': out.push_back('\\'); break;
      default: out.push_back('\\'); out.push_back(s[i]); break;  // not an escape: kept as written
    }
  }
  return out;
}

// Empty fields are kept, so the number of parts is the number of separators plus one, and an empty
// string gives one empty part. The field counts tested in DialogLine and MenuLine rely on this.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    size_t p = s.find(sep);
    out.push_back(s.substr(0, p));
    if (p == std::string_view::npos) break;
    s.remove_prefix(p + 1);
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads a decimal or 0x number with an optional minus sign and succeeds if it lies in lo..hi.
// "-0x10" gives -16. On failure *out is left untouched.
bool ParseNumber(std::string_view s, int64_t lo, int64_t hi, int64_t *out) {
  s = Trim(s);
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Ten digits are enough for 4294967295, and even ten hex digits take 40 bits, so v cannot
  // overflow before the range check.
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
          : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * base + d;
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Runs of spaces count as one separator because empty parts are dropped. On failure some of out
// may already be written, so callers must not use it then.
bool ParseInts(std::string_view s, int count, int64_t lo, int64_t hi, int64_t *out) {
  std::vector<std::string_view> parts;
  for (std::string_view p : Split(Trim(s), ' '))
    if (!p.empty()) parts.push_back(p);
  if (int(parts.size()) != count) return false;
  for (int i = 0; i < count; ++i)
    if (!ParseNumber(parts[size_t(i)], lo, hi, &out[i])) return false;
  return true;
}

void StringLine(std::string_view line, ResourceTable &out) {
  size_t tab = line.find('\t');
  // The id must be one to five digits, which keeps the sum below from overflowing. A line of
  // another shape, or an id such as 70000, is skipped without failing the load.
  if (tab == 0 || tab == std::string_view::npos || tab > 5) return;
  UINT id = 0;
  for (char c : line.substr(0, tab)) {
    if (c < '0' || c > '9') return;
    id = id * 10 + UINT(c - '0');
  }
  if (id > 0xFFFF) return;
  out.strings[id] = Utf8ToWide(Unescape(line.substr(tab + 1)));
}

enum class Kind { None, Strings, Dialog, Bitmap, Icon, Cursor, Menu };

struct Section {
  Kind kind = Kind::None;
  UINT id = 0;
  WString name;
  // The header's line number, for errors that show up first when the section is closed.
  size_t line = 0;
  std::vector<uint8_t> bytes;
  DialogTemplate dialog;
  // The item lists still open, outermost first; new items go to the last one. The pointers lead
  // into menu below, so a Section must not be moved or copied while they are in use.
  std::vector<std::vector<MenuItemTemplate> *> menuStack;
  std::vector<MenuItemTemplate> menu;
  bool hasSize = false;
};

class Parser {
 public:
  Parser(std::string_view file, ResourceTable &out) : file_(file), out_(out) {}

  // Returns false so that callers can record the reason and leave in one statement.
  bool Fail(size_t line, const std::string &why) {
    error_ = std::string(file_) + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  bool Header(std::string_view line, size_t number) {
    // The previous section is checked and stored before cur_ is reset, or its content would be
    // lost.
    if (!Close()) return false;
    std::string_view body = Trim(line.substr(1, line.size() - 2));
    // "[bitmap 12]" splits into the word "bitmap" and the argument "12"; without a space the
    // argument is empty.
    size_t space = body.find(' ');
    std::string_view word = body.substr(0, space);
    std::string_view arg = space == std::string_view::npos ? std::string_view() : Trim(body.substr(space + 1));
    cur_ = Section{};
    cur_.line = number;
    static const std::pair<const char *, Kind> kinds[] = {{"strings", Kind::Strings}, {"dialog", Kind::Dialog},
                                                          {"bitmap", Kind::Bitmap},   {"icon", Kind::Icon},
                                                          {"cursor", Kind::Cursor},   {"menu", Kind::Menu}};
    for (auto &[n, k] : kinds)
      if (word == n) cur_.kind = k;
    if (cur_.kind == Kind::None) return Fail(number, "unknown section [" + std::string(word) + "]");
    if (cur_.kind == Kind::Strings) return arg.empty() || Fail(number, "[strings] takes no argument");
    if (cur_.kind == Kind::Bitmap && arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') {
      cur_.name = Utf8ToWide(arg.substr(1, arg.size() - 2));
      // Names are stored in upper case because ResourceBitmap folds the name it looks up in the
      // same way.
      for (auto &c : cur_.name) c = UpperCase(c);
      return !cur_.name.empty() || Fail(number, "empty bitmap name");
    }
    int64_t id;
    if (!ParseNumber(arg, 1, 0xFFFF, &id)) return Fail(number, "bad resource id \"" + std::string(arg) + "\"");
    cur_.id = UINT(id);
    // The outermost list stays at the bottom of the stack. This must follow the reset of cur_,
    // since the pointer leads into cur_ itself.
    if (cur_.kind == Kind::Menu) cur_.menuStack.push_back(&cur_.menu);
    return true;
  }

  // Lines before the first section header are read as strings. Lines starting with '#' are skipped
  // except in picture sections, where they fail as bad bytes.
  bool Line(std::string_view line, size_t number) {
    switch (cur_.kind) {
      case Kind::None: case Kind::Strings:
        if (!line.empty() && line[0] != '#') StringLine(line, out_);
        return true;
      case Kind::Dialog: return DialogLine(line, number);
      case Kind::Menu: return MenuLine(line, number);
      default: return HexLine(line, number);
    }
  }

  bool DialogLine(std::string_view line, size_t number) {
    if (Trim(line).empty() || line[0] == '#') return true;
    auto f = Split(line, '\t');
    std::string_view key = f[0];
    DialogTemplate &d = cur_.dialog;
    int64_t v[4];
    if (key == "caption" && f.size() >= 2) {
      // Takes everything after "caption" and its tab, so a caption may itself contain tabs. A
      // control's text cannot, as a further tab would change the field count; there it is written
      // as \t.
      d.caption = Utf8ToWide(Unescape(line.substr(8)));
      return true;
    }
    if (key == "size" && f.size() == 2 && ParseInts(f[1], 2, 1, 4096, v)) {
      d.cx = int(v[0]);
      d.cy = int(v[1]);
      cur_.hasSize = true;
      return true;
    }
    if ((key == "style" || key == "exstyle") && f.size() == 2 && ParseNumber(f[1], 0, 0xFFFFFFFFll, v)) {
      (key == "style" ? d.style : d.exStyle) = DWORD(v[0]);
      return true;
    }
    if (key == "font" && f.size() == 2) {
      // "8 MS Sans Serif" is split at the first space into 8 points and a face name that may hold
      // spaces. A malformed font line falls through to the failure at the end.
      std::string_view rest = Trim(f[1]);
      size_t sp = rest.find(' ');
      if (sp != std::string_view::npos && ParseNumber(rest.substr(0, sp), 1, 72, v)) {
        d.fontPoints = int(v[0]);
        d.fontFace = Utf8ToWide(Trim(rest.substr(sp + 1)));
        return true;
      }
    }
    if (key == "control" && (f.size() == 5 || f.size() == 6)) {
      DialogItemTemplate item;
      int64_t id, style;
      if (Trim(f[1]).empty()) return Fail(number, "control without a class");
      if (!ParseNumber(f[2], -1, 0xFFFF, &id)) return Fail(number, "bad control id");
      if (!ParseNumber(f[3], 0, 0xFFFFFFFFll, &style)) return Fail(number, "bad control style");
      // Positions may be negative but extents may not. v is read after ParseInts has succeeded, so
      // the order of these tests matters.
      if (!ParseInts(f[4], 4, -4096, 4096, v) || v[2] < 0 || v[3] < 0) return Fail(number, "bad control rectangle");
      item.className = Utf8ToWide(Trim(f[1]));
      // An id of -1 becomes 0xFFFF, the 16-bit form of the same number.
      item.id = UINT(id & 0xFFFF);
      item.style = DWORD(style);
      item.x = int(v[0]);
      item.y = int(v[1]);
      item.cx = int(v[2]);
      item.cy = int(v[3]);
      if (f.size() == 6) item.text = Utf8ToWide(Unescape(f[5]));
      d.items.push_back(std::move(item));
      return true;
    }
    return Fail(number, "bad dialog line \"" + std::string(key) + "\"");
  }

  bool MenuLine(std::string_view line, size_t number) {
    if (Trim(line).empty() || line[0] == '#') return true;
    auto f = Split(line, '\t');
    auto *list = cur_.menuStack.back();
    if (f[0] == "separator" && f.size() == 1) {
      MenuItemTemplate m;
      m.separator = true;
      list->push_back(m);
      return true;
    }
    if (f[0] == "item" && f.size() == 3) {
      int64_t id;
      if (!ParseNumber(f[1], 1, 0xFFFF, &id)) return Fail(number, "bad menu id");
      MenuItemTemplate m;
      m.id = UINT(id);
      m.text = Utf8ToWide(Unescape(f[2]));
      list->push_back(m);
      return true;
    }
    if (f[0] == "popup" && f.size() == 2) {
      // The stack also holds the outermost list, so eight popups can be nested and a ninth is
      // refused.
      if (cur_.menuStack.size() > 8) return Fail(number, "menus nested too deep");
      MenuItemTemplate m;
      m.isPopup = true;
      m.text = Utf8ToWide(Unescape(f[1]));
      list->push_back(m);
      // The pointer to the new popup's list stays valid because its parent list gets no further
      // items until "end" pops this one. Appending to the parent earlier could move its items in
      // memory.
      cur_.menuStack.push_back(&list->back().popup);
      return true;
    }
    if (f[0] == "end" && f.size() == 1) {
      // The outermost list is not a popup and must stay, since MenuLine takes the back of the
      // stack without checking.
      if (cur_.menuStack.size() < 2) return Fail(number, "\"end\" without a popup");
      cur_.menuStack.pop_back();
      return true;
    }
    return Fail(number, "bad menu line");
  }

  // Bytes are pairs of hex digits separated by spaces, spread over as many lines as needed. The
  // "0x" put in front makes ParseNumber read them as hex: "1F" gives 31.
  bool HexLine(std::string_view line, size_t number) {
    for (std::string_view tok : Split(line, ' ')) {
      tok = Trim(tok);
      if (tok.empty()) continue;
      int64_t v;
      if (tok.size() != 2 || !ParseNumber(std::string("0x") + std::string(tok), 0, 255, &v))
        return Fail(number, "bad byte \"" + std::string(tok) + "\"");
      // Caps a picture at 67,108,864 bytes, so that a file cannot make the vector grow without
      // limit.
      if (cur_.bytes.size() >= (64u << 20)) return Fail(number, "picture too large");
      cur_.bytes.push_back(uint8_t(v));
    }
    return true;
  }

  // Checks the finished section and moves its content into the table. Header calls it for the
  // section before, ResourceFileParse for the last one. A repeated id or name replaces the earlier
  // entry. Strings need nothing here, as StringLine stores them at once.
  bool Close() {
    Section &s = cur_;
    switch (s.kind) {
      case Kind::Dialog:
        if (!s.hasSize) return Fail(s.line, "dialog without a size");
        out_.dialogs[s.id] = std::move(s.dialog);
        break;
      case Kind::Menu:
        // One list left means that each popup was ended.
        if (s.menuStack.size() != 1) return Fail(s.line, "popup without \"end\"");
        out_.menus[s.id] = std::move(s.menu);
        break;
      case Kind::Bitmap: case Kind::Icon: case Kind::Cursor:
        if (!PackedDibCheck(s.bytes.data(), s.bytes.size()))
          return Fail(s.line, "picture does not hold a whole bitmap");
        if (s.kind == Kind::Bitmap && !s.name.empty()) out_.namedBitmaps[s.name] = std::move(s.bytes);
        else (s.kind == Kind::Bitmap ? out_.bitmaps : s.kind == Kind::Icon ? out_.icons : out_.cursors)[s.id] = std::move(s.bytes);
        break;
      default: break;
    }
    // With the kind cleared, a further Close has nothing to store.
    s.kind = Kind::None;
    return true;
  }

  const std::string &Error() const { return error_; }

 private:
  // file_ is a view and out_ a reference, so both the file name and the table must outlive the
  // parser.
  std::string_view file_;
  ResourceTable &out_;
  Section cur_;
  std::string error_;
};

}  // namespace

// head may be just the start of the file, as long as it holds the whole first line.
bool ResourceFileRecognised(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);  // an editor's byte-order mark
  return NextLine(head) == kStringTableHeader;
}

// Stops at the first error. Sections closed and strings read before it are already in out, so a
// false result can leave the table partly filled.
bool ResourceFileParse(std::string_view text, std::string_view fileName, ResourceTable &out, std::string *error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parser p(fileName, out);
  NextLine(text);  // the header
  size_t number = 1;
  bool ok = true;
  while (ok && !text.empty()) {
    std::string_view line = NextLine(text);
    ++number;
    // Tested before the section sees the line, so a line in square brackets starts a new section
    // wherever it stands.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') ok = p.Header(line, number);
    else ok = p.Line(line, number);
  }
  if (ok) ok = p.Close();
  if (!ok && error) *error = p.Error();
  return ok;
}

std::string ResourceLastError() { return t_lastError; }
void ResourceSetLastError(std::string error) { t_lastError = std::move(error); }

namespace {

// The result points into the map's own entry and is valid while that entry stays.
template <typename Map>
auto *FindById(const Map &m, LPCWSTR name) {
  auto id = UINT(reinterpret_cast<uintptr_t>(name));
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

// Windows passes numeric names as pointers below 0x10000. Null passes this test too, so callers
// check for it first.
bool IsInt(LPCWSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// "#123" names a resource by number.
LPCWSTR Normalised(LPCWSTR name) {
  if (IsInt(name) || name[0] != u'#') return name;
  uintptr_t v = 0;
  for (LPCWSTR p = name + 1; *p; ++p) {
    // Checking v before it is multiplied keeps long digit strings from overflowing. Such a name
    // comes back unchanged and counts as text.
    if (*p < u'0' || *p > u'9' || v > 0xFFFF) return name;
    v = v * 10 + uintptr_t(*p - u'0');
  }
  // "#0" and a bare "#" are not numbers of a resource and stay text as well.
  return v && v <= 0xFFFF ? reinterpret_cast<LPCWSTR>(v) : name;
}

}  // namespace

const DialogTemplate *ResourceDialog(HMODULE module, LPCWSTR name) {
  const ResourceTable *t = ModuleResources(module);
  // Dialogs are stored by number alone, so a name that is still text after Normalised finds
  // nothing. Icons and menus work the same way.
  if (!t || !name || !IsInt(name = Normalised(name))) return nullptr;
  return FindById(t->dialogs, name);
}

const std::vector<uint8_t> *ResourceBitmap(HMODULE module, LPCWSTR name) {
  const ResourceTable *t = ModuleResources(module);
  if (!t || !name) return nullptr;
  name = Normalised(name);
  if (IsInt(name)) return FindById(t->bitmaps, name);
  WString key(name);
  for (auto &c : key) c = UpperCase(c);
  auto it = t->namedBitmaps.find(key);
  return it == t->namedBitmaps.end() ? nullptr : &it->second;
}

const std::vector<uint8_t> *ResourceIcon(HMODULE module, LPCWSTR name) {
  const ResourceTable *t = ModuleResources(module);
  if (!t || !name || !IsInt(name = Normalised(name))) return nullptr;
  return FindById(t->icons, name);
}

const std::vector<MenuItemTemplate> *ResourceMenu(HMODULE module, LPCWSTR name) {
  const ResourceTable *t = ModuleResources(module);
  if (!t || !name || !IsInt(name = Normalised(name))) return nullptr;
  return FindById(t->menus, name);
}

}  // namespace plat
