// Reading the user-interface source. Every line is checked; the first fault
// stops the read with its file and line, so a malformed page stops the build.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/model_tables.h"
#include "ui_source.h"

namespace uigen {
namespace {

namespace fs = std::filesystem;

struct Fault {
  std::string *error;
  std::string file;
  int line = 0;
  bool operator()(const std::string &why) const {
    *error = file + ":" + std::to_string(line) + ": " + why;
    return false;
  }
};

// Binary mode keeps carriage returns and bitmap bytes as they are, so the same helper serves text
// and BMP files. An empty file counts as read and gives an empty string; out is left as it was
// when the file does not open.
bool ReadFile(const std::string &path, std::string &out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Splits a line into words; a word may be key="text with blanks".
bool Words(const std::string &line, std::vector<std::string> &out) {
  // Cleared first, so a blank or comment line comes back as true with no words, and false is left
  // for an open quote.
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # starts a comment where a word would begin; inside a word it is an ordinary character, so
    // a#b is one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string w;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        size_t end = line.find('"', i + 1);
        if (end == std::string::npos) return false;
        // The quotes stay in the word, since Text tells a literal from a string reference by them.
        // The loop then goes on with the same word, so caption="Page size" is one word, not two.
        w += line.substr(i, end - i + 1);
        i = end + 1;
      } else {
        w += line[i++];
      }
    }
    out.push_back(w);
  }
  return true;
}

// Base 0 lets strtoll take decimal, 0x hex and octal with a leading 0, so 010 is 8. The whole
// string must be used up and the value lie in lo..hi, both ends included. *v is written on success
// alone.
bool Number(const std::string &s, int64_t lo, int64_t hi, int64_t *v) {
  if (s.empty()) return false;
  char *end = nullptr;
  // strtoll reports overflow through errno but does not reset it, so a leftover value would make a
  // good number fail.
  errno = 0;
  long long n = std::strtoll(s.c_str(), &end, 0);
  if (errno || *end || n < lo || n > hi) return false;
  *v = n;
  return true;
}

// Splits at the first x, so 120x80 gives 120 and 80, each within 1..4096. A width in hex cannot be
// written: 0x10x20 splits after the 0 and fails the lower limit. Neither output changes unless
// both halves pass.
bool Size(const std::string &s, int *w, int *h) {
  size_t x = s.find('x');
  int64_t a, b;
  if (x == std::string::npos || !Number(s.substr(0, x), 1, 4096, &a) || !Number(s.substr(x + 1), 1, 4096, &b))
    return false;
  *w = int(a);
  *h = int(b);
  return true;
}

// Compares whole names in table order and returns a pointer into the static table, so nobody frees
// it. An unknown name gives nullptr, which the callers turn into a fault.
const NamedControlRow *Named(const std::string &name) {
  for (int i = 0; i < kNamedControlTable.count; ++i)
    if (name == kNamedControlTable.rows[i].name) return &kNamedControlTable.rows[i];
  return nullptr;
}

