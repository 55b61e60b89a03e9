// Values and lines the job header generates itself, and the shipped
// command groups composed on a default context.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "header_keyword.h"
#include "job/job_header.h"
#include "model/chapter_table.h"
#include "model/model_image.h"
#include "model_context_fixture.h"
#include "plat/codepage.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "record_buffer.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"
#include "settings/names.h"

namespace {

using Keyword = grtest::HeaderKeyword;

std::string Ansi(LPCWSTR text) { return plat::WideToAnsi(WStringView(text)); }

class HeaderValuesTest : public vorntest::ModelContextTest {
 protected:
  void TearDown() override {
    // The local time is set for the whole machine model, so a time fixed by one test is cleared
    // before the next.
    plat::MachineSetLocalTime(std::nullopt);
    ModelContextTest::TearDown();
  }
  // Both passes of one writer; they must agree.
  template <class F>
  std::string Both(F write) {
    // The first pass has no buffer and only counts. The second gets exactly the counted size as
    // its limit, so a writer that produces more in the second pass than it counted shows up as a
    // changed position or a spoilt output.
    GrHeaderOut count{0, nullptr, 0, false};
    write(&count);
    std::vector<char> buffer(size_t(count.position) + 4);
    GrHeaderOut out{0, buffer.data(), count.position, false};
    write(&out);
    EXPECT_EQ(out.position, count.position);
    EXPECT_FALSE(out.spoilt);
    return std::string(buffer.data(), size_t(out.position));
  }
  std::string Special(WORD item, ULONG_PTR value, const Keyword &keyword) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item);
    EXPECT_NE(d, nullptr);
    // The expected 1 holds for items that write nothing as well; an empty text is a result of its
    // own and not a sign that the item was passed over.
    return Both([&](GrHeaderOut *out) { EXPECT_EQ(GrHeaderSpecialItem(context, d, value, &keyword.k, out), 1); });
  }
  void Set(WORD item, ULONG_PTR value) { ItemSetValue(context, item, value); }
  // Copies a table into a global block, adds it to the context and returns the number that a font
  // list item stores. The test does not free the block after the add.
  DWORD AddFontList(const void *bytes, size_t size) {
    void *block = GlobalAlloc(GPTR, size);
    std::memcpy(block, bytes, size);
    return ContextFontListAdd(context, block);
  }
};

TEST_F(HeaderValuesTest, ScaledLengthsAndShiftSigns) {
  // With item 38 at 600 and a scale of 1 to 1, a length comes out halved: 10 gives 5, and 2400
  // gives 1200.
  Set(38, 600);
  Keyword one;
  one.Scale(1, 1);
  struct Case {
    WORD item;
    DWORD shiftDir;
    const char *text;
  } cases[] = {
      {98, 0, "<5>"},  {99, 4, "<5>"},  {96, 4, "<-5>"}, {96, 2, "<-5>"}, {96, 3, "<5>"},
      {97, 3, "<-5>"}, {97, 4, "<-5>"}, {97, 2, "<5>"},  {96, 1, "<5>"},
  };
  for (const Case &c : cases) {
    // Item 95 holds the direction that decides the sign. Item 96 turns negative for 2 and 4, item
    // 97 for 3 and 4, so 4 negates both. Items 98 and 99 keep their sign in the directions tried
    // here.
    Set(95, c.shiftDir);
    EXPECT_EQ(Special(c.item, 10, one), c.text) << c.item << " dir " << c.shiftDir;
  }
  Keyword zero;
  zero.Scale(0, 0);
  Set(95, 0);
  EXPECT_EQ(Special(98, 2400, zero), "<1200>") << "a scale of 0 counts as 1";
  Keyword none;
  // Without a scale the item writes nothing at all, not even the keyword's prefix and suffix.
  EXPECT_EQ(Special(98, 10, none), "") << "no numeric record";
}

