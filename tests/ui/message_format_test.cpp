// Message texts completed from the values given: placeholders the values
// cannot fill stay text, nothing is read that was not given and nothing is
// written past the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/message_format.h"

namespace {

struct Case {
  const char16_t *text;
  const char16_t *string;          // the string value, or null
  std::vector<LONG> numbers;       // the number values
  const char16_t *expected;
};

std::u16string Format(const char16_t *text, const char16_t *string, const std::vector<LONG> &numbers,
                      size_t capacity = 1025) {
  std::vector<char16_t> out(capacity + 1, u'#');
  UiFormatArgs args;
  args.text = string;
  args.numbers = numbers.empty() ? nullptr : numbers.data();
  args.numberCount = UINT(numbers.size());
  const size_t length = UiFormatText(text, args, out.data(), capacity);
  EXPECT_EQ(out[capacity], u'#') << "written past the buffer";
  EXPECT_EQ(out[length], 0);
  return std::u16string(out.data(), length);
}

TEST(MessageFormatTest, FillsOnlyWhatTheValuesAllow) {
  const Case cases[] = {
      // One string, once.
      {u"Length (%s - %s mm)", u"10", {}, u"Length (10 - %s mm)"},
      {u"File %ls is %ws", u"a.rst", {}, u"File a.rst is %ws"},
      {u"[%8s][%-4s][%.3s]", u"ab", {}, u"[      ab][%-4s][%.3s]"},
      // A number placeholder when a string was given, and the other way round.
      {u"Page %d", u"x", {}, u"Page %d"},
      {u"Name %s", nullptr, {7}, u"Name %s"},
      // Numbers in order, with flags, width, precision and size.
      {u"Page %d of %d", nullptr, {3, 7}, u"Page 3 of 7"},
      {u"%5d|%-3u|%x|%04X|%.3d|%+i", nullptr, {42, 7, 255, 171, 5, 9}, u"   42|7  |ff|00AB|005|+9"},
      {u"%u %hu %hd %ld %lld", nullptr, {-1, 0x12345, 0xFFFF, -2, 3}, u"4294967295 9029 -1 -2 3"},
      {u"%#x %#o %#d", nullptr, {255, 8, 4}, u"0xff 010 4"},
      // More placeholders than values, and placeholders nobody fills.
      {u"%d %d %d", nullptr, {1}, u"1 %d %d"},
      {u"%n%p%c%f%*d", nullptr, {1, 2}, u"%n%p%c%f%*d"},
      {u"Zoom (%): ", nullptr, {50}, u"Zoom (%): "},
      {u"100%% %d%", nullptr, {5}, u"100% 5%"},
      {u"%999999d|%1d", nullptr, {5, 6}, u"%999999d|5"},
      {u"end %", u"s", {}, u"end %"},
      {u"%l", nullptr, {1}, u"%l"},
      {u"%lls %ws", u"t", {}, u"%lls t"},
  };
  for (const Case &c : cases) EXPECT_EQ(Format(c.text, c.string, c.numbers), c.expected) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(MessageFormatTest, UsesAtMostEightNumbers) {
  const std::vector<LONG> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Format(u"%d%d%d%d%d%d%d%d%d", nullptr, nine), u"12345678%d");
}

TEST(MessageFormatTest, StopsAtTheBuffersEnd) {
  // {capacity, expected}: the terminator always fits, the text is cut.
  const std::pair<size_t, const char16_t *> cases[] = {
      {1, u""}, {2, u"P"}, {7, u"Page 1"}, {8, u"Page 12"}, {9, u"Page 123"}};
  for (const auto &[capacity, expected] : cases) EXPECT_EQ(Format(u"Page %d", nullptr, {12345}, capacity), expected) << capacity;
  // A wide field is cut as well.
  EXPECT_EQ(Format(u"%500d", nullptr, {1}, 10).size(), 9u);
  EXPECT_EQ(Format(u"%500s", u"x", {}, 4), u"   ");
  char16_t untouched = u'#';
  EXPECT_EQ(UiFormatText(u"x", UiFormatArgs{}, &untouched, 0), 0u);
  EXPECT_EQ(untouched, u'#');
  EXPECT_EQ(UiFormatText(u"x", UiFormatArgs{}, nullptr, 5), 0u);
  EXPECT_EQ(Format(nullptr, u"x", {1}), u"");
}

}  // namespace
