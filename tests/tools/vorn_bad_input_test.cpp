// Every command that reads a file, given each kind of bad file: it exits 1
// with a message naming the file and the reason, and never aborts or
// hangs. The values and devices a command cannot take are named too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

class VornBadInputTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::filesystem::create_directory(Root() + "/folder");
    std::ofstream(Root() + "/empty.bin");
    std::string noise(4096, '\0');
    uint32_t x = 0x2545F491;
    for (char &c : noise) c = char((x = x * 1103515245 + 12345) >> 24);
    std::ofstream(Root() + "/noise.bin", std::ios::binary) << noise;
    ASSERT_EQ(::mkfifo((Root() + "/fifo").c_str(), 0600), 0);
  }

  // The path of a bad input of that kind.
  std::string Input(const std::string &kind) const {
    if (kind == "zero") return "/dev/zero";
    if (kind == "missing") return Root() + "/missing.bin";
    if (kind == "directory") return Root() + "/folder";
    return Root() + "/" + kind + (kind == "fifo" ? "" : ".bin");
  }

  // A scene whose statement at line 3 reads the file, then draws with it.
  std::string SceneReading(const std::string &statement, const std::string &file) const {
    const std::string scene = Root() + "/reads.scene";
    // A pattern's name is one bare word.
    const bool bare = statement.find("pattern") != std::string::npos;
    std::ofstream(scene) << "document \"Reads\"\npage\n"
                         << statement << (bare ? " " + file : " \"" + file + "\"") << "\nrect 9 9 9 9\nfill\n"
                         << (statement.rfind("font", 0) == 0 ? "text 9 9 \"x\"\n" : "");
    return scene;
  }

  // The reader's command line for the file.
  std::string Command(const std::string &reader, const std::string &file) const {
    std::string args = reader;
    const size_t scene = args.find("{scene:");
    if (scene != std::string::npos) {
      const size_t end = args.find('}', scene);
      args.replace(scene, end + 1 - scene, SceneReading(args.substr(scene + 7, end - scene - 7), file));
    }
    return Replace(Replace(args, file), Root(), "{root}");
  }

  static std::string Replace(std::string text, const std::string &value, const std::string &mark = "{}") {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
  }
};

// The reason each kind of unreadable input gives, whatever reads it.
const struct {
  const char *kind;
  const char *reason;
} kUnreadable[] = {
    {"missing", "No such file or directory"},
    {"directory", "Is a directory"},
    {"fifo", "not a regular file"},
    {"zero", "not a regular file"},
};

// Each reader of a file; "{}" stands for the file, "{scene:S}" for a scene
// whose statement S reads it.
const char *const kReaders[] = {
    "devmode --printer \"VORN Demo\" --merge {}",
    "api {}",
    "bidi --printer \"VORN Demo\" --device {}",
    "print --scene {} --out {root}/j.vjs",
    "print --scene {scene:image 0 0 72 72} --out {root}/j.vjs",
    "print --scene {scene:brush pattern} --out {root}/j.vjs",
    "print --scene {scene:font Sans 12 file} --out {root}/j.vjs",
    "decode {}",
    "props template {} 1001",
    "settings import --printer \"VORN Demo\" {}",
};

TEST_F(VornBadInputTest, EveryFileReaderNamesAnUnreadableFileAndItsReason) {
  for (const char *reader : kReaders) {
    for (const auto &bad : kUnreadable) {
      const std::string file = Input(bad.kind);
      const std::string args = Command(reader, file);
      std::string out;
      EXPECT_EQ(vorntest::RunVorn(args, &out), 1) << args << "\n" << out;
      EXPECT_NE(out.find(file + ": " + bad.reason), std::string::npos) << args << "\n" << out;
      if (std::string(reader).find("{scene:") != std::string::npos) {
        EXPECT_NE(out.find("/reads.scene:3: "), std::string::npos) << out;
      }
    }
  }
}