TEST_F(HeaderValuesTest, DateTimeAndDriverName) {
  // The third field is the day of the week, so 7 is the day and 9, 5 and 4 are the time; each must
  // come out padded to two digits.
  plat::MachineSetLocalTime(SYSTEMTIME{2026, 3, 0, 7, 9, 5, 4, 0});
  Keyword time;
  // The date travels in a complete line of its own ahead of the keyword's prefix; only the quoted
  // time stands between prefix and suffix.
  EXPECT_EQ(Special(210, 0, time), "@PJL SET DATE = \"2026/03/07\" \r\n<\"09:05:04\">");
  const std::string driver = Ansi(GetDriverNameCached(context));
  const std::string printer = Ansi(GetPrinterNameCached(context));
  // Empty names would let the comparison below pass without showing that any name was written.
  ASSERT_FALSE(driver.empty());
  ASSERT_FALSE(printer.empty());
  Keyword name;
  // The same pattern as the date and time: the driver's name gets its own line first, and the
  // printer's name goes between prefix and suffix.
  EXPECT_EQ(Special(1, 0, name), "@PJL SET VORNDRIVERNAME = \"" + driver + "\" \r\n<\"" + printer + "\">");
}

TEST_F(HeaderValuesTest, PathsAndFileNames) {
  Keyword k;
  EXPECT_EQ(Special(717, 0, k), "<" + Ansi(GetDriverIniPath(context)) + ">");
  EXPECT_EQ(Special(1292, 0, k), "<" + Ansi(GetDriverDirectory(context)) + ">");
  EXPECT_EQ(Special(1493, 0, k), "<" + Ansi(GetDriverDirectory(context)) + ">");
  // This has to run before the loop below, which stores a LogFileName on the printer.
  EXPECT_EQ(Special(1012, 0, k), "") << "no LogFileName";
  struct Case {
    const char16_t *log;
    const char *logText, *driverText;
  } cases[] = {{u"JOB.LOG", "<JOB.LOG>", "<JOB.DLL>"}, {u"LOG", "<LOG>", "<LOG>"}, {u"A\"B\r.LOG", "<A'B.LOG>", "<A'B.DLL>"}};
  // The driver file's name is made from the log file's name by putting .DLL in place of .LOG, and
  // a name without a dot stays as it is. In both names a double quote becomes an apostrophe, as it
  // would end the quoted PJL value, and a carriage return is dropped.
  for (const Case &c : cases) {
    WString value(c.log);
    // The size is in bytes and includes the terminator: JOB.LOG has seven characters, so it is (7
    // + 1) * 2 = 16.
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"LogFileName"), 1,
                              reinterpret_cast<LPBYTE>(value.data()), DWORD((value.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Special(1012, 0, k), c.logText);
    EXPECT_EQ(Special(1013, 0, k), c.driverText);
  }
}

TEST_F(HeaderValuesTest, PageFormTextComesFromTheLanguageLibrary) {
  Keyword k;
  // The three options cover the order of choice: 731 has a text, which wins over its command P1;
  // 730 has only a command; 732 has neither and writes nothing.
  k.Option(730, "1").Option(731, "P1").Option(732, nullptr);
  EXPECT_EQ(Special(111, 731, k), "<Page %d>");
  EXPECT_EQ(Special(111, 730, k), "<1>") << "an option without a text row sends its command";
  EXPECT_EQ(Special(111, 732, k), "") << "an option without command";
  EXPECT_EQ(Special(111, 999, k), "") << "no such option";
  // The process-wide rows are not written by the header.
  for (const GraphicsStringRow *row = GrPageFormTextTable(); row->OptionId; ++row) EXPECT_EQ(row->Text[0], 0);
}