// Classes of the page files: a window class with its usual style.
struct ClassRow {
  // TypeFitsClass works on this word and not on the window class, because LABEL and PICTURE share
  // STATIC but do not suit the same types.
  const char *word;
  const char *windowClass;
  // Applies when a line has no style=; a given style= replaces it whole instead of adding to it.
  uint32_t style;
};
constexpr uint32_t kChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kTab = 0x00010000;    // WS_TABSTOP
// Rows that share a window class differ in their style bits: CHECK and RADIO are both BUTTON, with
// 0x50010003 and 0x50010009.
const ClassRow kClasses[] = {
    {"LABEL", "STATIC", kChild},
    {"PICTURE", "STATIC", kChild | 0x100},  // SS_NOTIFY
    {"GROUP", "BUTTON", kChild | 0x7},
    {"PUSH", "BUTTON", kChild | kTab},
    {"CHECK", "BUTTON", kChild | kTab | 0x3},
    {"RADIO", "BUTTON", kChild | kTab | 0x9},
    {"COMBO", "COMBOBOX", kChild | kTab | 0x00200000 | 0x3},
    {"EDIT", "EDIT", kChild | kTab | 0x00800000 | 0x80},
    {"LIST", "LISTBOX", kChild | kTab | 0x00800000 | 0x00200000 | 0x1},
    {"SPIN", "SCROLLBAR", kChild | 0x1},      // SBS_VERT
    {"SLIDER", "SCROLLBAR", kChild | kTab},   // horizontal
    {"TRACKBAR", "msctls_trackbar32", kChild | kTab},
    {"TABS", "SysTabControl32", kChild | kTab},
    {"TREE", "SysTreeView32", kChild | kTab | 0x00800000},
    // Report-style list view, one row selected, rows drawn by the page.
    {"TABLE", "SysListView32", kChild | kTab | 0x00800000 | 0x400 | 0x8 | 0x4 | 0x1},
};

// The classes each control type may use.
bool TypeFitsClass(uint16_t type, const std::string &word) {
  auto is = [&](std::initializer_list<const char *> words) {
    for (const char *w : words)
      if (word == w) return true;
    return false;
  };
  // A type without a case here fits no class, so a new control type must be added before an item
  // line can use it.
  switch (type) {
    case 1: case 4: case 5: case 6: case 44: case 45: case 46: case 64: case 65: case 83: case 101: case 102:
      return is({"LABEL", "PICTURE", "GROUP"});
    case 2: case 3: return is({"PICTURE", "LABEL"});
    case 21: case 24: return is({"PUSH"});
    case 22: return is({"CHECK"});
    case 41: return is({"RADIO"});
    // Type 47 may be a list box or a list view, so ControlLine also looks at the class word before
    // it adds TypeStyle.
    case 47: return is({"LIST", "TABLE"});
    case 42: case 49: case 50: return is({"LIST"});
    case 43: case 48: return is({"COMBO"});
    case 61: case 62: case 63: return is({"EDIT"});
    case 23: case 81: return is({"SPIN"});
    case 82: case 84: return is({"SLIDER"});
    case 85: return is({"TRACKBAR"});
    case 104: return is({"TABS"});
    case 105: return is({"TREE"});
    default: return false;
  }
}

// Owner-drawn lists and combo boxes get the owner-draw styles from their type.
uint32_t TypeStyle(uint16_t type) {
  // ControlLine ORs these bits into the class style. A LIST of type 49 goes from 0x50A10001 to
  // 0x50A10051.
  switch (type) {
    case 47: case 49: case 50: return 0x10 | 0x40;    // LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
    case 48: return 0x10 | 0x200;                     // CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
    default: return 0;
  }
}

// Parses one page file. Read splits the lines and hands them to PageLine or ControlLine; the
// smaller helpers each turn one value into a field. Each step that fails has already written the
// message through fault_, so its caller just passes the false on. Make a new reader per page, as
// the line count is never set back.
class PageReader {
 public:
  PageReader(const UiSource &src, Fault fault) : src_(src), fault_(fault) {}

  // Fills page as it goes, so after a false it may hold part of the controls and should be
  // dropped.
  bool Read(const std::string &text, PageSpec &page) {
    std::istringstream in(text);
    std::string line;
    bool havePage = false;
    while (std::getline(in, line)) {
      // Counted before any line is skipped, so blank and comment lines keep the reported position
      // in step with the file.
      ++fault_.line;
      // The file was read in binary and Words does not treat a carriage return as a blank, so it
      // would otherwise stick to the last value and spoil it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> w;
      if (!Words(line, w)) return fault_("unterminated quoted text");
      if (w.empty()) continue;
      if (w[0] == "page") {
        if (havePage) return fault_("a second page line");
        if (!PageLine(w, page)) return false;
        havePage = true;
      } else if (w[0] == "control" || w[0] == "item") {
        if (!havePage) return fault_("control before the page line");
        ControlSpec c;
        c.line = fault_.line;
        // Set before ControlLine runs, which uses it to decide which keys the line may carry.
        c.isItem = w[0] == "item";
        if (!ControlLine(w, c)) return false;
        page.controls.push_back(std::move(c));
      } else {
        return fault_("unknown line \"" + w[0] + "\"");
      }
    }
    if (!havePage) return fault_("no page line");
    // A control's context help is its page's topic unless its line names another.
    for (ControlSpec &c : page.controls)
      if (c.isItem && !c.helpId && page.helpId <= 0xFFFF) c.helpId = uint16_t(page.helpId);
    return true;
  }

