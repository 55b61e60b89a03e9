// A scene's text printed by vorn print through the driver: device text by
// default, downloaded glyphs when the job asks for text as bitmaps; each
// page sends its fonts again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using SceneTextPrintTest = vorntest::MachineTest;

size_t Occurrences(const std::string &text, const std::string &what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(SceneTextPrintTest, TextReachesTheDriverInEitherMode) {
  const std::string scene = Root() + "/text.scene";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before
  // vorn reads it.
  std::ofstream(scene) << "document \"Text\"\npage\ncolor 0 0 0\nfont \"NimbusSans-Bold\" 18\ntext 72 100 \"Title\"\n"
                          "font serif 9\ntext 72 130 \"A line\"\ntext 72 145 \"A line\"\n"
                          "page\nfont \"NimbusSans-Bold\" 18\ntext 72 100 \"Title\"\n";
  // Both modes need three font selects, two on the first page and one on the second, and four
  // texts. Downloads count distinct glyphs: 5 for "Title", where T and t differ, 6 for "A line"
  // with its space, none for its repeat, and 5 again on the second page.
  struct Case {
    const char *set;
    std::vector<std::pair<std::string, size_t>> counts;
  } cases[] = {
      {"", {{"0x50 font select", 3}, {"0x52 text run", 4}, {"0x54 glyph download", 0}}},
      {" --set qdmHiddenFunc26=1",
       {{"0x56 bitmap font select", 3}, {"0x55 glyph references", 4}, {"0x54 glyph download", 5 + 6 + 5}, {"0x52", 0}}},
  };
  for (const Case &c : cases) {
    const std::string job = Root() + "/text.vjs";
    std::string out;
    ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + c.set + " --out " + job, &out), 0) << out;
    // All four texts must reach the driver, or the record counts below would say nothing about its
    // text handling.
    EXPECT_NE(out.find("4 drawing calls: 0 drawn by the engine, 0 failed"), std::string::npos) << out;
    out.clear();
    ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
    EXPECT_NE(out.find("\nvalid: 2 pages"), std::string::npos) << out;
    for (const auto &[what, n] : c.counts) EXPECT_EQ(Occurrences(out, what), n) << c.set << " " << what << "\n" << out;
  }
}

}  // namespace