TEST_F(HeaderValuesTest, ChapterLines) {
  const ItemRuntimeDescriptor *trayItem = ItemFindDescriptor(context, ITEM_CHAPTER_TRAY);
  ASSERT_NE(trayItem, nullptr);
  // Chapter entries hold the tray item's value and not the option id, so both ids are converted
  // first.
  const auto tray1 = int16_t(ItemValueFromOptionId(context, trayItem, 13260));
  const auto tray2 = int16_t(ItemValueFromOptionId(context, trayItem, 13624));
  Set(ITEM_CHAPTER_MAX, 10);
  Set(ITEM_CHAPTER_TRAY_MAX, 4);
  Set(ITEM_CHAPTER_NUM, 4);
  Set(58, 1);
  // The entries are filled in place in the context's own table, which is where the header reads
  // them. ITEM_CHAPTER_NUM says how many of them count.
  ChapterEntry *table = ChapterTableGet(context);
  ASSERT_NE(table, nullptr);
  table[0] = {3, tray1, CHAPTER_KIND_COPY, CHAPTER_PRINT_OFF, {}};
  table[1] = {5, tray1, CHAPTER_KIND_BREAK, CHAPTER_PRINT_OFF, {}};
  table[2] = {7, tray1, CHAPTER_KIND_RANGE, CHAPTER_PRINT_ON, u"7-12"};
  table[3] = {9, tray2, CHAPTER_KIND_COPY, CHAPTER_PRINT_DUPLEX, {}};
  Keyword k;
  k.OnOff("ON", "OFF");
  // The trays come first, each listed once although three entries use the first one. The entries
  // follow, numbered by their place in the table, and refer to a tray by its number in that list.
  // A break has no tray line, a copy that is not printed is called BLANK, and the range 7-12 is
  // split into a start and an end.
  EXPECT_EQ(Special(69, 1, k),
            "<ON>"
            "@PJL SET CHAPTERPRINTTRAY1 = TRAY1 \r\n"
            "@PJL SET CHAPTERPRINTDUPLEX1 = ON \r\n"
            "@PJL SET CHAPTERPRINTTRAY2 = TRAY2 \r\n"
            "@PJL SET CHAPTERPRINTDUPLEX2 = OFF \r\n"
            "@PJL SET CHAPTERPAGENUMBER1 = 3 \r\n"
            "@PJL SET CHAPTERPAGE1 = BLANK \r\n"
            "@PJL SET CHAPTERPAGETRAY1 = CHAPTERPRINTTRAY1 \r\n"
            "@PJL SET CHAPTERPAGENUMBER2 = 5 \r\n"
            "@PJL SET CHAPTERPAGE2 = BREAK \r\n"
            "@PJL SET CHAPTERPAGESTART3 = 7 \r\n"
            "@PJL SET CHAPTERPAGEEND3 = 12 \r\n"
            "@PJL SET CHAPTERPAGETRAY3 = CHAPTERPRINTTRAY1 \r\n"
            "@PJL SET CHAPTERPAGENUMBER4 = 9 \r\n"
            "@PJL SET CHAPTERPAGE4 = COPY \r\n"
            "@PJL SET CHAPTERPAGETRAY4 = CHAPTERPRINTTRAY2 \r\n");
  // At most wdmChapterTrayMax trays are listed; an unlisted tray is L + 1.
  Set(ITEM_CHAPTER_TRAY_MAX, 1);
  const std::string one = Special(69, 1, k);
  EXPECT_EQ(one.find("CHAPTERPRINTTRAY2 ="), std::string::npos);
  // One tray is listed now, so the fourth entry's tray becomes 1 + 1 = 2.
  EXPECT_NE(one.find("CHAPTERPAGETRAY4 = CHAPTERPRINTTRAY2 \r\n"), std::string::npos);
  EXPECT_EQ(Special(69, 0, k), "<OFF>") << "off: only the off text";
  Set(ITEM_CHAPTER_TRAY_MAX, 0);
  // With no trays allowed, or with no entries as below, the on text remains but no chapter line
  // follows it.
  EXPECT_EQ(Special(69, 1, k), "<ON>");
  Set(ITEM_CHAPTER_TRAY_MAX, 4);
  Set(ITEM_CHAPTER_NUM, 0);
  EXPECT_EQ(Special(69, 1, k), "<ON>");
}

