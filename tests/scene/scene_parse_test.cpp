// Reading scenes: statements, comments, errors by line, and the conversion
// of points into device pixels.
#include <gtest/gtest.h>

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
  EXPECT_EQ(scene.document, "Report # \"Q3\"");
  ASSERT_EQ(scene.settings.size(), 2u);
  EXPECT_EQ(scene.settings[0].key, "dmCopies");
  EXPECT_EQ(scene.settings[0].value, "2");
  EXPECT_EQ(scene.settings[1].key, "qdmFuncSelectDuplex");
  EXPECT_EQ(scene.settings[1].line, 5);
  ASSERT_EQ(scene.pages.size(), 2u);
  EXPECT_EQ(scene.pages[1].line, 7);
}

TEST(SceneParseTest, ErrorsNameTheirLine) {
  struct Case {
    const char *text;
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
  };
  for (const Case &c : cases) {
    SceneError error;
    EXPECT_FALSE(SceneParse(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
  EXPECT_EQ(SceneErrorText("a.scene", {3, "bad"}), "a.scene:3: bad");
  EXPECT_EQ(SceneErrorText("a.scene", {0, "bad"}), "a.scene: bad");
}

TEST(SceneParseTest, PointsBecomePixelsOfThePrintableArea) {
  EXPECT_EQ(ScenePointsToDevice(72, 600, 0), 600);
  EXPECT_EQ(ScenePointsToDevice(72, 600, 100), 500);
  EXPECT_EQ(ScenePointsToDevice(0.06, 600, 0), 1) << "to the nearest pixel";
  EXPECT_EQ(ScenePointsToDevice(0, 300, 50), -50);
  EXPECT_EQ(ScenePointsToDevice(1e30, 600, 0), 2000000000L);
}

}  // namespace
