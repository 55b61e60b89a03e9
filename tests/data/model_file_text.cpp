/*
 * Turns the text of a driver data file into statements, keyword blocks and judge expressions, and
 * decodes the values inside them. ReadModelFile passes the file's bytes to ReadModelText, which
 * lets Split cut them into statements and then walks these in order, filling the block that is
 * open at that point or the judge table. Statement values stay raw, escapes included, so that
 * callers can apply DecodeQuoted, AllQuoted, Identifiers or RuleTokens to them later.
 * ReadSourceIni is a separate reader for INI files that shares just the path helper.
 */
#include "model_file_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace vorntest {

std::string ModelSourcePath(const std::string &relative) {
  return std::string(VORN_SOURCE_DIR "/") + relative;
}

std::string ModelDataFilePath() { return ModelSourcePath("data/KT5AE100.VRD"); }

// A section enters the map with its first key, so one without keys is missing from the map and
// from its size. A key given twice keeps the last value. An unreadable file fails the calling test
// and gives an empty map.
std::map<std::string, std::map<std::string, std::string>> ReadSourceIni(const std::string &relative) {
  std::map<std::string, std::map<std::string, std::string>> ini;
  std::ifstream in(ModelSourcePath(relative));
  EXPECT_TRUE(in) << relative;
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    EXPECT_NE(eq, std::string::npos) << relative << ": " << line;
    if (eq != std::string::npos) ini[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return ini;
}

namespace {

// 0x5B to 0x60 covers the underscore and its ASCII neighbours. The cast matters because isalnum is
// undefined for a negative char.
bool KeywordByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '/' || c == '@' || (u >= 0x5B && u <= 0x60);
}

// Lets '*' and '=' through, since ReadModelText looks for them in word1 to cut out the control or
// judge name.
bool OptionByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x21 && u <= 0x7E && c != '/' && c != ':';
}

// Splits the text into statements the way the data-file reader does: a
// statement starts with "*" at the beginning of a line (not "*%"), its value
// ends at the first line end outside quotes and brackets.
std::vector<ModelStatement> Split(const std::string &text) {
  std::vector<ModelStatement> out;
  size_t i = 0;
  int line = 1;
  auto skipLine = [&] {
    while (i < text.size() && text[i] != '\n') ++i;
  };
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (text[i] != '*' || (i + 1 < text.size() && text[i + 1] == '%')) {
      // Stops on the line end without consuming it, so that the branch above counts the line.
      skipLine();
      continue;
    }
    ModelStatement s;
    s.line = line;
    ++i;
    while (i < text.size() && KeywordByte(text[i])) s.keyword += text[i++];
    auto blanks = [&] {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    blanks();
    if (i < text.size() && text[i] != ':' && text[i] != '\n' && text[i] != '\r') {
      while (i < text.size() && OptionByte(text[i])) s.word1 += text[i++];
      blanks();
      if (i < text.size() && text[i] != ':' && text[i] != '\n' && text[i] != '\r') {
        while (i < text.size() && OptionByte(text[i])) s.word2 += text[i++];
        blanks();
      }
    }
    if (i < text.size() && text[i] == ':') {
      ++i;
      blanks();
      bool quoted = false;
      int depth = 0;
      while (i < text.size()) {
        char c = text[i];
        if (!quoted && depth == 0 && (c == '\n' || c == '\r')) break;
        // A value can span lines; counting them here keeps the line numbers of later statements
        // right.
        if (c == '\n') ++line;
        // An escaped byte is stored together with its '%', so the inner quote of "a%"b" does not
        // end the text and DecodeQuoted still finds the escape.
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '(' || c == '{')) ++depth;
        else if (!quoted && (c == ')' || c == '}')) --depth;
        else if (quoted && c == '%' && i + 1 < text.size()) s.value += text[i++];
        s.value += text[i++];
      }
    }
    out.push_back(s);
    skipLine();
  }
  return out;
}

}  // namespace