TEST_F(HeaderValuesTest, DeviceFontAndSubstitutionLines) {
  struct DeviceFont {
    uint16_t id, pad;
    char16_t name[32];
  };
  // The list is read as raw bytes, so the record must have no hidden padding: 2 + 2 + 32 * 2 = 68.
  static_assert(sizeof(DeviceFont) == 68);
  DeviceFont fonts[3] = {{1, 0, u"Courier"}, {0xFFFF, 0, u"Gone"}, {3, 0, u"Ti\"mes"}};
  // An id of 0xFFFF marks an entry to leave out, so Gone never appears in the expected lines, and
  // the quote in the third name becomes an apostrophe.
  Set(10007, AddFontList(fonts, sizeof fonts));
  struct Case {
    int count;
    const char *text;
  } cases[] = {
      {3, "@PJL SET DEVFONTID = \"1+Courier/3+Ti'mes\" \r\n"},
      {9, "@PJL SET DEVFONTID = \"1+Courier/3+Ti'mes\" \r\n"},  // the count says more than the table holds
      {1, "@PJL SET DEVFONTID = \"1+Courier\" \r\n"},
      {0, ""},
      {-2, ""},
  };
  for (const Case &c : cases) {
    // The item stores a WORD, so -2 goes in as 0xFFFE. It must be read back as a negative count
    // and write nothing, not as 65534 fonts.
    Set(10006, WORD(c.count));
    EXPECT_EQ(Both([&](GrHeaderOut *out) { GrHeaderDevFontIds(context, out); }), c.text) << c.count;
  }
  DeviceFont empty[2] = {{0xFFFF, 0, u"A"}, {0xFFFF, 0, u"B"}};
  Set(10007, AddFontList(empty, sizeof empty));
  Set(10006, 2);
  // A positive count with no usable font still writes the line, with an empty value, whereas a
  // count of 0 writes no line.
  EXPECT_EQ(Both([&](GrHeaderOut *out) { GrHeaderDevFontIds(context, out); }), "@PJL SET DEVFONTID = \"\" \r\n");

  struct Row {
    char16_t first[32], second[32];
  };
  Row rows[2] = {{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Times"}};
  Set(10005, AddFontList(rows, sizeof rows));
  // The count claims five rows, but the block holds two, and only those two may be read.
  Set(10004, 5);
  Keyword k;
  k.Option(1, "BITMAP").Option(3, "SUBDEV", 4);
  // The value picks the keyword's option, and that option's pair count decides whether the table
  // is sent: option 3 has 4, option 1 has none.
  auto sub = [&](ULONG_PTR value) {
    return Both([&](GrHeaderOut *out) { GrHeaderSubFontTable(context, value, &k.k, out); });
  };
  EXPECT_EQ(sub(3), "@PJL SET SUBFONTTABLE = \"Arial+Helvetica/Times New Roman+Times\" \r\n");
  EXPECT_EQ(sub(1), "") << "an option without substitution pairs";
  Set(10004, 0);
  EXPECT_EQ(sub(3), "");
}

TEST_F(HeaderValuesTest, ShippedGroupsComposeOnADefaultContext) {
  struct Group {
    const char *name;
    GrHeaderComposer compose;
    GrHeaderWriter write;
  } groups[] = {{"JobStart", GrHeaderJobStart, GrHeaderJobStartInto},
                {"PageStart", GrHeaderPageStart, GrHeaderPageStartInto},
                {"PageEnd", GrHeaderPageEnd, GrHeaderPageEndInto}};
  std::string jobStart;
  for (const Group &g : groups) {
    SCOPED_TRACE(g.name);
    int length = -1;
    // A call without a buffer returns 1 and reports the length needed; the second call, with that
    // much room, returns 0.
    ASSERT_EQ(g.compose(context, 0, nullptr, &length), 1) << "every node resolves";
    std::vector<char> buffer(size_t(length) + 4);
    int written = -1;
    ASSERT_EQ(g.compose(context, length, buffer.data(), &written), 0);
    EXPECT_EQ(written, length);
    const std::string text(buffer.data(), size_t(length));
    // The text goes to the printer as it stands, so only printable ASCII, line ends and the escape
    // character may appear.
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || c == 0x1B || (c >= 0x20 && c < 0x7F)) << int(c);
    if (std::string(g.name) == "JobStart") jobStart = text;
    // One pass gives the same text, and counts a text too long for its
    // buffer whole.
    std::vector<char> once(size_t(length) + 4);
    ASSERT_EQ(g.write(context, once.data(), length, &written), 0);
    ASSERT_EQ(written, length);
    // JobStart carries the time of day and this test fixes no clock, so two passes may differ in
    // text; only their lengths are compared.
    if (std::string(g.name) != "JobStart") { EXPECT_EQ(std::string(once.data(), size_t(length)), text); }
    // An empty group has no shorter buffer to try, as length - 1 would be -1.
    if (length > 0) {
      EXPECT_EQ(g.write(context, once.data(), length - 1, &written), 1);
      EXPECT_EQ(written, length);
    }
  }
  // A search from the back limited to position 0 matches only at the very start, so the job must
  // open with the escape sequence and then the date.
  EXPECT_EQ(jobStart.rfind("\x1B%-12345X@PJL\r\n@PJL SET DATE = \"", 0), 0u) << jobStart;
  EXPECT_NE(jobStart.find("@PJL SET VORNDRIVERNAME = \""), std::string::npos);
  EXPECT_NE(jobStart.find("@PJL SET PRINTERNAME = \""), std::string::npos);
  const std::string end = "@PJL ENTER LANGUAGE = VORN\r\n";
  EXPECT_EQ(jobStart.substr(jobStart.size() - end.size()), end);
}

}  // namespace

