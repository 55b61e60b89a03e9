// The line form of script actions.
#include <cstdlib>

#include "plat/dialog.h"
#include "script_internal.h"

namespace plat::ui {
namespace {

// Turns lines of script text into actions and queues them. ScriptLoad splits the text and gives
// each line to ScriptParseLine, which reads a verb and lets small readers take the arguments.
// Word, Quoted and Target share one string view and cut what they have read off its front, so they
// must be called in the order of the arguments, and whatever is left at the end makes the line
// invalid.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A quoted string with \" and \\ escapes; advances past it.
bool Quoted(std::string_view &s, std::string *out) {
  s = Trim(s);
  if (s.empty() || s[0] != '"') return false;
  out->clear();
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      // An escaped n is a newline and any other escaped character stands for itself, so a path in
      // quotes must double its backslashes: "C:\dir" would read as C:dir.
      out->push_back(s[++i] == 'n' ? '\n' : s[i]);
      continue;
    }
    if (s[i] == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    out->push_back(s[i]);
  }
  return false;
}

std::string_view Word(std::string_view &s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view w = s.substr(0, end);
  s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  return w;
}

bool Number(std::string_view w, LONG_PTR *out) {
  // Eighteen decimal digits always fit a long long. Empty text is refused here because strtoll
  // would read it as 0.
  if (w.empty() || w.size() > 18) return false;
  std::string s(w);
  char *end = nullptr;
  // Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8. A leftover such as the x in 12x makes
  // the number invalid.
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (*end) return false;
  *out = LONG_PTR(v);
  return true;
}

bool Target(std::string_view &s, ScriptAction *a) {
  s = Trim(s);
  if (!s.empty() && s[0] == '#') {
    std::string_view w = Word(s);
    LONG_PTR id;
    // A control id is taken as a 16-bit value, so #65535 is the highest accepted; a bare # fails
    // as an empty number.
    if (!Number(w.substr(1), &id) || id < 0 || id > 0xFFFF) return false;
    a->targetId = int(id);
    return true;
  }
  std::string text;
  if (!Quoted(s, &text)) return false;
  a->target = Utf8ToWide(text);
  return true;
}

bool KeyName(std::string_view w, ScriptAction *a) {
  while (true) {
    if (w.substr(0, 5) == "ctrl+") { a->ctrl = true; w.remove_prefix(5); continue; }
    if (w.substr(0, 6) == "shift+") { a->shift = true; w.remove_prefix(6); continue; }
    break;
  }
  static const std::pair<const char *, UINT> names[] = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}, {"space", VK_SPACE}, {"back", VK_BACK},
      {"delete", VK_DELETE}, {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP}, {"down", VK_DOWN},
      {"home", VK_HOME}, {"end", VK_END}, {"f1", VK_F1}, {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}};
  for (auto &[n, vk] : names)
    if (w == n) { a->value = vk; return true; }
  if (w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= '0' && w[0] <= '9'))) {
    // The virtual-key code of a letter is the ASCII code of its capital: a is 97, less 32 gives
    // 65, the A key. Digits are their own codes.
    a->value = w[0] >= 'a' ? w[0] - 32 : w[0];
    return true;
  }
  return false;
}

}  // namespace

