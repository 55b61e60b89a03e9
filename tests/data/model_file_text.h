// A plain reader of the shipped driver data file for the tests: statements
// with their keyword, words and value, the OpenUI blocks with their options,
// and the names that the rule statements use. It follows the file's grammar
// closely enough to check the vocabulary; the compiler itself is tested
// against the same file separately.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorntest {

struct ModelStatement {
  std::string keyword;
  std::string word1;
  std::string word2;
  std::string value;
  int line = 0;
};

struct ModelOption {
  std::string name;
  std::string command;  // decoded quoted text
};

struct ModelKeyword {
  std::string control;  // named control without the "*"
  std::string type;     // PickOne, PickPage, Boolean ...
  std::string defaultValue;
  std::string prefix, suffix;  // OptionCommand texts
  std::vector<ModelOption> options;
  std::string trueCommand, falseCommand;
  std::vector<ModelStatement> body;  // PageValue, NumericValue ... inside the block
};

struct ModelFileText {
  bool loaded = false;
  std::vector<ModelStatement> statements;
  std::vector<ModelKeyword> keywords;
  std::map<std::string, std::string> judges;  // name -> expression
  std::vector<std::string> judgeOrder;
};

// Path of the shipped data file in the source tree.
std::string ModelDataFilePath();
std::string ModelSourcePath(const std::string &relative);
// The sections and keys of an INI of the source tree ("data/KT5AE172.ini"),
// comments left out; a line without '=' fails the calling test.
std::map<std::string, std::map<std::string, std::string>> ReadSourceIni(const std::string &relative);

ModelFileText ReadModelFile(const std::string &path);
// The same for a data file's text in memory.
ModelFileText ReadModelText(const std::string &text);

// Quoted text of a value, decoded: <..> hexadecimal, "%" makes the next byte literal.
std::string DecodeQuoted(const std::string &value, size_t *end = nullptr);
// All quoted texts of a value, decoded, in order.
std::vector<std::string> AllQuoted(const std::string &value);
// Identifier tokens of a condition or rule value (runs of letters, digits and _ / @).
std::vector<std::string> Identifiers(const std::string &value);

// Words of a rule value, split at blanks and braces.
std::vector<std::string> RuleTokens(const std::string &value);

const ModelKeyword *FindKeyword(const ModelFileText &file, const std::string &control);

}  // namespace vorntest
