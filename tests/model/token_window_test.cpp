// The token window: a rule's value read ahead must give the tokens the
// tokenizer gives one at a time, in the same order, through window ends and
// past the end of the value, and show each to its reader once, before it is
// taken.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/md_token_window.h"

namespace {

struct Token {
  int kind;
  std::string text;
  uint32_t keyLength, keyHash;  // identifiers only
  bool operator==(const Token &) const = default;
};

Token Made(int kind, const char *text, const MdNameKey &key) {
  return kind == MD_TOKEN_IDENT ? Token{kind, text, key.length, key.hash} : Token{kind, text, 0, 0};
}

// A value of `words` words, each a bracket, name, operator or number.
std::string Value(int words) {
  std::string value = "{ ";
  for (int i = 0; i < words; ++i) {
    const char *pieces[] = {"(", "GenK", "==", "17", ")", "||", "Name_O"};
    value += pieces[i % 7];
    if (i % 7 == 1 || i % 7 == 6) value += std::to_string(i);
    value += i % 3 == 0 ? " " : "\t";
  }
  return value + "}";
}

TEST(TokenWindowTest, ReadsTheTokensTheTokenizerReads) {
  // Around one and two windows (with the end token), an empty value, a
  // stray byte, a word longer than a token.
  std::vector<std::string> values = {"", "   ", "a", "{ x ; y }", "((a==b) && !c)", std::string(300, 'w') + " v"};
  for (int words : {MdTokenWindow::kTokens - 4, MdTokenWindow::kTokens - 3, MdTokenWindow::kTokens - 2,
                    2 * MdTokenWindow::kTokens - 2, 2 * MdTokenWindow::kTokens - 1, 100})
    values.push_back(Value(words));
  // Each read by the window byte by byte, and sixteen bytes at a time where
  // the text's memory reaches.
  std::vector<std::pair<std::string, bool>> cases;
  for (const std::string &value : values)
    for (const bool inBlocks : {false, true}) cases.emplace_back(value, inBlocks);
  for (const auto &[value, inBlocks] : cases) {
    std::string one = value, ahead = value;
    MdExprSource bySelf{one.data(), 0};
    std::vector<Token> expected;
    for (int extra = 0; extra < 3;) {
      char token[kMdTokenSize];
      MdNameKey key{};
      const int kind = MdExprToken(&bySelf, token, &key);
      expected.push_back(Made(kind, token, key));
      if (kind == MD_TOKEN_OTHER && token[0] == 0) ++extra;  // the end reads as the end again
    }

    MdExprSource source{ahead.data(), 0, inBlocks ? ahead.data() + ahead.size() + 1 : nullptr};
    MdTokenWindow window(&source);
    std::vector<Token> shown, taken;
    auto see = [&](int kind, const char *text, const MdNameKey &key) { shown.push_back(Made(kind, text, key)); };
    for (size_t i = 0; i < expected.size(); ++i) {
      const char *token = nullptr;
      const MdNameKey *key = nullptr;
      const int kind = MdTokenNext(&window, see, &token, &key);
      taken.push_back(Made(kind, token, *key));
      // Shown before it is taken, and once: what was shown begins with
      // what was taken.
      ASSERT_GE(shown.size(), taken.size()) << value;
      EXPECT_EQ(taken.back(), shown[taken.size() - 1]) << value << " token " << i;
    }
    EXPECT_EQ(taken, expected) << value;
    // Nothing is read past the first end in one window.
    EXPECT_EQ(source.position, bySelf.position) << value;
  }
}

}  // namespace