 private:
  // Held by reference and used for its strings, which must be loaded before a page is read.
  const UiSource &src_;
  // A copy, so counting lines here leaves the caller's Fault at its own line.
  Fault fault_;

  // Takes a literal in quotes or a reference such as @1200, which is replaced by the string's text
  // at once. An empty pair of quotes is a valid empty text.
  bool Text(const std::string &value, std::string &out) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      out = value.substr(1, value.size() - 2);
      return true;
    }
    int64_t id;
    // An id that is malformed, 0 or above 0xFFFF falls through to the general message below; a
    // well-formed id that is missing from the strings gets a message of its own.
    if (value.size() > 1 && value[0] == '@' && Number(value.substr(1), 1, 0xFFFF, &id)) {
      auto it = src_.strings.find(uint16_t(id));
      if (it == src_.strings.end()) return fault_("no string " + value.substr(1) + " in the language resources");
      out = it->second;
      return true;
    }
    return fault_("a text is \"...\" or @<string id>: " + value);
  }

  // Keeps the id instead of the text. The @ may be left out, so tip=@1200 and tip=1200 mean the
  // same.
  bool StringId(const std::string &value, uint16_t *out) {
    int64_t id;
    std::string digits = value.size() > 1 && value[0] == '@' ? value.substr(1) : value;
    if (!Number(digits, 0, 0xFFFF, &id)) return fault_("bad string id " + value);
    // Id 0 means no string and skips the lookup; another id must exist, so a dangling reference
    // stops the build here.
    if (id && !src_.strings.count(uint16_t(id))) return fault_("no string " + digits + " in the language resources");
    *out = uint16_t(id);
    return true;
  }

  // Needs the full name with its QMD_ prefix, whereas ItemId adds the prefix itself.
  bool Symbol(const std::string &name, int16_t *symbol, uint16_t *item = nullptr) {
    const NamedControlRow *row = Named(name);
    if (!row) return fault_("unknown name " + name);
    *symbol = int16_t(row->symbol);
    if (item) *item = row->itemId;
    return true;
  }

  bool ItemId(const std::string &key, uint16_t *id) {
    const NamedControlRow *row = Named("QMD_" + key);
    // A name that exists but has item id 0 is refused like an unknown one, since 0 stands for no
    // item.
    if (!row || !row->itemId) return fault_("unknown item " + key);
    *id = row->itemId;
    return true;
  }

  // One word of a type-data list: a number, a named control (its symbol),
  // item:<key> (the item id) or u32:<n> (two words, low first).
  bool DataWord(const std::string &w, std::vector<uint16_t> &out) {
    int64_t n;
    // The range covers signed and unsigned spellings of a 16-bit word, so -1 and 0xFFFF both store
    // 0xFFFF.
    if (Number(w, -32768, 0xFFFF, &n)) {
      out.push_back(uint16_t(n));
      return true;
    }
    if (w.rfind("u32:", 0) == 0 && Number(w.substr(4), 0, 0xFFFFFFFFll, &n)) {
      // u32:0x12345678 adds 0x5678 and then 0x1234.
      out.push_back(uint16_t(n));
      out.push_back(uint16_t(n >> 16));
      return true;
    }
    if (w.rfind("item:", 0) == 0) {
      uint16_t id;
      if (!ItemId(w.substr(5), &id)) return false;
      out.push_back(id);
      return true;
    }
    if (w.rfind("QMD_", 0) == 0) {
      int16_t s;
      if (!Symbol(w, &s)) return false;
      // A negative symbol is stored as its 16-bit two's complement pattern, so -2 becomes 0xFFFE.
      out.push_back(uint16_t(s));
      return true;
    }
    return fault_("bad type-data word " + w);
  }

  // Reads the id and name by position and the rest as key=value in free order. A repeated key
  // overwrites the earlier value.
  bool PageLine(const std::vector<std::string> &w, PageSpec &page) {
    int64_t n;
    if (w.size() < 3 || !Number(w[1], 1, 0xFFFF, &n)) return fault_("page <id> <QMD_IDD_name> key=value...");
    page.id = uint16_t(n);
    page.name = w[2];
    if (page.name.rfind("QMD_", 0) != 0) return fault_("a page name begins with QMD_");
    // The name must also be in the named control table, which supplies the page's symbol.
    if (!Symbol(page.name, &page.symbol)) return false;
    bool haveSize = false, haveFlags = false;
    for (size_t i = 3; i < w.size(); ++i) {
      // The first = ends the key, so a value may hold further ones, as in caption="a=b".
      size_t eq = w[i].find('=');
      if (eq == std::string::npos) return fault_("expected key=value: " + w[i]);
      std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
      // The number test is part of the condition, so a known key with a bad value runs down to the
      // last branch and is reported as a bad field.
      if (k == "flags" && Number(v, 0, 0xFFFFFFFFll, &n)) {
        page.flags = uint32_t(n);
        haveFlags = true;
      } else if (k == "help" && Number(v, 0, 0xFFFFFFFFll, &n)) {
        // May be wider than an item's 16-bit help field. Read passes it on when it fits, so
        // help=0x10000 leaves the items at 0.
        page.helpId = uint64_t(n);
      } else if (k == "caption") {
        if (!Text(v, page.caption)) return false;
      } else if (k == "size" && Size(v, &page.cx, &page.cy)) {
        haveSize = true;
      } else {
        return fault_("bad page field " + w[i]);
      }
    }
    // Zero flags are legal, so the two bools tell a missing key from a zero value. Caption and
    // help may be left out.
    if (!haveSize || !haveFlags) return fault_("a page line needs flags= and size=");
    return true;
  }

  // Takes id, class and rectangle by position, then the keys. Rules that tie one key to another
  // wait until the loop is done, so the keys may come in any order.
  bool ControlLine(const std::vector<std::string> &w, ControlSpec &c) {
    int64_t n, r[4];
    // -1 is allowed here for controls without an id of their own; item lines are held to 0 or more
    // at the end.
    if (w.size() < 4 || !Number(w[1], -1, 0xFFFF, &n))
      return fault_("control|item <id> <CLASS> <x>,<y>,<w>,<h> key=value...");
    c.id = int(n);
    const ClassRow *cls = nullptr;
    for (const ClassRow &row : kClasses)
      if (w[2] == row.word) cls = &row;
    if (!cls) return fault_("unknown class " + w[2]);
    c.className = cls->windowClass;
    c.style = cls->style;
    {
      std::istringstream rs(w[3]);
      std::string part;
      int k = 0;
      while (std::getline(rs, part, ',')) {
        // The count is tested before r[k] is written, so a fifth number cannot run past the array.
        // The first two, the position, may be negative; width and height start at 0.
        if (k >= 4 || !Number(part, k < 2 ? -4096 : 0, 4096, &r[k])) return fault_("bad rectangle " + w[3]);
        ++k;
      }
      // Catches a list that ended early, which would leave part of r unset.
      if (k != 4) return fault_("bad rectangle " + w[3]);
    }
    c.x = int(r[0]), c.y = int(r[1]), c.cx = int(r[2]), c.cy = int(r[3]);
    bool haveType = false, haveStyle = false;
    for (size_t i = 4; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      if (eq == std::string::npos) return fault_("expected key=value: " + w[i]);
      std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
      uint16_t u16 = 0;
      if (k == "text") {
        if (!Text(v, c.text)) return false;
        continue;
      }
      if (k == "style") {
        if (!Number(v, 0, 0xFFFFFFFFll, &n)) return fault_("bad style " + v);
        // Remembered through haveStyle, so an explicit style is final and gets no type bits later,
        // even when it is 0.
        c.style = uint32_t(n);
        haveStyle = true;
        continue;
      }
      // text and style have left the loop body by now. The remaining keys fill fields of the item
      // row, which a plain control does not have.
      if (!c.isItem) return fault_("only item lines take " + k + "=");
      if (k == "symbol") {
        c.symbolName = v;
        if (!Symbol(v, &c.symbol)) return false;
      } else if (k == "type" && Number(v, 1, 0xFFFF, &n)) {
        c.type = uint16_t(n);
        haveType = true;
      } else if (k == "alt" && Number(v, 0, 0xFFFF, &n)) {
        c.altId = uint16_t(n);
      } else if (k == "help" && Number(v, 0, 0xFFFF, &n)) {
        // help=0 acts like a missing help=: Read then fills in the page's topic.
        c.helpId = uint16_t(n);
      } else if (k == "tip" || k == "note" || k == "lock") {
        if (!StringId(v, &u16)) return false;
        (k == "tip" ? c.tipId : k == "note" ? c.noteId : c.lockStringId) = u16;
      } else if (k == "buddy") {
        int16_t s;
        // A number is tried first and taken as a control id; anything else must be a known name,
        // whose symbol is stored. Symbol has written the fault when both fail.
        if (Number(v, 0, 0xFFFF, &n)) c.buddyId = uint16_t(n);
        else if (Symbol(v, &s)) c.buddyId = uint16_t(s);
        else return false;
      } else if (k == "refresh" && Number(v, 0, 0xFFFF, &n)) {
        c.refreshKind = uint16_t(n);
      } else if (k == "flags" && Number(v, 0, 0xFFFFFFFFll, &n)) {
        c.ctlFlags = uint32_t(n);
      } else if (k == "lockitem") {
        if (!ItemId(v, &c.lockItem)) return false;
      } else if (k == "data") {
        std::istringstream ds(v);
        std::string word;
        while (std::getline(ds, word, ','))
          if (!DataWord(word, c.typeData)) return false;
        // An empty value yields no words and is refused here, while an empty word inside a list,
        // as in 1,,2, is refused by DataWord.
        if (c.typeData.empty()) return fault_("empty type data");
      } else if (k == "steps") {
        std::istringstream ds(v);
        std::string word;
        while (std::getline(ds, word, ',')) {
          size_t colon = word.find(':');
          int64_t id, step;
          // Each entry is an id, a colon and a signed step: 1010:-5 lowers and 1010:5 raises by
          // the same amount, if the step is added to the value of control 1010.
          if (colon == std::string::npos || !Number(word.substr(0, colon), 1, 0xFFFF, &id) ||
              !Number(word.substr(colon + 1), -32768, 32767, &step))
            return fault_("steps are <control id>:<step>,...");
          c.steps.push_back({uint16_t(id), int16_t(step)});
        }
      } else if (k == "tabs") {
        std::istringstream ds(v);
        std::string tab;
        while (std::getline(ds, tab, '|')) {
          // One list per tab, in the order written. Empty words are skipped, so 10,11||12 gives
          // three tabs with the middle one empty. A | at the very end adds no tab.
          std::vector<uint16_t> ids;
          std::istringstream ts(tab);
          std::string word;
          while (std::getline(ts, word, ','))
            if (!word.empty()) {
              if (!Number(word, 1, 0xFFFF, &n)) return fault_("tabs are <id>,<id>|<id>...");
              ids.push_back(uint16_t(n));
            }
          c.tabs.push_back(ids);
        }
      } else {
        return fault_("bad item field " + w[i]);
      }
    }
    if (c.isItem) {
      if (!haveType) return fault_("an item line needs type=");
      // Checked against the page file's word, so LABEL and GROUP stay distinct here although
      // className already holds the window class.
      if (!TypeFitsClass(c.type, w[2])) return fault_("type " + std::to_string(c.type) + " does not fit class " + w[2]);
      if (!c.steps.empty() && c.type != 21) return fault_("steps= belongs to a type-21 button");
      if (!c.tabs.empty() && c.type != 104) return fault_("tabs= belongs to a type-104 tab control");
      // TABLE is left out because these are list box bits, and a list view gives the same bits
      // other meanings.
      if (!haveStyle && w[2] != "TABLE") c.style |= TypeStyle(c.type);
      if (c.id < 0) return fault_("an item control needs an id");
    }
    return true;
  }
};