// "A<1B 45>%"" decodes to A, byte 27 (1 * 16 + 11), E and a quote; the blank between the hex pairs
// is skipped. *end is set just past the closing quote, or to the value's size when there is none.
std::string DecodeQuoted(const std::string &value, size_t *end) {
  std::string out;
  size_t i = value.find('"');
  if (i == std::string::npos) {
    if (end) *end = value.size();
    return out;
  }
  ++i;
  bool hex = false;
  int half = -1;
  for (; i < value.size() && value[i] != '"'; ++i) {
    char c = value[i];
    if (c == '\n' || c == '\r') continue;
    if (hex) {
      if (c == '>') {
        hex = false;
        continue;
      }
      if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
      int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
      if (half < 0) {
        half = v;
      } else {
        out += char(half * 16 + v);
        half = -1;
      }
      continue;
    }
    if (c == '<') {
      hex = true;
      continue;
    }
    if (c == '%' && i + 1 < value.size()) c = value[++i];
    out += c;
  }
  if (end) *end = i < value.size() ? i + 1 : value.size();
  return out;
}

// end lies past the closing quote or at the end of the value, so rest shrinks on each pass. An
// empty pair of quotes yields an empty string, which keeps the texts after it at their index.
std::vector<std::string> AllQuoted(const std::string &value) {
  std::vector<std::string> out;
  std::string rest = value;
  while (rest.find('"') != std::string::npos) {
    size_t end = 0;
    out.push_back(DecodeQuoted(rest, &end));
    rest = rest.substr(end);
  }
  return out;
}

std::vector<std::string> Identifiers(const std::string &value) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : value) {
    if (c == '"') quoted = !quoted;
    if (!quoted && KeywordByte(c)) {
      cur += c;
      continue;
    }
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  }
  if (!cur.empty()) out.push_back(cur);
  std::vector<std::string> names;
  for (const std::string &t : out) {
    // A token of digits alone is a number and is dropped; one letter, as in "2UP", is enough to
    // keep it.
    bool digits = true;
    for (char c : t) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) names.push_back(t);
  }
  return names;
}

ModelFileText ReadModelFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ModelFileText();
  std::stringstream ss;
  ss << in.rdbuf();
  return ReadModelText(ss.str());
}

ModelFileText ReadModelText(const std::string &text) {
  ModelFileText file;
  file.statements = Split(text);
  file.loaded = true;
  // Points into file.keywords, where push_back may move the elements. It is therefore taken anew
  // from back() after each push.
  ModelKeyword *open = nullptr;
  for (const ModelStatement &s : file.statements) {
    if (s.keyword == "OpenUI") {
      file.keywords.push_back({});
      open = &file.keywords.back();
      open->control = s.word1.substr(s.word1.rfind('*') + 1);
      open->type = s.value.substr(0, s.value.find_first_of(" |"));
      continue;
    }
    // While a block is open it takes all statements up to CloseUI, so a Judge inside one would
    // land in its body and not in the judge table.
    if (open) {
      if (s.keyword == "CloseUI") {
        open = nullptr;
      } else if (s.keyword == open->control) {
        std::string cmd = DecodeQuoted(s.value);
        if (s.word1 == "True") open->trueCommand = cmd;
        else if (s.word1 == "False") open->falseCommand = cmd;
        else open->options.push_back({s.word1, cmd});
      } else if (s.keyword == "Default" + open->control) {
        open->defaultValue = s.value.substr(0, s.value.find(' '));
      } else if (s.keyword == "OptionCommand") {
        std::vector<std::string> q = AllQuoted(s.value);
        if (!q.empty()) open->prefix = q[0];
        if (q.size() > 1) open->suffix = q[1];
      } else {
        open->body.push_back(s);
      }
      continue;
    }
    if (s.keyword == "Judge") {
      std::string name = s.word1.substr(s.word1.find('=') + 1);
      // A repeated name overwrites the expression but is listed again in judgeOrder, which lets a
      // test notice the repetition.
      file.judges[name] = s.value;
      file.judgeOrder.push_back(name);
    }
  }
  return file;
}

// "{A B}{C D}" gives A, B, C, D. The grouping is lost, so callers rebuild records from a fixed
// number of words.
std::vector<std::string> RuleTokens(const std::string &value) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : value) {
    if (c == '{' || c == '}' || std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The result points into file and is valid as long as file lives unchanged.
const ModelKeyword *FindKeyword(const ModelFileText &file, const std::string &control) {
  for (const ModelKeyword &k : file.keywords)
    if (k.control == control) return &k;
  return nullptr;
}

}  // namespace vorntest
