// Reading scenes: statements, comments, errors by line, and the conversion
// of points into device pixels.
#include <gtest/gtest.h>

#include "netpbm.h"
#include "scene.h"

namespace {

TEST(SceneParseTest, StatementsAndComments) {
  Scene scene;
  SceneError error;
  ASSERT_TRUE(SceneParse("# two pages\n"
                         "document \"Report # \\\"Q3\\\"\"   # its name\n"
                         "\n"
                         "set dmCopies=2\r\n"
                         "  set qdmFuncSelectDuplex = 1\n"
                         "page\n"
                         "page # the second\n",
                         &scene, &error))
      << error.line << " " << error.message;
  // Inside the quotes a # belongs to the name and a backslash before a quote gives a plain quote.
  // The # after the closing quote starts a comment.
  EXPECT_EQ(scene.document, "Report # \"Q3\"");
  ASSERT_EQ(scene.settings.size(), 2u);
  EXPECT_EQ(scene.settings[0].key, "dmCopies");
  // This statement's line ends in a carriage return and a newline, and the carriage return must
  // not end up in the value.
  EXPECT_EQ(scene.settings[0].value, "2");
  EXPECT_EQ(scene.settings[1].key, "qdmFuncSelectDuplex");
  EXPECT_EQ(scene.settings[1].line, 5);
  ASSERT_EQ(scene.pages.size(), 2u);
  EXPECT_EQ(scene.pages[1].line, 7);
}

TEST(SceneParseTest, ErrorsNameTheirLine) {
  struct Case {
    const char *text;
    // The line of the faulty statement, or 0 where the fault lies in the scene as a whole, as when
    // it has no page.
    int line;
    const char *message;
  } cases[] = {
      {"page\nbox 1 2\n", 2, "unknown statement \"box\""},
      {"document Report\npage\n", 1, "document wants a quoted name"},
      {"document \"A\"\ndocument \"B\"\npage\n", 2, "the document is named twice"},
      {"document \"A\" x\npage\n", 1, "unexpected text after the document's name"},
      {"page\ndocument \"A\"\n", 2, "the document is named after its first page"},
      {"set dmCopies\npage\n", 1, "set wants KEY=VALUE"},
      {"set dm-Copies=2\npage\n", 1, "not a setting's key: \"dm-Copies\""},
      {"set dmCopies=\npage\n", 1, "set dmCopies wants a value"},
      {"page 2\n", 1, "page takes nothing after it"},
      {"# nothing\n", 0, "the scene has no page"},
      {"document \"open\npage\n", 1, "document wants a quoted name"},
      {"image 0 0 10 10 a.pgm\npage\n", 1, "an image before the first page"},
      {"page\nimage 0 0 10 a.pgm\n", 2, "image wants X Y W H FILE"},
      {"page\nimage 0 0 10 10\n", 2, "image wants X Y W H FILE"},
      {"page\nimage 0 0 1e9 10 a.pgm\n", 2, "image wants X Y W H FILE"},
      {"page\nimage 0 0 10 10 a b.pgm\n", 2, "image wants X Y W H FILE"},
      {"page\nimage 0 0 10 10 \"a.pgm\" x\n", 2, "image wants X Y W H FILE"},
  };
  for (const Case &c : cases) {
    SceneError error;
    // A null scene asks for the check alone; the error is filled in all the same. A number that is
    // too large, such as the width 1e9, gets the same usage message as a missing one.
    EXPECT_FALSE(SceneParse(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
  // The line is put between file and message, and left out when it is 0.
  EXPECT_EQ(SceneErrorText("a.scene", {3, "bad"}), "a.scene:3: bad");
  EXPECT_EQ(SceneErrorText("a.scene", {0, "bad"}), "a.scene: bad");
}

TEST(SceneParseTest, ImagesBelongToTheirPage) {
  Scene scene;
  SceneError error;
  ASSERT_TRUE(SceneParse("page\nimage 72 36.5 -100 50 photo.ppm\npage\n"
                         "image 0 0 10 10 \"my pictures/a.pgm\" # quoted\n",
                         &scene, &error))
      << error.message;
  ASSERT_EQ(scene.pages.size(), 2u);
  ASSERT_EQ(scene.pages[0].images.size(), 1u);
  const SceneImage &a = scene.pages[0].images[0];
  EXPECT_EQ(a.x, 72);
  EXPECT_EQ(a.y, 36.5);
  EXPECT_EQ(a.width, -100) << "a negative width mirrors";
  EXPECT_EQ(a.file, "photo.ppm");
  EXPECT_EQ(a.line, 2);
  ASSERT_EQ(scene.pages[1].images.size(), 1u);
  // Quotes let the file name contain a space, and the comment after them is not taken for more
  // text.
  EXPECT_EQ(scene.pages[1].images[0].file, "my pictures/a.pgm");
}

// Rows are converted to the layout of a device bitmap. A set bit is black in a PBM file, so its
// bytes are inverted: F0 80 becomes 0F 7F, the unused bits of the second byte included. Colour
// pixels have their order turned round, from 10 20 30 to 30 20 10.
TEST(SceneParseTest, NetpbmFilesBecomeEngineRows) {
  struct Case {
    const char *name;
    // Built with an explicit length, so that the raw pixel bytes after the header are counted and
    // not searched for a terminator.
    std::string bytes;
    int bits;
    // Rows are padded to a multiple of 4 bytes: nine one-bit pixels need 2 bytes, three grey ones
    // 3 and one colour pixel 3, and each of these rows takes 4.
    long width, height, rowBytes;
    std::string firstRow;  // the bitmap's first row, padding included
  } cases[] = {
      {"bitmap: set bits are black", std::string("P4\n# c\n9 1\n\xF0\x80", 13), 1, 9, 1, 4,
       std::string("\x0F\x7F\0\0", 4)},
      {"grey map", std::string("P5 3 1 255\n\x01\x02\x03", 14), 8, 3, 1, 4, std::string("\x01\x02\x03\0", 4)},
      {"pixel map in blue-green-red order", std::string("P6\n1 1\n255\n\x10\x20\x30", 15), 24, 1, 1, 4,
       std::string("\x30\x20\x10\0", 4)},
  };
  for (const Case &c : cases) {
    NetpbmImage image;
    std::string why;
    ASSERT_TRUE(NetpbmRead(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(), &image, &why))
        << c.name << ": " << why;
    EXPECT_EQ(image.bits, c.bits) << c.name;
    EXPECT_EQ(image.width, c.width) << c.name;
    EXPECT_EQ(image.height, c.height) << c.name;
    EXPECT_EQ(image.rowBytes, c.rowBytes) << c.name;
    EXPECT_EQ(std::string(image.rows.begin(), image.rows.begin() + c.rowBytes), c.firstRow) << c.name;
  }
  // The size is judged before the pixels are counted: the rows with a bad size carry no pixel
  // data, yet are refused for the size and not for missing pixels. The 65535 row brings the 8
  // bytes that two-byte samples would need, so the maximum value alone is its fault. White space
  // has to follow that value, hence the refusal of "255x".
  const std::pair<std::string, const char *> refused[] = {
      {"P3 1 1 255 0 0 0", "not a binary PBM, PGM or PPM file"},
      {"P5 2 2 255\nab", "fewer pixels than the header declares"},
      {"P5 2 2 65535\nabcdefgh", "only a maximum value of 255 is read"},
      {"P6 20001 1 255\n", "a size of none or too many pixels"},
      {"P6 10000 10000 255\n", "a size of none or too many pixels"},
      {"P5 0 2 255\n", "a size of none or too many pixels"},
      {"P5 2 x 255\n", "a damaged header"},
      {"P5 1 1 255x", "a damaged header"},
  };
  for (const auto &[bytes, message] : refused) {
    std::string why;
    EXPECT_FALSE(NetpbmRead(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), nullptr, &why)) << bytes;
    EXPECT_EQ(why, message) << bytes;
  }
}

TEST(SceneParseTest, PointsBecomePixelsOfThePrintableArea) {
  // Points times resolution over 72, less the offset of the printable area: 72 points at 600 dpi
  // give 600, and an offset of 100 leaves 500.
  EXPECT_EQ(ScenePointsToDevice(72, 600, 0), 600);
  EXPECT_EQ(ScenePointsToDevice(72, 600, 100), 500);
  // 0.06 * 600 / 72 is half a pixel, which rounds up to 1.
  EXPECT_EQ(ScenePointsToDevice(0.06, 600, 0), 1) << "to the nearest pixel";
  // A place outside the printable area stays negative and is not moved to its edge.
  EXPECT_EQ(ScenePointsToDevice(0, 300, 50), -50);
  // Huge values stop at a limit that still fits in 32 bits, instead of overflowing in the
  // conversion to a whole number.
  EXPECT_EQ(ScenePointsToDevice(1e30, 600, 0), 2000000000L);
}

}  // namespace

namespace {

TEST(SceneParseTest, DrawingStatements) {
  Scene scene;
  SceneError error;
  ASSERT_TRUE(SceneParse("page\n"
                         "color 255 0 10\nmoveto 1 2\nlineto 3.5 4\ncurveto 1 2 3 4 5 6\nclosepath\nrect 0 0 10 20\n"
                         "fill\nfill winding\nstroke\nfillstroke winding\nlinewidth 0.5\ndash 3 1.5\ndash\n"
                         "cap square\njoin bevel\nmiterlimit 4\nclip\nclip rect 1 2 3 4\nnoclip\n"
                         "brush solid\nbrush hatch 5\nbrush pattern dots.pbm\n"
                         "page\nrect 1 1 1 1\n",
                         &scene, &error))
      << error.line << " " << error.message;
  ASSERT_EQ(scene.pages.size(), 2u);
  const auto &ops = scene.pages[0].ops;
  // The expected kinds stand in the order of the statements, because a page keeps its drawing in
  // file order; the indexes used below count along this list. Both fills have one kind and differ
  // only in their text.
  const SceneOpKind kinds[] = {SceneOpKind::Color,      SceneOpKind::MoveTo,     SceneOpKind::LineTo,
                               SceneOpKind::CurveTo,    SceneOpKind::ClosePath,  SceneOpKind::Rect,
                               SceneOpKind::Fill,       SceneOpKind::Fill,       SceneOpKind::Stroke,
                               SceneOpKind::FillStroke, SceneOpKind::LineWidth,  SceneOpKind::Dash,
                               SceneOpKind::Dash,       SceneOpKind::Cap,        SceneOpKind::Join,
                               SceneOpKind::MiterLimit, SceneOpKind::Clip,       SceneOpKind::ClipRect,
                               SceneOpKind::NoClip,     SceneOpKind::BrushSolid, SceneOpKind::BrushHatch,
                               SceneOpKind::BrushPattern};
  // Has to stop the test on a mismatch, since the loop and the fixed indexes below rely on the
  // count.
  ASSERT_EQ(ops.size(), std::size(kinds));
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(ops[i].kind, kinds[i]) << i;
  EXPECT_EQ(ops[2].numbers, (std::vector<double>{3.5, 4}));
  EXPECT_EQ(ops[7].text, "winding");
  // A dash without lengths is a valid statement and keeps an empty list, unlike the earlier one
  // with two lengths.
  EXPECT_TRUE(ops[12].numbers.empty());
  EXPECT_EQ(ops[13].text, "square");
  EXPECT_EQ(ops[17].numbers, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(ops[20].numbers, (std::vector<double>{5}));
  EXPECT_EQ(ops[21].text, "dots.pbm");
  EXPECT_EQ(ops[5].line, 7);
  EXPECT_EQ(scene.pages[1].ops.size(), 1u);
}

// Covers wrong counts, values out of range and unknown words. The texts "nan" and "1e9" are
// refused with the same message as "x": a coordinate has to be a finite number of moderate size.
// Seventeen dash lengths are one more than a dash may have.
TEST(SceneParseTest, DrawingStatementErrors) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"rect 1 2 3 4\npage\n", "rect before the first page"},
      {"page\ncolor 1 2\n", "color wants 3 numbers"},
      {"page\ncolor 1 2 300\n", "colors run from 0 to 255"},
      {"page\nmoveto 1 x\n", "moveto wants 2 numbers"},
      {"page\nlineto 1 nan\n", "lineto wants 2 numbers"},
      {"page\nlineto 1 1e9\n", "lineto wants 2 numbers"},
      {"page\nfill evenodd\n", "fill takes only \"winding\""},
      {"page\ncap flat\n", "cap wants butt, round or square"},
      {"page\njoin\n", "join wants miter, round or bevel"},
      {"page\nclip rect 1 2 3\n", "clip wants nothing or rect X Y W H"},
      {"page\nbrush hatch 6\n", "hatch wants a style from 0 to 5"},
      {"page\nbrush hatch 1.5\n", "hatch wants a style from 0 to 5"},
      {"page\nbrush dotted\n", "brush wants solid, hatch N or pattern FILE"},
      {"page\ndash 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n", "dash wants up to 16 lengths"},
      {"page\nlinewidth -1\n", "linewidth wants lengths of 0 or more"},
      {"page\nclosepath now\n", "closepath wants 0 numbers"},
  };
  for (const Case &c : cases) {
    SceneError error;
    EXPECT_FALSE(SceneParse(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error.line, 2 - (c.text[0] == 'r')) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

}  // namespace

namespace {

TEST(SceneParseTest, FontTextAndEscapeStatements) {
  Scene scene;
  SceneError error;
  ASSERT_TRUE(SceneParse("escape 4115 \"\\x02\\x00ab\"  # outside any page\n"
                         "page\n"
                         "font NimbusRoman-Regular 9\n"
                         "font \"Courier New\" 10.5 bold italic\n"
                         "font Sans 18 italic file \"/usr/share/fonts/a b.t1\"\n"
                         "font x 1 bold file f.otf\n"
                         "text 72 100.5 \"Hello, \\\"world\\\" # not a comment\"\n"
                         "text -3 0 \"\xE5\xA4\x96\xE5\xAD\x97 \xEE\x80\x80\"\n"
                         "text 0 0 \"\"\n"
                         "escape 0 \"\"\n",
                         &scene, &error))
      << error.line << " " << error.message;
  // An escape before the first page is kept with the scene, while the one at the end of the text
  // goes among its page's ops.
  ASSERT_EQ(scene.escapes.size(), 1u);
  EXPECT_EQ(scene.escapes[0].kind, SceneOpKind::Escape);
  EXPECT_EQ(scene.escapes[0].numbers, (std::vector<double>{4115}));
  // \x takes exactly two digits, so \x00ab is a zero byte followed by "ab". The expected text
  // needs its length of 4 spelled out, or it would end at that zero.
  EXPECT_EQ(scene.escapes[0].text, std::string("\x02\0ab", 4));
  EXPECT_EQ(scene.escapes[0].line, 1);
  const auto &ops = scene.pages.at(0).ops;
  // Four fonts, three texts and one escape.
  ASSERT_EQ(ops.size(), 8u);
  struct Font {
    const char *name;
    double size;
    bool bold, italic;
    const char *file;
  } fonts[] = {{"NimbusRoman-Regular", 9, false, false, ""},
               {"Courier New", 10.5, true, true, ""},
               {"Sans", 18, false, true, "/usr/share/fonts/a b.t1"},
               {"x", 1, true, false, "f.otf"}};
  // A font's name is kept as the op's text and its path apart in file, which stays empty when none
  // is given. None of these fonts has an angle, so the numbers hold just the size.
  for (size_t i = 0; i < std::size(fonts); ++i) {
    EXPECT_EQ(ops[i].kind, SceneOpKind::Font) << i;
    EXPECT_EQ(ops[i].text, fonts[i].name) << i;
    EXPECT_EQ(ops[i].numbers, (std::vector<double>{fonts[i].size})) << i;
    EXPECT_EQ(ops[i].bold, fonts[i].bold) << i;
    EXPECT_EQ(ops[i].italic, fonts[i].italic) << i;
    EXPECT_EQ(ops[i].file, fonts[i].file) << i;
  }
  EXPECT_EQ(ops[4].kind, SceneOpKind::Text);
  EXPECT_EQ(ops[4].numbers, (std::vector<double>{72, 100.5}));
  EXPECT_EQ(ops[4].text, "Hello, \"world\" # not a comment");
  EXPECT_EQ(ops[5].text, "\xE5\xA4\x96\xE5\xAD\x97 \xEE\x80\x80") << "UTF-8 as it stands";
  EXPECT_EQ(ops[5].line, 8);
  // An empty text is kept as an op of its own and not dropped.
  EXPECT_EQ(ops[6].text, "");
  EXPECT_EQ(ops[7].kind, SceneOpKind::Escape);
  EXPECT_EQ(ops[7].numbers, (std::vector<double>{0}));
}

TEST(SceneParseTest, ResetsGoBeforeTheNextPage) {
  Scene scene;
  SceneError error;
  ASSERT_TRUE(SceneParse("set dmCopies=1\n"
                         "reset dmColor=2\n"
                         "page\n"
                         "rect 0 0 1 1\n"
                         "reset dmCopies=3 qdmJobName=\"a b\\x21\"\n"
                         "reset\n"
                         "page\n"
                         "page\n",
                         &scene, &error))
      << error.line << " " << error.message;
  ASSERT_EQ(scene.pages.size(), 3u);
  EXPECT_EQ(scene.settings.size(), 1u) << "a reset is not a job setting";
  ASSERT_EQ(scene.pages[0].resets.size(), 1u) << "a reset before the document";
  EXPECT_EQ(scene.pages[0].resets[0].line, 2);
  ASSERT_EQ(scene.pages[0].resets[0].settings.size(), 1u);
  EXPECT_EQ(scene.pages[0].resets[0].settings[0].key, "dmColor");
  EXPECT_EQ(scene.pages[0].resets[0].settings[0].value, "2");
  // Just the rectangle; the resets written after it are not among the page's drawing.
  EXPECT_EQ(scene.pages[0].ops.size(), 1u);
  const auto &between = scene.pages[1].resets;
  ASSERT_EQ(between.size(), 2u) << "each statement is its own reset, in order";
  ASSERT_EQ(between[0].settings.size(), 2u);
  EXPECT_EQ(between[0].settings[1].key, "qdmJobName");
  // A quoted value may hold spaces and escapes; \x21 is the exclamation mark.
  EXPECT_EQ(between[0].settings[1].value, "a b!");
  EXPECT_EQ(between[0].settings[1].line, 5);
  EXPECT_TRUE(between[1].settings.empty()) << "a reset that changes nothing";
  // No reset stands between the second page and the third, and the earlier ones are not carried
  // over.
  EXPECT_TRUE(scene.pages[2].resets.empty());
}

// The rows on UTF-8 cover its separate faults: C0 80 is an overlong zero, ED A0 80 a surrogate, F4
// 90 80 80 lies above the last code point, E5 A4 is cut short and FF never occurs. The first is
// written with \x escapes, which shows that the check runs on the decoded text. Escape numbers are
// read as plain decimal, so 0x10 is refused along with 2147483648, one past the limit.
TEST(SceneParseTest, TextStatementErrors) {
  struct Case {
    const char *text;
    int line;
    const char *message;
  } cases[] = {
      {"font Serif 9\npage\n", 1, "font before the first page"},
      {"text 1 2 \"a\"\npage\n", 1, "text before the first page"},
      {"page\nfont\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif big\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif 9 italic bold\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif 9 file\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif 9 file a.t1 bold\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif 9 \"bold\"\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont \"\" 9\n", 2, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"page\nfont Serif 0\n", 2, "a font's size runs above 0 to 1000 points"},
      {"page\nfont Serif 1000.5\n", 2, "a font's size runs above 0 to 1000 points"},
      {"page\nfont Serif -4\n", 2, "a font's size runs above 0 to 1000 points"},
      {"page\ntext 1 2 abc\n", 2, "text wants X Y \"TEXT\""},
      {"page\ntext 1 \"a\"\n", 2, "text wants X Y \"TEXT\""},
      {"page\ntext 1 2 \"a\" \"b\"\n", 2, "text wants X Y \"TEXT\""},
      {"page\ntext 1 2 \"a\"b\n", 2, "text wants X Y \"TEXT\""},
      {"page\ntext 1 1e9 \"a\"\n", 2, "text wants X Y \"TEXT\""},
      {"page\ntext 1 2 \"open\n", 2, "a quoted text is not closed, or has an unknown \\ escape"},
      {"page\ntext 1 2 \"a\\n\"\n", 2, "a quoted text is not closed, or has an unknown \\ escape"},
      {"page\ntext 1 2 \"\\x4\"\n", 2, "a quoted text is not closed, or has an unknown \\ escape"},
      {"page\ntext 1 2 \"\\xC0\\x80\"\n", 2, "the text is not UTF-8"},
      {"page\ntext 1 2 \"\xED\xA0\x80\"\n", 2, "the text is not UTF-8"},
      {"page\ntext 1 2 \"\xF4\x90\x80\x80\"\n", 2, "the text is not UTF-8"},
      {"page\ntext 1 2 \"a\xE5\xA4\"\n", 2, "the text is not UTF-8"},
      {"page\ntext 1 2 \"\xFF\"\n", 2, "the text is not UTF-8"},
      {"page\nescape 1\n", 2, "escape wants N \"DATA\""},
      {"page\nescape \"1\" \"\"\n", 2, "escape wants N \"DATA\""},
      {"page\nescape 1 data\n", 2, "escape wants N \"DATA\""},
      {"page\nescape -1 \"\"\n", 2, "an escape's number runs from 0 to 2147483647"},
      {"page\nescape 1.5 \"\"\n", 2, "an escape's number runs from 0 to 2147483647"},
      {"page\nescape 2147483648 \"\"\n", 2, "an escape's number runs from 0 to 2147483647"},
      {"page\nescape 0x10 \"\"\n", 2, "an escape's number runs from 0 to 2147483647"},
      {"page\nreset dmColor\n", 2, "reset wants KEY=VALUE ..."},
      {"page\nreset \"dmColor=2\"\n", 2, "reset wants KEY=VALUE ..."},
      {"page\nreset dm-Color=2\n", 2, "not a setting's key: \"dm-Color\""},
      {"page\nreset dmColor=\n", 2, "reset dmColor wants a value"},
      {"page\nreset dmColor=\"2\n", 2, "a quoted text is not closed, or has an unknown \\ escape"},
      {"page\nreset dmColor=2\n", 2, "a reset with no page after it"},
      {"page\nreset dmColor=2\nreset dmCopies=1\n# end\n", 3, "a reset with no page after it"},
  };
  for (const Case &c : cases) {
    SceneError error;
    EXPECT_FALSE(SceneParse(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

}  // namespace