// Lenient, unlike the other readers: a line without a tab or a valid id is passed over, and the
// function reports no faults.
bool ReadStrings(const std::string &text, std::map<uint16_t, std::string> &out) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == '[') {
      // The first line that starts with [ ends the string part, and nothing after it is read.
      if (!line.empty() && line[0] == '[') break;
      continue;
    }
    size_t tab = line.find('\t');
    int64_t id;
    if (tab == std::string::npos || !Number(line.substr(0, tab), 1, 0xFFFF, &id)) continue;
    // The text runs from the first tab to the end of the line, further tabs included. A repeated
    // id keeps the last text.
    out[uint16_t(id)] = line.substr(tab + 1);
  }
  return true;
}

// Calls row(words, fault) for each line of a table file that holds words;
// stops at the first line that row refuses or that does not split.
template <class Row>
bool ForEachRow(const std::string &file, const std::string &text, std::string *error, Row row) {
  Fault fault{error, file};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++fault.line;
    std::vector<std::string> w;
    if (!Words(line, w)) return fault("unterminated quoted text");
    // Rows get at least one word, so a callback may read w[0] without a test. The callback writes
    // its own message before it returns false.
    if (!w.empty() && !row(w, fault)) return false;
  }
  return true;
}

bool ReadCellSizes(const std::string &file, const std::string &text, UiSource &out, std::string *error) {
  return ForEachRow(file, text, error, [&](const std::vector<std::string> &w, const Fault &fault) {
    int64_t id;
    int cw, ch;
    if (w.size() != 2 || !Number(w[0], 1, 0xFFFF, &id) || !Size(w[1], &cw, &ch))
      return fault("a cell size is <control id> <width>x<height>");
    // The casts lose nothing, as Number and Size have already limited the values to 0xFFFF and
    // 4096.
    out.cellSizes.push_back({uint16_t(id), uint16_t(cw), uint16_t(ch)});
    return true;
  });
}

