// What the rest of the system expects of the shipped data file: a keyword for
// every setting it offers, PJL lines in the command vocabulary of the
// application interface, command groups naming real keywords, and the
// shipped defaults INI naming every driver.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/command_tables.h"
#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/model_vocabulary.h"
#include "model_file_text.h"
#include "settings/item_store.h"

namespace {

using vorntest::FindKeyword;
using vorntest::ModelFileText;
using vorntest::ModelKeyword;
using vorntest::ModelStatement;

// Parsed once, on first use, and kept until the program ends, so pointers to its keywords and
// statements can be held freely. If the file can't be read, the keyword list is empty and the
// lookups below return null.
const ModelFileText &File() {
  static const ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  return file;
}

// The data file knows controls by name and the tests know items by number; the named-control table
// joins the two. Controls without a row are passed over, and the first keyword bound to the item
// wins.
const ModelKeyword *KeywordOfItem(uint16_t item) {
  for (const ModelKeyword &k : File().keywords) {
    const NamedControlRow *row = ControlFindByName(k.control.c_str());
    if (row && row->itemId == item) return &k;
  }
  return nullptr;
}

TEST(ModelSettingsTest, EverySettingOfferedElsewhereHasAKeyword) {
  // Items of the application interface's setting table, of the PJL command
  // vocabulary, of the capability queries and of the job header.
  const uint16_t items[] = {
      13, 54, 53, 15, 7, 8, 46, 12, 209, 202, 207, 208, 204, 206, 205, 973, 55, 87, 89, 90, 65, 124, 125, 64,
      122, 123, 56, 91, 92, 58, 94, 117, 60, 118, 67, 95, 61, 119, 388, 63, 121, 62, 120, 183, 184, 187, 201,
      173, 194, 602, 679, 680, 38, 152, 128, 134, 138, 139, 383, 163, 100, 101, 102, 108, 110, 112,
      103, 114, 193, 174, 78, 511, 530, 531, 10354, 10355, 79, 37, 601, 386, 403, 1141, 1142, 1143, 227, 197,
      195, 66, 126, 127, 70, 410, 408, 404, 405, 406, 407, 409, 69, 1017, 1018, 1019, 1025, 1026, 1027, 1028,
      537, 690, 80, 81, 82, 691, 692, 393, 539, 394, 10358, 218, 219, 220, 543, 544, 545, 693, 694, 695, 696,
      129, 176, 177, 178, 179, 154, 68, 200, 196, 211, 212, 213, 215, 217,
      // command vocabulary
      10012, 10003, 10002, 10175, 10176, 10177, 10178, 10200, 10201, 10202, 10143, 10144, 10145, 10146, 10168,
      10170, 10207, 10208, 10209, 10210, 10232, 10234, 98, 99, 93, 39, 17, 14,
      // capability queries and paper geometry
      96, 97, 936, 937, 340, 341, 344, 345,
      // job header
      1, 210, 18, 1023};
  for (uint16_t item : items) {
    // Items listed in kItemsWithoutMainControl are held to the opposite rule: a keyword for one of
    // them is a failure. Adding a keyword for such an item therefore means changing that list too.
    bool noControl = false;
    for (uint16_t n : kItemsWithoutMainControl) noControl = noControl || n == item;
    if (noControl) {
      EXPECT_EQ(KeywordOfItem(item), nullptr) << item << " is repaired by its handler, not by a keyword";
      continue;
    }
    EXPECT_NE(KeywordOfItem(item), nullptr) << "no keyword for item " << item;
  }
}

// Compares the complete set of device codes behind an item's options, so an option too many fails
// just as one too few does. The order of the options plays no part. When the data file gains or
// loses an option of one of these items, the table here has to follow.
TEST(ModelSettingsTest, PaperSourcesAndPapersCarryTheDeviceCodes) {
  struct Expect {
    uint16_t item;
    std::set<int64_t> codes;
  } expect[] = {
      {13, {7, 1, 3, 2, 256, 261, 262, 263, 11, 4, 286}},
      {8, {8, 9, 11, 70, 12, 13, 88, 1, 5, 6, 3, 512, 7, 514, 513, 14, 93, 517, 256, 384, 385, 386, 387, 388, 389,
           390, 391, 392, 393}},
      {14, {300, 600, 1200}},
      {38, {300, 600, 1200}},
      {152, {1, 3, 4}},
      {7, {1, 2}},
  };
  for (const Expect &e : expect) {
    const ModelKeyword *k = KeywordOfItem(e.item);
    ASSERT_NE(k, nullptr) << e.item;
    std::set<int64_t> codes;
    // The result is used without a null check, so an option name without a value row can't be
    // tolerated here; OptionLinesAndOptionValueRowsAgree in the vocabulary tests reports such
    // names.
    for (const auto &o : k->options) codes.insert(OptionValueFindByName(o.name.c_str())->value);
    EXPECT_EQ(codes, e.codes) << e.item;
  }
  EXPECT_EQ(KeywordOfItem(13)->type, "PickSlot");
  EXPECT_EQ(KeywordOfItem(8)->type, "PickPage");
}

// First counts the size and area statements in the body of the paper keyword by paper name,
// checking each area on the way, then compares the counts with the paper options. The last part
// makes the same kind of comparison between paper sources and their SlotPaper statements.
TEST(ModelSettingsTest, EveryPaperHasItsSizeAndPrintableAreas) {
  const ModelKeyword *paper = KeywordOfItem(8);
  ASSERT_NE(paper, nullptr);
  // Keyed by word2, the paper's option name. Reading a missing name through operator[] gives 0,
  // which is the count expected for the custom papers below.
  std::map<std::string, int> mm, areas;
  for (const ModelStatement &s : paper->body) {
    if (s.keyword == "PageMMValue") ++mm[s.word2];
    if (s.keyword == "PageValue") {
      ++areas[s.word2];
      std::istringstream in(vorntest::DecodeQuoted(s.value));
      long left, top, width, length, paperWidth, paperLength;
      ASSERT_TRUE(in >> left >> top >> width >> length >> paperWidth >> paperLength) << s.line;
      // The printable area must sit centred on the sheet: with a left margin of 100 and a paper
      // width of 4960, the width has to be 4760. The next line asks the same of top and length.
      EXPECT_EQ(left * 2 + width, paperWidth) << s.line;
      EXPECT_EQ(top * 2 + length, paperLength) << s.line;
      // Resolution word, then orientation word.
      std::istringstream words(s.value);
      // Read from the raw value, not the decoded one, because the two words stand outside the
      // quotes and DecodeQuoted drops them.
      std::string res, orient;
      words >> res >> orient;
      const OptionValueRow *r = OptionValueFindByName(res.c_str());
      ASSERT_NE(r, nullptr) << res;
      // Looking up the name is not enough, since options of all items share one name space. The
      // item number proves that the first word is a resolution (38) and the second an orientation
      // (7), not the other way round.
      EXPECT_EQ(r->itemId, 38) << res;
      const OptionValueRow *o = OptionValueFindByName(orient.c_str());
      ASSERT_NE(o, nullptr) << orient;
      EXPECT_EQ(o->itemId, 7) << orient;
    }
  }
  for (const auto &o : paper->options) {
    int64_t code = OptionValueFindByName(o.name.c_str())->value;
    // Code 256 and the ten codes 384 to 393 have no fixed dimensions, so the file must not give
    // them a size or an area.
    bool custom = code == 256 || (code >= 384 && code <= 393);
    EXPECT_EQ(mm[o.name], custom ? 0 : 1) << o.name;
    EXPECT_EQ(areas[o.name], custom ? 0 : 6) << o.name;  // 3 resolutions x 2 orientations
  }
  // Every tray names the papers it can hold.
  const ModelKeyword *source = KeywordOfItem(13);
  std::set<std::string> slots;
  for (const ModelStatement &s : source->body)
    if (s.keyword == "SlotPaper") {
      slots.insert(s.word2);
      // Identifiers leaves out numbers and quoted text, so what remains has to be paper names,
      // that is, options of item 8.
      for (const std::string &p : vorntest::Identifiers(s.value)) {
        const OptionValueRow *row = OptionValueFindByName(p.c_str());
        ASSERT_NE(row, nullptr) << p;
        EXPECT_EQ(row->itemId, 8) << p;
      }
    }
  for (const auto &o : source->options) EXPECT_TRUE(slots.count(o.name)) << o.name;
}

// The PJL settings of the application interface's command vocabulary and
// the words it knows for each device code.
const std::map<std::string, std::map<int64_t, std::set<std::string>>> &Vocabulary() {
  // Setting name, then device code, then the words accepted for that code. Several codes may share
  // a word: PUNCH sends TOP for 1, 17, 33 and 49. An empty inner map means that the name is known
  // but its values are not checked, as for COPIES, whose value is not a word from a list.
  static const std::map<std::string, std::map<int64_t, std::set<std::string>>> v = {
      {"COLLATE", {{1, {"SORT"}}, {6, {"ROTATEALL"}}, {4, {"SHIFT"}}, {0, {"OFF"}}}},
      {"OUTBIN", {{2, {"UPPER"}}, {13, {"INNER"}}, {33, {"FINISHERPROOF"}}, {37, {"FINISHERPROOF"}},
                  {34, {"FINISHERSHIFT"}}, {38, {"FINISHERSHIFT"}}, {35, {"FINISHERBOOKLET"}}}},
      {"TRAY", {{7, {"ALL"}}, {1, {"TRAY1"}}, {3, {"TRAY2"}}, {2, {"TRAY3"}}, {256, {"TRAY4"}}, {11, {"LCT"}},
                {4, {"MANUAL"}}}},
      {"STAPLE", {{34, {"LEFTTOPSLANT"}}, {33, {"RIGHTTOPSLANT"}}, {65, {"TOP2"}}, {67, {"LEFT2"}},
                  {66, {"RIGHT2"}}, {68, {"BOOKLET"}}, {50, {"LEFTTOP"}}, {49, {"RIGHTTOP"}}, {0, {"OFF"}}}},
      {"PUNCH", {{1, {"TOP"}}, {2, {"RIGHT"}}, {3, {"LEFT"}}, {17, {"TOP"}}, {18, {"RIGHT"}}, {19, {"LEFT"}},
                 {33, {"TOP"}}, {34, {"RIGHT"}}, {35, {"LEFT"}}, {49, {"TOP"}}, {50, {"RIGHT"}}, {51, {"LEFT"}},
                 {0, {"OFF"}}}},
      {"APLPAGELAYOUT", {{1, {"PORTRAIT"}}, {2, {"LANDSCAPE"}}}},
      {"APLPAGESIZE", {{8, {"A3"}}, {9, {"A4"}}, {11, {"A5"}}, {70, {"A6"}}, {12, {"JISB4"}}, {13, {"JISB5"}},
                       {88, {"JISB6"}}, {1, {"LETTER"}}, {5, {"LEGAL"}}, {6, {"HALFLETTER"}}, {3, {"LEDGER"}},
                       {512, {"A3WIDE"}}, {7, {"EXECUTIVE"}}, {514, {"FGL"}}, {513, {"FOLIO"}},
                       {14, {"FOOLSCAP"}}, {256, {"CUSTOM"}}}},
      {"PAPER", {{1024, {"SAME"}}, {8, {"A3"}}, {9, {"A4"}}, {11, {"A5"}}, {70, {"A6"}}, {12, {"JISB4"}},
                 {13, {"JISB5"}}, {88, {"JISB6"}}, {1, {"LETTER"}}, {5, {"LEGAL"}}, {6, {"HALFLETTER"}},
                 {3, {"LEDGER"}}, {512, {"A3WIDE"}}, {7, {"EXECUTIVE"}}, {514, {"FGL"}}, {513, {"FOLIO"}},
                 {14, {"FOOLSCAP"}}, {448, {"CUSTOM"}}, {384, {"CUSTOM"}}, {393, {"CUSTOM"}}}},
      {"SCALETYPE", {{2, {"PAPERDEFSCALE"}}, {1, {"PAPERSCALE"}}, {0, {"OFF"}}}},
      {"BINDING", {{3, {"LEFT"}}, {2, {"RIGHT"}}, {1, {"TOP"}}, {19, {"LEFT"}}, {18, {"RIGHT"}}, {17, {"TOP"}},
                   {22, {"LEFT"}}, {21, {"RIGHT"}}, {20, {"TOP"}}}},
      {"NUP", {{1, {"2IN1P1"}}, {2, {"2IN1P2"}}, {3, {"2IN1P1"}}, {33, {"4IN1P1"}}, {37, {"4IN1P2"}},
               {34, {"4IN1P3"}}, {38, {"4IN1P4"}}, {65, {"9IN1P1"}}, {69, {"9IN1P2"}}, {66, {"9IN1P3"}},
               {70, {"9IN1P4"}}, {97, {"16IN1P1"}}, {101, {"16IN1P2"}}, {98, {"16IN1P3"}}, {102, {"16IN1P4"}},
               {0, {"OFF"}}}},
      {"NUPENCLOSURE", {{1, {"CHAINSTITCH"}}, {0, {"OFF"}}}},
      {"MEDIATYPE", {{300, {"PLAINORRECYCLED"}}, {301, {"AUTO"}}, {1, {"PLAIN"}}, {260, {"RECYCLED"}},
                     {264, {"COLOR"}}, {258, {"SPECIAL"}}, {291, {"SPECIAL2"}}, {298, {"SPECIAL3"}},
                     {265, {"LETTERHEAD"}}, {262, {"LABELS"}}, {2, {"TRANSPARENCY"}}, {257, {"THICK"}},
                     {293, {"THICK2"}}, {299, {"MIDDLETHICK"}}, {271, {"THIN"}}, {266, {"PREPRINTED"}},
                     {267, {"PREPUNCHED"}}, {268, {"BOND"}}, {269, {"CARDSTOCK"}}}},
      {"DSTRESOLUTIONH", {{600, {"600"}}}},
      {"DSTRESOLUTIONW", {{600, {"600"}}}},
      {"SRCRESOLUTIONH", {{600, {"600"}}}},
      {"SRCRESOLUTIONW", {{600, {"600"}}}},
      {"COLORSELECT", {{1, {"MONO"}}}},
      {"SIMPLEXBINDING", {{3, {"LEFT"}}, {2, {"RIGHT"}}, {1, {"TOP"}}, {4, {"BOTTOM"}}}},
      {"DUPLEX", {}},
      {"COPIES", {}},
      {"PAPERSCALEH", {}},
      {"PAPERSCALEW", {}},
      {"MARGINODD", {}},
      {"MARGINEVEN", {}},
      {"USERCODE", {}},
      // The printer's memory in megabytes: the option words are the sizes.
      {"MEMORYSIZE", {{128, {"128"}}, {256, {"256"}}, {512, {"512"}}, {1024, {"1024"}}}},
  };
  return v;
}

// Gives the setting name of a PJL SET command: "@PJL SET TRAY = " yields "TRAY". Text that does
// not begin with the head yields an empty string, which the caller takes as "no PJL setting". The
// name runs to the next blank, so without a blank before the '=' the rest of the text would count
// as part of it.
std::string PjlName(const std::string &prefix) {
  const std::string head = "@PJL SET ";
  if (prefix.rfind(head, 0) != 0) return "";
  std::string rest = prefix.substr(head.size());
  return rest.substr(0, rest.find(' '));
}

// Goes from the watermark list's items to their key names and compares "QMD_" plus the key with
// the control. Rows without an item, unknown items and items without a key name can't match and
// are passed over.
bool IsWatermarkListControl(const std::string &control) {
  const CmdWatermarkListTable table = CmdGetWatermarkListTable();
  for (int64_t i = 0; i < table.count; ++i) {
    const int row = table.rows[i].item ? ItemRowOfId(table.rows[i].item) : -1;
    const char16_t *key = row >= 0 ? kItemRows[row].keyName : nullptr;
    // Builds the narrow string by converting each 16-bit unit to a char, which is exact for ASCII
    // names.
    if (key && control == "QMD_" + std::string(key, key + std::char_traits<char16_t>::length(key))) return true;
  }
  return false;
}

// Works in both directions: each PJL setting a keyword sends must be known, and the settings
// listed at the end must be sent by some keyword.
TEST(ModelSettingsTest, PjlLinesUseTheCommandVocabulary) {
  // Names the job header carries beyond the command vocabulary: the values the
  // renderer generates itself (time, printer name, shift margins).
  const std::set<std::string> generated = {"TIME", "PRINTERNAME", "SHIFTMARGINX", "SHIFTMARGINY"};
  std::set<std::string> used;
  for (const ModelKeyword &k : File().keywords) {
    std::string name = PjlName(k.prefix);
    if (name.empty()) {
      // Without a PJL prefix the name may still stand in the True command, the form used by
      // Boolean keywords. Such a keyword has to send the complete ON and OFF lines itself, line
      // end included, as there is no prefix or suffix to add them. A keyword with neither form
      // sends no setting and is skipped.
      std::string t = PjlName(k.trueCommand);
      if (t.empty()) continue;
      name = t;
      EXPECT_EQ(k.trueCommand, "@PJL SET " + name + " = ON\r\n");
      EXPECT_EQ(k.falseCommand, "@PJL SET " + name + " = OFF\r\n");
    }
    SCOPED_TRACE(k.control + " " + name);
    // Recorded before the branches below leave the loop, because the final list also asks for
    // generated names such as TIME.
    used.insert(name);
    if (generated.count(name)) continue;
    // The stamp family: the keywords of the watermark list's items.
    if (name.rfind("WMK", 0) == 0) {
      EXPECT_TRUE(IsWatermarkListControl(k.control));
      continue;
    }
    // The iterator from one call may be compared with end() from another because Vocabulary
    // returns the same static map each time.
    auto v = Vocabulary().find(name);
    ASSERT_NE(v, Vocabulary().end()) << "not a setting of the command vocabulary";
    // A suffix that begins with a quote closes a quoted value; the other forms end the line or add
    // nothing.
    EXPECT_TRUE(k.suffix.empty() || k.suffix == "\r\n" || k.suffix == "\"\r\n");
    for (const auto &o : k.options) {
      int64_t code = OptionValueFindByName(o.name.c_str())->value;
      auto words = v->second.find(code);
      if (words == v->second.end() || o.command.empty()) continue;  // a code the vocabulary does not list
      EXPECT_TRUE(words->second.count(o.command)) << o.name << " sends " << o.command;
    }
  }
  // The opposite direction. MEMORYSIZE, SHIFTMARGINX and SHIFTMARGINY are accepted above but not
  // demanded here.
  for (const char *name : {"COLLATE", "OUTBIN", "TRAY", "DUPLEX", "STAPLE", "PUNCH", "APLPAGESIZE",
                           "APLPAGELAYOUT", "PAPER", "COPIES", "SCALETYPE", "PAPERSCALEH", "PAPERSCALEW",
                           "BINDING", "MARGINODD", "MARGINEVEN", "NUP", "NUPENCLOSURE", "MEDIATYPE",
                           "DSTRESOLUTIONH", "DSTRESOLUTIONW", "SRCRESOLUTIONH", "SRCRESOLUTIONW", "COLORSELECT",
                           "SIMPLEXBINDING", "USERCODE", "TIME", "PRINTERNAME"})
    EXPECT_TRUE(used.count(name)) << name;
}

// Runs in two passes. The first collects the command strings and groups of the whole file, the
// second resolves the references, so a group may refer to a string that is defined after it.
TEST(ModelSettingsTest, CommandGroupsNameKeywordsAndCommandStrings) {
  std::set<long> strings;
  std::map<std::string, std::string> groups;
  for (const ModelStatement &s : File().statements) {
    if (s.keyword == "CommandString") {
      // std::stol throws on a word that does not begin with a number, which ends the test as
      // failed.
      strings.insert(std::stol(s.word1));
      EXPECT_FALSE(vorntest::DecodeQuoted(s.value).empty()) << s.line;
    }
    if (s.keyword == "CommandGroup") {
      // The group's name is the first word of the value; the whole value is kept for the second
      // pass.
      std::istringstream in(s.value);
      std::string group;
      in >> group;
      groups[group] = s.value;
    }
  }
  for (const char *g : {"JobStart", "PageStart", "PageEnd", "JobEnd", "DocReset"})
    EXPECT_TRUE(groups.count(g)) << g;
  for (const auto &[group, value] : groups) {
    std::istringstream in(value);
    std::string word, prev;
    // Reads the value as pairs of neighbouring words: the word before decides what the current one
    // must be. After GroupType comes a control with a keyword, after StringType the number of a
    // command string, after "Command:" a judge. Other words are not checked.
    while (in >> word) {
      if (prev == "GroupType") {
        EXPECT_NE(FindKeyword(File(), word), nullptr) << group << ": " << word;
        EXPECT_NE(ControlFindByName(word.c_str()), nullptr) << word;
      }
      if (prev == "StringType") {
        EXPECT_TRUE(strings.count(std::stol(word))) << group << ": " << word;
      }
      if (prev == "Command:") {
        EXPECT_TRUE(File().judges.count(word)) << group << ": " << word;
      }
      prev = word;
    }
  }
  // The header starts with the universal exit and enters the language last.
  EXPECT_NE(groups["JobStart"].find("StringType 1"), std::string::npos);
  EXPECT_NE(groups["JobStart"].find("FontType"), std::string::npos);
  EXPECT_NE(groups["JobStart"].find("QMD_qdmTime"), std::string::npos);
  EXPECT_NE(groups["JobStart"].find("QMD_dmDeviceName"), std::string::npos);
  EXPECT_NE(groups["JobStart"].find("QMD_qdmFuncSelectChapter"), std::string::npos);
}

using ShippedIni = std::map<std::string, std::map<std::string, std::string>>;

ShippedIni ReadShippedIni(const std::string &name) { return vorntest::ReadSourceIni("data/" + name); }

TEST(ModelSettingsTest, ShippedDefaultsNameTheModelOfEveryDriver) {
  // Not const, because the lookups use operator[]: a missing key reads as an empty string and so
  // fails the comparison instead of stopping the test.
  ShippedIni ini = ReadShippedIni("KT5AE172.ini");
  ASSERT_FALSE(ini.empty());
  for (int i = 0; i < kDriverNameTable.count; ++i) {
    std::string name;
    for (const char16_t *p = kDriverNameTable.rows[i].name; *p; ++p) name += char(*p);
    for (const char *s : {"Models", "Models1"}) {
      ASSERT_TRUE(ini[s].count(name)) << s << ": " << name;
      // Stays valid although ini[model] may insert a section, since inserting into a std::map does
      // not move its elements. The value found here is in turn the name of the model's own
      // section.
      const std::string &model = ini[s][name];
      EXPECT_LE(model.size(), 32u);
      EXPECT_EQ(ini[model]["ResDll"], "QL730d64.dll") << model;
    }
  }
  EXPECT_EQ(ini["us"]["RstVersion"], "330");
  for (const char *key : {"bIsBIDISupportForVORNModel", "bIsBIDISupportForVORNFont", "bIsBIDISupportForVORN"})
    EXPECT_TRUE(ini["us"].count(key)) << key;
  EXPECT_EQ(ini["us"]["FreeSizeCount"], "10");
  // The count above has to agree with the sections read here, FreeSize0us to FreeSize9us. The
  // bounds are the ones the vocabulary tests demand of the free-size keywords in the data file, so
  // both have to change together.
  for (int n = 0; n < 10; ++n) {
    auto &fs = ini["FreeSize" + std::to_string(n) + "us"];
    // A missing key reads as an empty string, on which std::stol throws, so an incomplete section
    // fails the test.
    long width = std::stol(fs["wdmFreeSizeWidth"]), length = std::stol(fs["wdmFreeSizeLength"]);
    EXPECT_GE(width, 4250);
    EXPECT_LE(width, 14408);
    EXPECT_GE(length, 6992);
    EXPECT_LE(length, 28346);
  }
}

TEST(ModelSettingsTest, EveryListedModelHasItsInstallFilesAndTheInstallCommandIsBuilt) {
  ShippedIni shipped = ReadShippedIni("KT5AE172.ini"), install = ReadShippedIni("KTINST.INI");
  // A set, because several drivers may name the same model and the lists may repeat one another. A
  // list that is missing from the INI adds nothing.
  std::set<std::string> models;
  for (const char *list : {"Models", "Models1", "Models2"})
    for (const auto &entry : shipped[list]) models.insert(entry.second);
  for (const std::string &model : models) {
    EXPECT_FALSE(install[model]["LoadDll32"].empty()) << model;
    EXPECT_EQ(install[model]["Version32"], "7.66") << model << ": the driver's version";
  }
  // The loop has touched install[model] for each model, which creates a missing section. All
  // models are therefore in the map by now, and a larger size can only come from sections for
  // other models: six sections for five models fail here.
  EXPECT_EQ(install.size(), models.size()) << "no section for a model the driver does not serve";
  // The command is the program the build puts among the components.
  auto &expand = shipped["Expand File"];
  EXPECT_EQ(expand["SystemDirfiles"], "0");
  EXPECT_EQ(expand["DriverDirfiles"], "1");
  EXPECT_EQ(expand["DriverDir1"], "VORNEXP.EXE");
  // Ties the name in the INI to the build script that produces the program. If the script can't be
  // opened, text stays empty and the search below fails the test.
  std::ifstream build(vorntest::ModelSourcePath("platform/components/expandprobe/CMakeLists.txt"));
  std::stringstream text;
  text << build.rdbuf();
  EXPECT_NE(text.str().find("OUTPUT_NAME \"VORNEXP.EXE\""), std::string::npos);
}

}  // namespace
