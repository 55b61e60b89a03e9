// Every setting id with handlers of its own: a set and a get on the model
// printer, with the result, the error code, the fields read back and the
// settings the changed-setting map reports.
#include "settings_fixture.h"

namespace vorntest {
namespace {

struct RoundTrip {
  const char *what;
  DWORD id;
  DWORD version;
  std::vector<StructField> set;
  LONG result;
  DWORD error;                   // the last error afterwards (99 stored before)
  std::vector<StructField> got;  // fields of the get of the same version
  std::vector<DWORD> marked;
  DWORD mode = 0;
  LONG size = 32;                // the get's answer
  std::vector<StructField> ask;  // fields the get reads
};

TEST_F(ApiSettingsTest, SetThenGetEverySetting) {
  const RoundTrip cases[] = {
      {"input tray", 2, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"media type", 3, 1, {{4, 260}}, 0, 99, {{4, 260}}, {}},
      {"orientation", 6, 1, {{4, 2}}, 0, 99, {{4, 2}}, {}},
      // Landscape from the case before: the devmode's sizes follow it.
      {"paper A5", 7, 1, {{4, 11}}, 0, 99, {{4, 11}, {8, 2100}, {12, 1480}}, {}},
      {"custom paper, swapped", 7, 2, {{4, 256}, {8, 2970}, {12, 2100}, {16, 1}}, 0, 99,
       {{4, 256}, {8, 2100}, {12, 2970}, {16, 1}}, {}},
      {"output paper A3", 8, 1, {{4, 8}}, 0, 99, {{4, 8}}, {}},
      {"output paper custom", 8, 3, {{4, 448}, {8, 1000}, {12, 1500}, {16, 1}}, 0, 99,
       {{4, 448}, {8, 1000}, {12, 1500}, {16, 1}}, {}},
      {"copies", 9, 1, {{4, 3}}, 0, 99, {{4, 3}}, {}},
      {"scaling", 11, 2, {{4, 1}, {8, 50}, {16, 1}, {28, 1}}, 0, 99, {{4, 1}, {8, 50}, {12, 50}, {16, 1}, {28, 1}}, {}},
      {"scaling off", 11, 1, {{28, 0}}, 0, 99, {{28, 0}}, {}},
      {"cover", 12, 1, {{4, 1}, {8, 1}, {28, 1}}, 0, 99, {{4, 1}, {8, 1}, {28, 1}}, {}},
      {"mark sheet", 13, 1, {{4, 1}, {8, 1}, {28, 1}}, 0, 99, {{4, 1}, {8, 1}, {28, 1}}, {}},
      {"n-up 2", 14, 2, {{4, 2}, {8, 1}, {28, 1}}, 0, 99, {{4, 2}, {8, 1}, {28, 1}}, {}},
      {"duplex", 15, 1, {{4, 3}, {28, 1}}, 0, 99, {{4, 3}, {28, 1}}, {}},
      {"image shift", 18, 1, {{4, 1}, {8, 50}, {12, 20}}, 0, 99, {{4, 1}, {8, 50}, {12, 20}}, {}},
      {"sort", 19, 2, {{4, 1}, {28, 1}}, 0, 99, {{4, 1}, {28, 1}}, {}},
      // Stapling takes the finisher's output tray: the rules change setting 4.
      {"staple", 20, 1, {{4, 49}, {28, 1}}, 0, 99, {{4, 49}, {28, 1}}, {4}},
      {"punch", 21, 1, {{4, 1}, {28, 1}}, 0, 99, {{4, 1}, {28, 1}}, {}},
      {"output direction", 22, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"output order", 23, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"output reversal", 24, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"colour or monochrome", 5, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"rotation", 28, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"proof", 30, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"security", 31, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"stored", 32, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"overlay", 33, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      // The model's custom quality is on and its user macro not selected:
      // the quality settings are refused with 1000 (they succeed in the
      // quality settings' own tests, with the macro selected).
      {"resolution 300", 34, 1, {{4, 1}}, -1, 1000, {{4, 3}}, {}},
      {"contrast", 41, 1, {{8, 20}}, -1, 1000, {{8, 0}}, {}},
      {"colour revision", 46, 1, {{8, 1}}, -1, 1000, {{8, 0}}, {}},
      {"adjustment mode", 38, 1, {{4, 1}}, -1, 1000, {{4, 0}}, {}},
      {"image printing", 49, 1, {{4, 1}}, -1, 1000, {{4, 0}}, {}},
      {"fold", 51, 1, {{4, 1}, {28, 1}}, 0, 99, {{4, 1}, {28, 1}}, {}},
      {"job complete", 52, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"job error", 53, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      // An unknown stamp kind is refused; the slot keeps the text stamp that
      // enabling the handle made of stamp 0.
      {"application stamp", 16, 3, {{4, 9}}, -1, 7, {{4, 1}}, {}, 0, 420},
      {"stamp off", 17, 1, {{4, 1}, {28, 0}}, 0, 99, {{4, 1}, {28, 0}}, {}},
      {"emulation", 25, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"print area", 27, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"fit to A4", 45, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"header and footer off", 47, 2, {{4, 0}}, 0, 99, {{4, 0}}, {}, 0, 108},
      {"spool as EMF", 48, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"authentication state: read only", 54, 1, {{4, 1}}, -1, 100, {{4, 0}}, {}},
      {"copy guard only", 55, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}, 0, 172},
      {"adjusted object", 257, 1, {{4, 1}}, -1, 1000, {{4, 0}}, {}},
      // A saved quality set the printer has not saved yet: the macro is taken.
      {"user macro, saved set 1", 262, 1, {{12, 33}, {28, 1}}, 0, 99, {{12, 33}, {28, 1}}, {}},
      // The custom quality set: the quality settings from here on take effect.
      {"user macro on", 262, 1, {{12, 160}, {28, 1}}, 0, 99, {{12, 160}, {28, 1}}, {}},
      {"eco colour: never supported", 263, 1, {{4, 1}}, -1, 2, {}, {}, 0, -1},
      // A single toner level is offered: the level in force is the one taken.
      {"toner economy on", 264, 1, {{4, 0}, {28, 1}}, 0, 99, {{4, 0}, {28, 1}}, {}},
      // The model matches no colours: no ICM type, intent or matching mode.
      {"colour matching", 265, 1, {{4, 1}}, -1, 100, {}, {}, 0, -1},
      {"ICM type", 266, 1, {{4, 1}}, -1, 100, {}, {}, 0, -1},
      {"ICM intent", 267, 1, {{8, 1}}, -1, 100, {}, {}, 0, -1},
      {"printer-side matching", 268, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"matching mode", 269, 1, {{8, 200}}, -1, 100, {}, {}, 0, -1},
      // No preset list yet: nothing to apply, and the get has no numbers
      // (a failed get leaves its code 100).
      {"preset without a list", 56, 2, {{816, 1}}, -1, 100, {}, {}, 0, -1},
      {"preview", 57, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"manual-tray orientation", 58, 1, {{4, 1}, {8, 1}}, 0, 99, {{4, 1}, {8, 1}}, {}},
      // The mode items are those of settings 54 and 59 as well.
      {"authentication mode", 60, 1, {{4, 1}}, 0, 99, {{4, 1}}, {54, 59}, 0, 44},
      {"user name missing", 59, 1, {}, -1, 7, {{4, 1}}, {}, 0, 524},
      {"load share", 61, 1, {{4, 2}}, 0, 99, {{4, 2}}, {}},
      {"index paper without index media", 62, 1, {{4, 1}}, -1, 15, {{4, 0}}, {}},
      {"index media", 3, 1, {{4, 272}}, 0, 99, {{4, 272}}, {}},
      {"index paper", 62, 1, {{4, 2}}, 0, 99, {{4, 2}}, {}},
      {"paper source (get only)", 63, 1, {}, -1, 100, {{4, 1}, {8, 9}, {16, 1}}, {}, 0, 56, {{4, 1}}},
      {"back cover", 64, 1, {{4, 1}, {8, 1}}, 0, 99, {{4, 1}, {8, 1}}, {}},
      {"reverse cover", 65, 1, {{4, 2}, {8, 1}}, 0, 99, {{4, 2}, {8, 1}}, {}},
      {"cover media", 66, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"chapter added", 67, 2, {{4, 1}, {8, 1}, {20, 3}, {24, 1}, {28, 1}}, 0, 99, {{4, 1}, {12, 1}, {20, 3}}, {},
       0, 40, {{16, 1}}},
      {"edge corner", 68, 1, {{4, 1}, {28, 1}}, 0, 99, {{4, 1}, {28, 1}}, {}},
      {"margin overlap", 69, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"crop marks", 70, 1, {{4, 1}, {8, 1}}, 0, 99, {{4, 1}, {8, 1}}, {}},
      {"creep margins", 71, 1, {{4, 50}, {8, 20}}, 0, 99, {{4, 50}, {8, 20}}, {}},
      {"paper face", 72, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      // The shipped feature word leaves page separation out.
      {"page separation", 73, 1, {{4, 1}}, -1, 100, {}, {}, 0, -1},
      {"near-standard size", 74, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"font reduction (get only)", 75, 1, {}, -1, 100, {{4, 0}}, {}},
      {"pause", 76, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"save", 77, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"print and save", 78, 1, {{4, 1}}, 0, 99, {{4, 1}}, {}},
      {"folding", 79, 1, {{4, 1}}, 0, 99, {{4, 1}, {8, 0}}, {}},
      {"folding off", 79, 1, {{4, 255}}, 0, 99, {{4, 255}}, {}},
  };
  // The printer keeps room for chapters on two trays.
  WritePrivateProfileStringW(SectionName(handle_).c_str(), u"ChapterMax", u"10", DriverIni(handle_).c_str());
  WritePrivateProfileStringW(SectionName(handle_).c_str(), u"ChapterTrayMax", u"2", DriverIni(handle_).c_str());
  for (const RoundTrip &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = Structure(c.version, {});
    for (const StructField &f : c.set) std::memcpy(in.data() + f.offset, &f.value, 4);
    BYTE map[64];
    std::memset(map, 0xEE, sizeof map);
    ApiSetLastError(handle_, 99);
    const LONG result = Set(c.id, in, map, c.mode);
    std::vector<BYTE> out = Structure(c.version, {});
    for (const StructField &f : c.ask) std::memcpy(out.data() + f.offset, &f.value, 4);
    const LONG size = Get(c.id, out, c.version);
    std::string seen;
    for (const StructField &f : c.got) seen += " " + std::to_string(f.offset) + ":" + std::to_string(At(out, f.offset));
    std::string ids;
    for (DWORD id : Marked(map)) ids += " " + std::to_string(id);
    EXPECT_EQ(result, c.result) << "error " << VORNDrvGetLastError(handle_) << " got" << seen << " map" << ids;
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(size, c.size);
    for (const StructField &f : c.got) EXPECT_EQ(At(out, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(Marked(map), c.marked) << "map" << ids;
  }
}

}  // namespace
}  // namespace vorntest