// A row is an id followed by fields in any order; fields not named keep the zeros of PictureSpec.
bool ReadPictures(const std::string &file, const std::string &text, UiSource &out, std::string *error) {
  return ForEachRow(file, text, error, [&](const std::vector<std::string> &w, const Fault &fault) {
    int64_t n;
    PictureSpec p;
    if (!Number(w[0], 1, 0xFFFF, &n)) return fault("a picture row starts with its id");
    p.id = uint16_t(n);
    for (size_t i = 1; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      // A word without = becomes a key with an empty value, which then fails in one of the
      // branches below.
      std::string k = eq == std::string::npos ? w[i] : w[i].substr(0, eq);
      std::string v = eq == std::string::npos ? "" : w[i].substr(eq + 1);
      int a, b;
      if (k == "at") {
        size_t comma = v.find(',');
        int64_t x, y;
        if (comma == std::string::npos || !Number(v.substr(0, comma), -32768, 32767, &x) ||
            !Number(v.substr(comma + 1), -32768, 32767, &y))
          return fault("at=<x>,<y>");
        p.x = int16_t(x), p.y = int16_t(y);
      } else if (k == "size" && Size(v, &a, &b)) {
        p.width = uint16_t(a), p.height = uint16_t(b);
      } else if (k == "flags" && Number(v, 0, 0xFFFFFFFFll, &n)) {
        p.flags = uint32_t(n);
      } else {
        return fault("bad picture field " + w[i]);
      }
    }
    out.pictures.push_back(p);
    return true;
  });
}