bool ScriptParseLine(std::string_view line, ScriptAction *out, std::string *error) {
  // Filled in locally and copied out at the end, so a refused line leaves the caller's action
  // untouched.
  ScriptAction a;
  a.line = std::string(Trim(line));
  // The view points into a.line, so that string must stay unchanged while the line is parsed.
  std::string_view s = a.line;
  auto fail = [&](const std::string &why) {
    if (error) *error = why + ": " + a.line;
    return false;
  };
  std::string_view verb = Word(s);
  if (verb == "in") {
    std::string caption;
    if (!Quoted(s, &caption)) return fail("\"in\" needs a quoted dialog caption");
    a.dialog = caption;
    verb = Word(s);
  }
  using K = ScriptAction;
  std::string text;
  bool held = false;
  while (true) {
    // Clicks take these before the verb, as in ctrl+click #5, while the key action has them in the
    // key name, as in key ctrl+a.
    if (verb.substr(0, 5) == "ctrl+") { a.ctrl = held = true; verb.remove_prefix(5); continue; }
    if (verb.substr(0, 6) == "shift+") { a.shift = held = true; verb.remove_prefix(6); continue; }
    break;
  }
  if (held && verb != "click" && verb != "dblclick" && verb != "rclick" && verb != "rdblclick")
    return fail("ctrl+ and shift+ go only before a click");
  if (verb == "click" || verb == "dblclick" || verb == "rclick" || verb == "rdblclick") {
    a.kind = verb == "click" ? K::Click : verb == "dblclick" ? K::DoubleClick : verb == "rclick" ? K::RightClick
                                                                                                 : K::RightDoubleClick;
    if (!Target(s, &a)) return fail("bad target");
  } else if (verb == "move" || verb == "press") {
    a.kind = verb == "move" ? K::Move : K::Press;
    if (!Target(s, &a)) return fail("bad target");
    if (!Trim(s).empty()) {
      // Both numbers or neither: the || reads x before y, and atPoint records that a point was
      // given, since 0 0 is a valid one.
      if (!Number(Word(s), &a.value) || !Number(Word(s), &a.value2)) return fail("x and y go after the target");
      a.atPoint = true;
    }
  } else if (verb == "release") {
    a.kind = K::Release;
    if (!Trim(s).empty() && !Target(s, &a)) return fail("bad target");
  } else if (verb == "keydown" || verb == "keyup") {
    a.kind = verb == "keydown" ? K::KeyDown : K::KeyUp;
    if (!KeyName(Word(s), &a) || a.ctrl || a.shift) return fail("unknown key");
  } else if (verb == "point") {
    a.kind = K::Point;
    if (!Number(Word(s), &a.value) || !Number(Word(s), &a.value2)) return fail("\"point\" needs x and y");
  } else if (verb == "key") {
    a.kind = K::Key;
    if (!KeyName(Word(s), &a)) return fail("unknown key");
  } else if (verb == "type" || verb == "paste") {
    a.kind = verb == "type" ? K::Type : K::Paste;
    if (!Quoted(s, &text)) return fail("needs a quoted text");
    a.text = Utf8ToWide(text);
  } else if (verb == "choose" || verb == "hover") {
    a.kind = verb == "choose" ? K::Choose : K::Hover;
    if (!Target(s, &a)) return fail("bad target");
    s = Trim(s);
    // Tried before the quoted form; byData tells that the value, not the text, names the entry.
    if (s.substr(0, 5) == "data=") {
      a.byData = true;
      s.remove_prefix(5);
      if (!Number(Word(s), &a.value)) return fail("bad item data");
    } else {
      if (!Quoted(s, &text)) return fail("needs the entry's quoted text or data=<n>");
      a.text = Utf8ToWide(text);
    }
  } else if (verb == "page") {
    a.kind = K::Page;
    s = Trim(s);
    if (!s.empty() && s[0] == '"') {
      Quoted(s, &text);
      a.text = Utf8ToWide(text);
    } else if (!Number(Word(s), &a.value) || a.value < 0) {
      return fail("\"page\" needs an index or a quoted tab text");
    }
  } else if (verb == "ok") {
    a.kind = K::Ok;
  } else if (verb == "cancel") {
    a.kind = K::Cancel;
  } else if (verb == "answer") {
    a.kind = K::Answer;
    std::string_view w = Word(s);
    static const std::pair<const char *, int> answers[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},
                                                           {"no", IDNO},       {"abort", IDABORT},   {"retry", IDRETRY},
                                                           {"ignore", IDIGNORE}};
    bool found = false;
    for (auto &[n, v] : answers)
      if (w == n) { a.value = v; found = true; }
    // The names are only shorthand for button ids: yes is IDYES, so answer 6 means the same.
    if (!found && !Number(w, &a.value)) return fail("unknown answer");
  } else if (verb == "menu") {
    a.kind = K::Menu;
    std::string_view w = Word(s);
    // Stored as 0, which cannot clash with a command id because a written 0 is refused.
    if (w == "none") a.value = 0;
    else if (!Number(w, &a.value) || a.value <= 0) return fail("\"menu\" needs a command id or none");
  } else if (verb == "wait") {
    a.kind = K::Wait;
    if (!Number(Word(s), &a.value) || a.value < 0) return fail("\"wait\" needs milliseconds");
  } else if (verb == "read") {
    a.kind = K::Read;
    if (!Target(s, &a)) return fail("bad target");
  } else if (verb == "snapshot") {
    a.kind = K::Snapshot;
    a.path = std::string(Trim(s));
    if (a.path.empty()) return fail("\"snapshot\" needs a path");
    // The path took the whole rest of the line, blanks included; emptying the view lets the check
    // for leftover text pass.
    s = {};
  } else {
    return fail("unknown action");
  }
  if (!Trim(s).empty()) return fail("unexpected text after the action");
  *out = a;
  return true;
}

bool ScriptLoad(std::string_view text, std::string *error) {
  size_t number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines count too, so the reported number matches the line in the text.
    ++number;
    std::string_view t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    ScriptAction a;
    std::string why;
    if (!ScriptParseLine(t, &a, &why)) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // Queued at once: when a later line is refused, the actions before it are already in the
    // queue.
    ScriptPush(a);
  }
  return true;
}

}  // namespace plat::ui
