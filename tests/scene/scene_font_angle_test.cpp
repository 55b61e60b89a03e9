// A font's angle turns the lines of later text; it is checked as it is read.
#include <gtest/gtest.h>

#include "scene.h"

namespace {

// The numbers hold the size first and the angle second, and the size alone when no angle is given.
// The optional words have a fixed order, so "angle 9 bold" and an angle after the file are
// refused. Both ends of the range count as inside it: 360 is read, 361 is not.
TEST(SceneFontAngleTest, TheAngleIsTheFontsSecondNumber) {
  struct Case {
    const char *statement;
    std::vector<double> numbers;
    const char *message;  // empty: read
  } cases[] = {
      {"font Sans 12", {12}, ""},
      {"font Sans 12 angle 90", {12, 90}, ""},
      {"font Sans 12 bold italic angle -30.5 file f.otf", {12, -30.5}, ""},
      {"font Sans 12 angle 360", {12, 360}, ""},
      {"font Sans 12 angle 361", {}, "a font's angle runs from -360 to 360 degrees"},
      {"font Sans 12 angle", {}, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"font Sans 12 angle x", {}, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"font Sans 12 angle 9 bold", {}, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
      {"font Sans 12 file f.otf angle 9", {}, "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]"},
  };
  for (const Case &c : cases) {
    Scene scene;
    SceneError error;
    // The font needs a page before it, so the statement stands on the second line, which is the
    // line an error must name.
    const bool read = SceneParse(std::string("page\n") + c.statement + "\n", &scene, &error);
    // A row with an empty message has to be read, any other has to fail.
    EXPECT_EQ(read, *c.message == 0) << c.statement << ": " << error.message;
    if (read) {
      ASSERT_EQ(scene.pages.at(0).ops.size(), 1u);
      EXPECT_EQ(scene.pages[0].ops[0].numbers, c.numbers) << c.statement;
    } else {
      EXPECT_EQ(error.line, 2) << c.statement;
      EXPECT_EQ(error.message, c.message) << c.statement;
    }
  }
}

}  // namespace