bool ReadHotSpots(const std::string &file, const std::string &text, UiSource &out, std::string *error) {
  // Lives outside the callback, so a list line stays in force for the spot lines after it until
  // another one switches the target. Spots before the first list line are refused.
  std::vector<HotSpotSpec> *list = nullptr;
  return ForEachRow(file, text, error, [&](const std::vector<std::string> &w, const Fault &fault) {
    if (w[0] == "list" && w.size() == 2) {
      if (w[1] == "paper-source") list = &out.paperSourceSpots;
      else if (w[1] == "output-tray") list = &out.outputTraySpots;
      else return fault("the lists are paper-source and output-tray");
      return true;
    }
    int64_t v[4], option;
    if (!list) return fault("a hot spot before its list line");
    if (w.size() != 7 || w[0] != "spot") return fault("spot <l> <t> <r> <b> <condition item|-> option=<id>");
    HotSpotSpec s{};
    for (int i = 0; i < 4; ++i)
      if (!Number(w[1 + i], -4096, 4096, &v[i])) return fault("bad rectangle");
    s.left = int32_t(v[0]), s.top = int32_t(v[1]), s.right = int32_t(v[2]), s.bottom = int32_t(v[3]);
    // A dash means no condition and leaves condItem at 0. That is unambiguous because an item with
    // id 0 is refused.
    if (w[5] != "-") {
      const NamedControlRow *row = Named("QMD_" + w[5]);
      if (!row || !row->itemId) return fault("unknown item " + w[5]);
      s.condItem = row->itemId;
    }
    // rfind from position 0 tests for the prefix, and 7 is the length of option=.
    if (w[6].rfind("option=", 0) != 0 || !Number(w[6].substr(7), 1, 0xFFFF, &option)) return fault("option=<id>");
    s.optionId = uint16_t(option);
    list->push_back(s);
    return true;
  });
}

}  // namespace