namespace {

class HeaderKindsTest : public vorntest::ModelContextTest {
 protected:
  // The variant is chosen in the constructor because gtest runs SetUp after it.
  HeaderKindsTest() { variant = "header_kinds"; }
};

TEST_F(HeaderKindsTest, GeneratedPathsNamesAndPageFormInTheJobStart) {
  WString log(u"JOB.LOG");
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"LogFileName"), 1, reinterpret_cast<LPBYTE>(log.data()),
                            DWORD((log.size() + 1) * 2)),
            DWORD(ERROR_SUCCESS));
  ItemSetValue(context, 111, 1);  // the page form of option 731
  int length = 0;
  ASSERT_EQ(GrHeaderJobStart(context, 0, nullptr, &length), 1);
  std::vector<char> buffer(size_t(length) + 4);
  ASSERT_EQ(GrHeaderJobStart(context, length, buffer.data(), &length), 0);
  const std::string text(buffer.data(), size_t(length));
  // Only the end of the text is compared, as it holds the generated lines in their order up to the
  // language switch, while the start carries the changing date and time.
  const std::string lines = "@PJL SET INIFILE = \"" + Ansi(GetDriverIniPath(context)) +
                            "\"\r\n"
                            "@PJL SET LOGFILE = \"JOB.LOG\"\r\n"
                            "@PJL SET DRIVERFILE = \"JOB.DLL\"\r\n"
                            "@PJL SET DRIVERDIR = \"" +
                            Ansi(GetDriverDirectory(context)) +
                            "\"\r\n"
                            "@PJL SET PAGEFORM = \"Page %d\"\r\n"
                            "@PJL ENTER LANGUAGE = VORN\r\n";
  // Without this check a shorter text would make the unsigned difference below wrap, and substr
  // would throw instead of giving a readable failure.
  ASSERT_GE(text.size(), lines.size());
  EXPECT_EQ(text.substr(text.size() - lines.size()), lines);
}

}  // namespace