// Empty and random files: each reader says what is wrong with them, naming
// the file; a script's bytes are never echoed raw.
TEST_F(VornBadInputTest, EmptyAndRandomFilesAreRefusedByName) {
  const struct {
    const char *args;
    const char *kind;
    const char *says;  // "{}": the file
  } cases[] = {
      {"devmode --printer \"VORN Demo\" --merge {}", "empty", "{}: 0 bytes are no devmode header"},
      {"devmode --printer \"VORN Demo\" --merge {}", "noise", "{}: the header claims "},
      {"bidi --printer \"VORN Demo\" --device {}", "noise", "--device {}:1: not a statement of a device description"},
      {"print --scene {} --out {root}/j.vjs", "empty", "{}: the scene has no page"},
      {"print --scene {} --out {root}/j.vjs", "noise", "{}:1: "},
      {"print --scene {scene:image 0 0 72 72} --out {root}/j.vjs", "empty", "/reads.scene:3: {}: "},
      {"print --scene {scene:image 0 0 72 72} --out {root}/j.vjs", "noise", "/reads.scene:3: {}: "},
      {"print --scene {scene:brush pattern} --out {root}/j.vjs", "noise", "/reads.scene:3: {}: "},
      {"print --scene {scene:font Sans 12 file} --out {root}/j.vjs", "empty", "/reads.scene:3: {}: not a font file"},
      {"print --scene {scene:font Sans 12 file} --out {root}/j.vjs", "noise", "/reads.scene:3: {}: not a font file"},
      {"props template {} 1001", "empty", "{}:1: not a resource file"},
      {"props template {} 1001", "noise", "{}:1: not a resource file"},
      {"settings import --printer \"VORN Demo\" {}", "noise", "import of {} (flags 0x0): failed"},
      {"api {}", "noise", "error: unknown command '"},
  };
  for (const auto &c : cases) {
    const std::string file = Input(c.kind);
    const std::string args = Command(c.args, file);
    std::string out;
    EXPECT_EQ(vorntest::RunVorn(args, &out), 1) << args << "\n" << out;
    EXPECT_NE(out.find(Replace(c.says, file)), std::string::npos) << args << "\n" << out;
    if (std::string(c.args).rfind("api", 0) != 0) continue;
    for (char ch : out)
      ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << args << ": a raw byte reached the terminal\n" << out;
  }
}

// Values out of range, outputs that cannot be written and names of nothing:
// each refused with the argument named; misuse exits 2, failure 1.
TEST_F(VornBadInputTest, ValuesAndOutputsAreRefusedByName) {
  const struct {
    const char *args;
    int exit;
    const char *says;  // "{}": the machine root
  } cases[] = {
      {"settings export --printer \"VORN Demo\" --flags 99999999999 {}/a.rst", 2,
       "--flags 99999999999: not a number from 0 to 0xFFFFFFFF"},
      {"settings export --printer \"VORN Demo\" --flags -1 {}/a.rst", 2, "--flags -1: not a number"},
      {"settings export --printer \"VORN Demo\" --flags 0x100000000 {}/a.rst", 2, "--flags 0x100000000: not a number"},
      {"settings export --printer \"VORN Demo\" /dev/full", 1, "/dev/full: No space left on device"},
      {"settings export --printer \"VORN Demo\" {}/none/a.rst", 1, "{}/none/a.rst: No such file or directory"},
      {"settings export --printer \"VORN Demo\" {}/folder", 1, "{}/folder: Is a directory"},
      {"settings export --printer Nobody {}/a.rst", 1, "--printer Nobody: no such printer"},
      {"props template 1001 --png /dev/full", 1, "--png /dev/full: No space left on device"},
      {"props template 1001 --png {}/none/p.png", 1, "--png {}/none/p.png: No such file or directory"},
      {"props template 99999", 2, "bad dialog id '99999'"},
      {"props defaults \"VORN Demo\" --out /dev/full", 1, "--out /dev/full: No space left on device"},
      {"decode --dpi 0 --png {} {}/empty.bin", 2, "--dpi '0' is not a resolution from 1 to 9600"},
      {"decode --png {}/empty.bin {}/empty.bin", 1, "--png {}/empty.bin: cannot make the folder"},
      {"api -e 'caps h9 0'", 1, "unknown handle 'h9'"},
      {"api -e 'lasterr h9'", 1, "unknown handle 'h9'"},
      {"reinstall Nobody", 1, "\"Nobody\": no such printer"},
  };
  std::ofstream(Root() + "/empty.bin");
  for (const auto &c : cases) {
    const std::string args = Replace(c.args, Root());
    std::string out;
    EXPECT_EQ(vorntest::RunVorn(args, &out), c.exit) << args << "\n" << out;
    EXPECT_NE(out.find(Replace(c.says, Root())), std::string::npos) << args << "\n" << out;
  }
}

// Scene errors name the scene's file and the statement's line, wherever
// they are found: reading it, setting its settings, loading its files.
TEST_F(VornBadInputTest, SceneErrorsNameTheFileAndLine) {
  const struct {
    const char *body;  // after "page" on line 2
    const char *says;
  } cases[] = {
      {"text 72 72 \"no font yet\"\n", ":3: text before any font on its page"},
      {"font Sans 12\ntext 72 72 \"a\"\npage\ntext 72 72 \"b\"\n", ":6: text before any font on its page"},
      {"image 0 0 72 72 missing.ppm\n", ":3: {}/missing.ppm: No such file or directory"},
      {"set dmNoSuchItem=1\n", ":3: "},
  };
  const std::string scene = Root() + "/bad.scene";
  for (const auto &c : cases) {
    std::ofstream(scene) << "document \"Bad\"\npage\n" << c.body;
    std::string out;
    EXPECT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + Root() + "/j.vjs", &out), 1) << c.body << out;
    EXPECT_NE(out.find(scene + Replace(c.says, Root())), std::string::npos) << c.body << "\n" << out;
  }
}

}  // namespace