// Tells which resource library holds a picture. ReadUiSource also uses it to refuse artwork whose
// id belongs to neither.
int PictureLibraryOf(uint32_t id) {
  struct Range {
    uint32_t first, last;
    int library;
  };
  // Together the ranges cover 6001 to 10000 with no gap and no overlap, so their order does not
  // affect the result. For example, 6235 lies in 6229..6238 and gives library 1.
  static constexpr Range kRanges[] = {
      {8213, 10000, 1}, {6001, 6228, 0}, {6239, 6400, 0}, {7955, 7972, 0}, {7983, 7999, 0}, {8101, 8169, 0},
      {8184, 8212, 0},  {6229, 6238, 1}, {6401, 7954, 1}, {7973, 7982, 1}, {8000, 8100, 1}, {8170, 8183, 1},
  };
  for (const Range &r : kRanges)
    if (id >= r.first && id <= r.last) return r.library;
  return -1;
}

// Appends to out as it reads, so a caller should start with an empty UiSource and drop it after a
// false.
bool ReadUiSource(const std::string &dataDir, UiSource &out, std::string *error) {
  std::string text;
  const std::string strings = dataDir + "/QL730dus.str";
  if (!ReadFile(strings, text)) return Fault{error, strings, 0}("cannot read");
  // Must come before the pages, whose texts and string ids are looked up in this map.
  ReadStrings(text, out.strings);

  const std::string ui = dataDir + "/ui";
  // The three readers share one signature, so a new table file needs a reader and one entry here.
  const std::pair<const char *, bool (*)(const std::string &, const std::string &, UiSource &, std::string *)>
      tables[] = {{"cell_sizes.txt", ReadCellSizes}, {"pictures.txt", ReadPictures}, {"hot_spots.txt", ReadHotSpots}};
  for (auto &[name, read] : tables) {
    const std::string path = ui + "/" + name;
    if (!ReadFile(path, text)) return Fault{error, path, 0}("cannot read");
    if (!read(path, text, out, error)) return false;
  }

  std::error_code ec;
  std::vector<fs::path> art, pages, cursors;
  for (const auto &e : fs::directory_iterator(ui + "/art", ec))
    if (e.path().extension() == ".bmp") art.push_back(e.path());
  for (const auto &e : fs::directory_iterator(ui + "/pages", ec))
    if (e.path().extension() == ".page") pages.push_back(e.path());
  if (ec) return Fault{error, ui, 0}("cannot list the folder: " + ec.message());

  // A model without cursors of its own has no cursors folder.
  if (fs::is_directory(ui + "/cursors", ec)) {
    for (const auto &e : fs::directory_iterator(ui + "/cursors", ec))
      if (e.path().extension() == ".bmp") cursors.push_back(e.path());
    if (ec) return Fault{error, ui, 0}("cannot list the cursors: " + ec.message());
  }
  // Asking about a missing cursors folder can leave an error in ec, and that case is not a fault.
  ec.clear();
  for (const fs::path &p : cursors) {
    int64_t id;
    Fault fault{error, p.string(), 0};
    if (!Number(p.stem().string(), 1, 0xFFFF, &id)) return fault("a cursor file is named <cursor id>.bmp");
    if (!ReadFile(p.string(), text)) return fault("cannot read");
    // 54 bytes is the file header plus a 40-byte bitmap header. The size is tested first, so the
    // two signature bytes exist when they are read.
    if (text.size() < 14 + 40 || text[0] != 'B' || text[1] != 'M') return fault("not a BMP file");
    out.cursors[uint16_t(id)].assign(text.begin() + 14, text.end());
  }

  for (const fs::path &p : art) {
    int64_t id;
    Fault fault{error, p.string(), 0};
    if (!Number(p.stem().string(), 1, 0xFFFF, &id)) return fault("a picture file is named <picture id>.bmp");
    // Cursor ids have no such limit; picture ids must lie in one of the ranges of
    // PictureLibraryOf.
    if (PictureLibraryOf(uint32_t(id)) < 0) return fault("picture id outside every picture range");
    if (!ReadFile(p.string(), text)) return fault("cannot read");
    // A BMP file: 14 bytes of file header, then the packed bitmap.
    if (text.size() < 14 + 40 || text[0] != 'B' || text[1] != 'M') return fault("not a BMP file");
    // Dropping the first 14 bytes leaves the packed bitmap, the form in which bitmaps are stored
    // as resources.
    out.art[uint16_t(id)].assign(text.begin() + 14, text.end());
  }

  for (const fs::path &p : pages) {
    PageSpec page;
    page.file = p.string();
    Fault fault{error, page.file, 0};
    if (!ReadFile(page.file, text)) return fault("cannot read");
    // The reader sees out by const reference and reads its strings, so adding pages between
    // readers does not disturb it.
    PageReader reader(out, fault);
    if (!reader.Read(text, page)) return false;
    // Compares with the plain decimal form, so page 120 must be in 120.page; 0120.page is refused.
    if (p.stem().string() != std::to_string(page.id)) return Fault{error, page.file, 1}("the file is not named after its page id");
    out.pages.push_back(std::move(page));
  }
  // A directory is listed in no set order, so sorting by id gives the same page order on each
  // machine.
  std::sort(out.pages.begin(), out.pages.end(), [](const PageSpec &a, const PageSpec &b) { return a.id < b.id; });
  return true;
}

}  // namespace uigen
