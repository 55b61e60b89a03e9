// The pages and controls generated from data/ui stay in step with the data
// file, the model database, the resource libraries and what the property
// pages expect of them; the committed tables equal what the generator writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/model_vocabulary.h"
#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "model/md_compile.h"
#include "model_file_text.h"
#include "model_printer.h"
#include "plat/resource_file.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "ui_data_fixture.h"
#include "ui_source.h"

namespace {

using namespace uitest;

// A null page is accepted and gives null, so Control(Page(x), y) needs no test in between and one
// ASSERT_NE covers both a missing page and a missing control.
const ItemControl *Control(const PageRecord *page, uint16_t id) {
  for (int i = 0; page && i < page->ControlCount; ++i)
    if (page->Controls[i].ControlId == id) return &page->Controls[i];
  return nullptr;
}

// The first page, in table order, that holds a control of the item (the
// question the application interface asks before it offers an item).
const PageRecord *PageOfItem(uint16_t item) {
  // Table order is ascending page id, so an item with controls on several pages gives the lowest
  // of them. The item must not be 0: ItemOfSymbol returns 0 for a control without a symbol, and
  // the first such control would match.
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    for (int c = 0; c < page.ControlCount; ++c)
      if (ItemOfSymbol(page.Controls[c].Symbol) == item) return &page;
  }
  return nullptr;
}

// The two resource libraries the build generated: the language resources
// (strings, dialogs, pictures of its ranges) and the picture library.
::testing::AssertionResult ParseBuiltLibraries(plat::ResourceTable &language, plat::ResourceTable &pictures) {
  // Returning an AssertionResult lets the caller stop with ASSERT_TRUE and still see which library
  // failed and why. The first failure ends the loop, so after it the tables may be only partly
  // filled.
  std::string error;
  for (auto [name, table] : {std::pair{uigen::kLanguageLibraryName, &language}, {uigen::kPictureLibraryName, &pictures}})
    if (!plat::ResourceFileParse(ReadText(vorntest::ModelBuiltFile(name)), name, *table, &error))
      return ::testing::AssertionFailure() << name << ": " << error;
  return ::testing::AssertionSuccess();
}

TEST(UiPagesTest, CommittedTablesEqualTheGeneratorsOutput) {
  for (const auto &[name, text] : uigen::GenerateTables(Source())) {
    SCOPED_TRACE(name);
    // The comparison is written with == inside EXPECT_TRUE so that a difference prints the hint
    // below and not two whole tables.
    EXPECT_TRUE(ReadText(vorntest::ModelSourcePath("common/data/" + name)) == text)
        << "common/data/" << name << " differs from data/ui: edit the page files and run the "
        << "ui_tables_update target, never the generated file";
  }
  // The installed libraries are the ones the build generated from the same source.
  EXPECT_EQ(ReadText(vorntest::ModelBuiltFile(uigen::kLanguageLibraryName)),
            uigen::GenerateLanguageLibrary(Source(), ReadText(DataDir() + "/QL730dus.str")));
  // The picture library is generated from the page source alone; the language library above also
  // takes the text of the string file.
  EXPECT_EQ(ReadText(vorntest::ModelBuiltFile(uigen::kPictureLibraryName)), uigen::GeneratePictureLibrary(Source()));
}

TEST(UiPagesTest, MalformedPageStopsWithFileAndLine) {
  const std::string dir = ::testing::TempDir() + "ui_pages_bad";
  // A run that stopped early may have left its directory behind, and its files would mix with the
  // ones written here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/ui/pages");
  std::filesystem::create_directories(dir + "/ui/art");
  // The real string file is needed because the last case asks for string 65000 and expects to hear
  // that the language resources lack it.
  std::filesystem::copy_file(DataDir() + "/QL730dus.str", dir + "/QL730dus.str");
  // These lists are created empty, so that besides the strings the page file is the one input with
  // content and the errors come from it.
  for (const char *f : {"cell_sizes.txt", "pictures.txt", "hot_spots.txt"}) std::ofstream(dir + "/ui/" + f) << "";
  const struct {
    const char *text;
    const char *error;
  } cases[] = {
      {"page 1002 QMD_IDD_BASIC flags=0x11 size=100x100\nitem 2041 COMBO 1,2,3 symbol=QMD_qdmPrnMethod type=43\n",
       "1002.page:2: bad rectangle 1,2,3"},
      {"page 1002 QMD_IDD_BASIC flags=0x11 size=100x100\nitem 2041 COMBO 1,2,3,4 symbol=QMD_qdmNoSuchItem type=43\n",
       "1002.page:2: unknown name QMD_qdmNoSuchItem"},
      {"page 1002 QMD_IDD_BASIC flags=0x11 size=100x100\n\nitem 2041 EDIT 1,2,3,4 symbol=QMD_qdmPrnMethod type=43\n",
       "1002.page:3: type 43 does not fit class EDIT"},
      {"# no page line\ncontrol -1 LABEL 1,2,3,4 text=\"x\"\n", "1002.page:2: control before the page line"},
      {"page 1002 QMD_IDD_BASIC flags=0x11 size=100x100\ncontrol -1 LABEL 1,2,3,4 text=@65000\n",
       "1002.page:2: no string 65000 in the language resources"},
  };
  for (const auto &c : cases) {
    // Each case overwrites the same file, since ofstream truncates by default. The temporary
    // stream is closed at the end of this statement, so the text is on disk before ReadUiSource
    // opens it.
    std::ofstream(dir + "/ui/pages/1002.page") << c.text;
    uigen::UiSource s;
    std::string error;
    EXPECT_FALSE(uigen::ReadUiSource(dir, s, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST(UiPagesTest, PageIdsAndFlagsAreThoseOfThePageTable) {
  // The pages with flags of their own are entered first. The two range loops further down then
  // give 0x4 to the ids that are still absent.
  std::map<uint16_t, uint32_t> expected;
  for (uint16_t id : {1001, 1006}) expected[id] = 0x1;
  for (uint16_t id : {1002, 1003, 1004, 1042, 1005}) expected[id] = 0x11;
  for (uint16_t id : {1010, 4023}) expected[id] = 0x5;
  expected[1008] = 0x2;
  for (uint16_t id : {1011, 1015}) expected[id] = 0x6;
  expected[4019] = 0xA;
  for (uint16_t id : {1021, 1038, 1029}) expected[id] = 0x20;
  const std::pair<uint16_t, uint32_t> files[] = {{4001, 0x100}, {4002, 0x200}, {4003, 0x400},
                                                 {4007, 0x800}, {4008, 0x1000}, {4009, 0x2000}, {4015, 0x8000}};
  for (auto [id, flags] : files) expected[id] = flags;
  // The count() test keeps the earlier entries: 1002 stays at 0x11 while 1007 gets 0x4. Ids 1045
  // to 1064 are left out, so this range gives 45 pages, and with the 35 from 4001 to 4035 the
  // total is 80.
  for (int id = 1001; id <= 1065; ++id)
    if ((id <= 1044 || id == 1065) && !expected.count(uint16_t(id))) expected[uint16_t(id)] = 0x4;
  for (int id = 4001; id <= 4035; ++id)
    if (!expected.count(uint16_t(id))) expected[uint16_t(id)] = 0x4;
  ASSERT_EQ(expected.size(), 80u);
  ASSERT_EQ(kPageTable.count, 80);
  std::set<int16_t> symbols;
  for (int i = 0; i < kPageTable.count; ++i) {
    const PageRecord &p = kPageTable.rows[i];
    // The presence check must come before the subscript below, which would insert an unknown id
    // with flags 0.
    ASSERT_TRUE(expected.count(p.PageId)) << p.PageId;
    EXPECT_EQ(p.PageFlags, expected[p.PageId]) << p.PageId;
    // rfind with position 0 can match only at the start of the string, so this is a test for the
    // prefix.
    EXPECT_EQ(std::string(p.PageName).rfind("QMD_", 0), 0u);
    const NamedControlRow *named = ControlFindByName(p.PageName);
    ASSERT_NE(named, nullptr) << p.PageName;
    EXPECT_EQ(named->symbol, uint16_t(p.PageSymbol));
    EXPECT_TRUE(symbols.insert(p.PageSymbol).second) << p.PageName;
    // Strictly ascending ids leave no room for duplicates. With 80 rows whose ids are all in
    // expected, the table therefore holds exactly the 80 expected pages.
    if (i) {
      EXPECT_LT(kPageTable.rows[i - 1].PageId, p.PageId);
    }
  }
  const std::pair<uint16_t, const char *> names[] = {
      {1001, "QMD_IDD_PRESET"},          {1002, "QMD_IDD_BASIC"},          {1003, "QMD_IDD_EDIT"},
      {1004, "QMD_IDD_FINISH"},          {1005, "QMD_IDD_OTHERS"},         {1006, "QMD_IDD_PRINTQUALITY"},
      {1007, "QMD_IDD_MAINTENANCE"},     {1008, "QMD_IDD_USER_CODE"},      {1009, "QMD_IDD_TTF"},
      {1010, "QMD_IDD_DIALOG_INIT"},     {1011, "QMD_IDD_DIALOG_OPTION"},  {1015, "QMD_IDD_DIALOG_PRINTPOST"},
      {1017, "QMD_IDD_DIALOG_FREESIZE"}, {1019, "QMD_IDD_DIALOG_PRINTTYPE"}, {1021, "QMD_IDD_DIALOG_USER_PQC"},
      {1029, "QMD_IDD_DIALOG_USER_OTHERS"}, {1038, "QMD_IDD_DIALOG_USER_BALANCE"}, {1042, "QMD_IDD_CVRMARK"},
      {1044, "QMD_IDD_DIALOG_CHAPTER"},  {4001, "QMD_FILEOPEN"},           {4015, "QMD_IDD_DIALOG_CREATE_MIDFILES"},
      {4019, "QMD_IDD_ADVANCED"},        {4023, "QMD_IDD_UTILITY"},        {4031, "QMD_IDD_DIALOG_LIMITATION"},
  };
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
  for (auto [id, name] : names) EXPECT_STREQ(Page(id)->PageName, name);
}

TEST(UiPagesTest, EveryControlThePagesNameIsOnItsPage) {
  // {page, control, type}: the controls that the property pages and feature
  // pages look up on a given page.
  const struct {
    uint16_t page, control, type;
  } named[] = {
      {1001, 2001, 50}, {1001, 2007, 43}, {1001, 2017, 43}, {1001, 2023, 43}, {1001, 2032, 43}, {1001, 2408, 61},
      {1002, 2007, 43}, {1002, 2017, 43}, {1002, 2036, 43}, {1002, 2038, 21}, {1002, 2039, 2},  {1002, 2041, 43},
      {1002, 2053, 43}, {1002, 2064, 43}, {1002, 2066, 43}, {1002, 2070, 43}, {1002, 2388, 61}, {1002, 2419, 63},
      {1002, 2421, 63}, {1003, 2078, 43}, {1003, 2080, 21}, {1003, 2083, 43}, {1003, 2088, 22}, {1003, 2089, 43}, {1003, 2093, 21}, {1003, 2389, 61},
      {1003, 2406, 21}, {1003, 2470, 63}, {1003, 2602, 63}, {1004, 2095, 43}, {1004, 2097, 21}, {1004, 2100, 47},
      {1004, 2102, 47}, {1004, 2107, 21}, {1004, 2390, 61}, {1004, 2895, 47}, {1005, 2109, 43}, {1005, 2115, 21},
      {1005, 2391, 61}, {1006, 2134, 43}, {1007, 2139, 50}, {1007, 2145, 61}, {1007, 2146, 61}, {1009, 2380, 42},
      {1009, 2382, 43}, {1009, 2384, 47}, {1009, 2385, 47}, {1011, 2164, 47}, {1011, 2168, 43}, {1011, 2170, 43},
      {1011, 2166, 47}, {1011, 2173, 41}, {1011, 2175, 41}, {1011, 2176, 21}, {1011, 2551, 22}, {1015, 2193, 61},
      {1015, 2209, 61}, {1017, 2364, 47}, {1019, 2241, 61}, {1019, 2243, 61},
      {1019, 2245, 61}, {1019, 2423, 61}, {1019, 2532, 61}, {1019, 2533, 61}, {1019, 3058, 61}, {1019, 3059, 61},
      {1019, 3060, 61}, {1019, 3107, 61}, {1019, 3108, 61}, {1021, 2256, 43}, {1021, 2258, 43}, {1021, 2260, 43},
      {1021, 2281, 61}, {1021, 2574, 43}, {1021, 2820, 22}, {1022, 2322, 63}, {1022, 2325, 63}, {1022, 2328, 63},
      {1023, 2341, 61}, {1023, 2344, 63}, {1024, 2649, 63}, {1025, 2361, 1},  {1032, 2452, 61}, {1032, 2453, 61},
      {1033, 2455, 61}, {1037, 2586, 61}, {1038, 2249, 2},  {1038, 2263, 63}, {1038, 2264, 84}, {1038, 2277, 84},
      {1038, 2502, 21}, {1038, 2503, 21}, {1038, 2633, 43}, {1038, 2635, 43}, {1039, 2667, 61}, {1042, 2071, 22},
      {1042, 2073, 22}, {1042, 2713, 43}, {1042, 2715, 21}, {1042, 2733, 61}, {4004, 2289, 42}, {4004, 2290, 43}, {4004, 2384, 47}, {4004, 2385, 47},
      {4005, 2527, 61}, {4010, 2256, 43}, {4010, 2574, 43}, {4015, 2897, 22}, {4016, 2921, 43}, {4016, 2923, 21},
      {4016, 2924, 61}, {4017, 2935, 63}, {4017, 2941, 47}, {4017, 2953, 63}, {4017, 2956, 63}, {4017, 2965, 63},
      {4019, 2988, 61}, {4020, 2996, 61}, {4021, 2999, 61}, {4022, 3003, 61}, {4022, 3006, 61}, {4024, 3031, 63},
      {4024, 3034, 63}, {4024, 3037, 63}, {4027, 3085, 3},  {4029, 3110, 63}, {4030, 3112, 43}, {4030, 3113, 61},
      {4030, 3115, 21}, {4031, 3141, 22}, {4031, 3148, 43}, {4031, 3156, 22},
      {1017, 2217, 43}, {1017, 2220, 63}, {1017, 2221, 23}, {1017, 2227, 21}, {1017, 2365, 61}, {1017, 2392, 63},
      {1017, 2399, 23}, {1041, 2682, 63}, {1041, 2685, 23}, {1041, 2694, 23}, {1041, 2697, 43}, {1041, 2701, 41},
      {1041, 2702, 41}, {1041, 2704, 21}, {1022, 2310, 61}, {1022, 2312, 61}, {1022, 2314, 43}, {1022, 2330, 21},
      {1023, 2339, 61}, {1023, 2347, 21}, {1024, 2352, 63}, {1024, 2357, 21}, {1024, 2505, 21}, {1024, 2605, 63},
      {1024, 2647, 43}, {1037, 2581, 21}, {1037, 2584, 61}, {4017, 2948, 43}, {4017, 2973, 21}, {1040, 2669, 41},
      {1040, 2674, 41},
      // Preset tab buttons and output tray, preset manager, fonts, colour profiles, options, limitation.
      {1001, 2011, 43}, {1001, 2034, 21}, {1001, 3010, 21}, {1007, 2148, 62}, {1007, 2705, 21}, {1009, 2383, 1},
      {1009, 2386, 21}, {4004, 2291, 1},  {4011, 2823, 61}, {4011, 2825, 61}, {4011, 2826, 21}, {4012, 2826, 21},
      {1011, 2173, 41}, {1011, 2175, 41}, {1011, 2617, 43}, {1011, 2706, 1},  {1011, 3206, 1},  {4031, 3142, 1},
      {4031, 3144, 1},  {4031, 3146, 1},  {4031, 3150, 1},  {4031, 3154, 1},  {4031, 3158, 21}, {1020, 2248, 62},
      {4032, 3164, 62}, {1025, 3086, 62}, {4027, 3086, 62}, {1065, 3119, 49}, {4017, 2937, 48},
      // Tray pictures: the start-up dialog's and the cover, slip-sheet, back-cover, chapter and reverse-cover dialogs'.
      {1010, 2410, 1}, {1010, 2411, 1}, {1010, 2412, 1}, {1010, 2413, 1}, {1010, 2538, 1}, {1010, 2539, 1},
      {1010, 2540, 1}, {1010, 2566, 1}, {1010, 2770, 1}, {1030, 2458, 1}, {1030, 2459, 1}, {1030, 2462, 1},
      {1030, 2463, 1}, {1031, 2518, 1}, {1031, 2519, 1}, {1031, 2463, 1}, {1043, 2754, 1}, {1043, 2760, 1},
      {1043, 2463, 1}, {1044, 2772, 1}, {1044, 2782, 1}, {1044, 2463, 1}, {4014, 2847, 1}, {4014, 2848, 1},
      {4014, 2463, 1},
  };
  for (const auto &n : named) {
    const ItemControl *c = Control(Page(n.page), n.control);
    // Control gives null for an absent page as well, so this one check covers both, and it
    // protects the reads of c below.
    ASSERT_NE(c, nullptr) << n.page << " " << n.control;
    EXPECT_EQ(c->Type, n.type) << n.page << " " << n.control;
    // An earlier page holding the same id must hold the same control, or
    // the look-ups over all pages would find the wrong one first.
    for (int p = 0; p < kPageTable.count && kPageTable.rows[p].PageId != n.page; ++p) {
      // The loop stops on reaching the row's own page, so only pages before it are compared. For
      // control 2463 on page 1044 that includes 1030, 1031 and 1043, where the list names the same
      // id; all of them must agree in symbol and type.
      if (const ItemControl *e = Control(&kPageTable.rows[p], n.control)) {
        EXPECT_EQ(e->Symbol, c->Symbol) << n.control << " shadowed on " << kPageTable.rows[p].PageId;
        EXPECT_EQ(e->Type, c->Type) << n.control << " shadowed on " << kPageTable.rows[p].PageId;
      }
    }
  }
  // The fixed item-page-control rows name controls of these pages.
  for (DWORD i = 0; i < CfgItemGroupOptionCount(); ++i) {
    const ItemPageControlRow &r = CfgGetItemGroupOptionTable()[i];
    const ItemControl *c = Control(Page(r.page), r.control);
    ASSERT_NE(c, nullptr) << r.page << " " << r.control;
    // Finding the control is not enough: its symbol must lead back to the item that the fixed row
    // pairs with it.
    EXPECT_EQ(ItemOfSymbol(c->Symbol), r.item) << r.control;
  }
  // Type data the page code reads.
  const ItemControl *preview = Control(Page(1002), 2039);
  ASSERT_NE(preview->TypeData, nullptr);
  EXPECT_EQ(preview->TypeData[0], 8);
  // Word 2 of this type data is a symbol, which is turned into its item before the comparison.
  EXPECT_EQ(ItemOfSymbol(int16_t(preview->TypeData[2])), 965);  // wdmWmFontName
  const ItemControl *sample = Control(Page(1038), 2249);
  EXPECT_EQ(sample->TypeData[0], 1);
  // TypeData is an array of 16-bit words that is read as StepTypeData when its first word is 5.
  // The kind and the count are asserted first, because the rows may be read only when both are as
  // expected.
  auto *steps = reinterpret_cast<const StepTypeData *>(Control(Page(1038), 2502)->TypeData);
  ASSERT_EQ(steps->kind, 5);
  ASSERT_EQ(steps->count, 3);
  EXPECT_EQ(steps->rows[0].controlId, 2273);
  // The step is signed: this button takes control 2273 one step down.
  EXPECT_EQ(steps->rows[0].step, -1);
}

TEST(UiPagesTest, ControlsAgreeWithTheDataFileAndTheModelDatabase) {
  Compiled compiled;
  ASSERT_NE(compiled.state, nullptr);
  // Collects the symbols of the controls on all pages; the pass over the data file's keywords at
  // the end of the test depends on it being complete.
  std::set<uint16_t> symbolsShown;
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    // The set is made anew for each page, because an id may occur on several pages but only once
    // on one.
    std::set<uint16_t> ids;
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      SCOPED_TRACE(std::to_string(page.PageId) + " " + std::to_string(c.ControlId));
      EXPECT_TRUE(ids.insert(c.ControlId).second) << "two controls with one id";
      if (c.Symbol) {
        const NamedControlRow *row = ControlFindById(uint16_t(c.Symbol));
        ASSERT_NE(row, nullptr) << "symbol " << c.Symbol;
        symbolsShown.insert(uint16_t(c.Symbol));
      }
      // k is null both for a control without a symbol and for a symbol that has no keyword in the
      // data file. The radio controls below tell the two situations with and without a keyword
      // apart.
      const MdKeyword *k = c.Symbol ? MdCompileFindKeyword(compiled.state, uint16_t(c.Symbol)) : nullptr;
      if (c.Type == 41 && !k) {
        // A radio list without a keyword holds the id of its selected button.
        EXPECT_EQ(std::string(ControlFindById(uint16_t(c.Symbol))->name).rfind("QMD_RADIOLIST_", 0), 0u);
      } else if (c.Type == 41) {
        // A radio button stands for the option whose id is its control id.
        ASSERT_NE(k, nullptr);
        // The options pointer may be read as a linked list of MdOption only in this form, so the
        // form is asserted before the cast.
        ASSERT_EQ(k->optionsForm, MD_FORM_LIST);
        bool found = false;
        for (auto *o = static_cast<const MdOption *>(k->options); o; o = o->next) found |= o->id == c.ControlId;
        EXPECT_TRUE(found) << "no option " << c.ControlId;
      }
      // 0 means that the control has no such string, and only ids that are set are looked up.
      for (uint16_t s : {c.TipStringId, c.NoteStringId, c.LockStringId})
        if (s) {
          EXPECT_TRUE(Source().strings.count(s)) << "string " << s;
        }
    }
  }
  // Every keyword a user sets has a control, or is listed with its reason.
  std::set<std::string> without;
  std::istringstream list(ReadText(DataDir() + "/ui/without_control.txt"));
  // The key is the keyword's name up to the tab. On a line without a tab, find gives npos and
  // substr takes the whole line.
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#') without.insert(line.substr(0, line.find('\t')));
  // The data file is read here as text and not through the compiled state, so that its keywords
  // can be matched by name with the exception list.
  const vorntest::ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  for (const vorntest::ModelKeyword &k : file.keywords) {
    const NamedControlRow *row = ControlFindByName(k.control.c_str());
    ASSERT_NE(row, nullptr) << k.control;
    // A keyword whose name begins with QMD_IDD_ belongs to a page and not to a setting, so it
    // needs neither a control nor an entry in the list.
    const bool page = k.control.rfind("QMD_IDD_", 0) == 0;
    EXPECT_TRUE(page || symbolsShown.count(row->symbol) || without.count(k.control)) << k.control << " has no control";
    // Together with the check above, a keyword that is not a page's must either have a control or
    // be listed, but not both. Adding a control for a listed keyword therefore means removing its
    // line.
    EXPECT_FALSE(symbolsShown.count(row->symbol) && without.count(k.control)) << k.control << " is listed needlessly";
  }
}

TEST(UiPagesTest, ListsPicturesAndHotSpotsHaveWhatTheyName) {
  std::set<uint16_t> cells;
  for (int i = 0; i < kCellSizeCount; ++i) EXPECT_TRUE(cells.insert(kCellSizeTable[i].controlId).second);
  // The table has one row more than kCellSizeCount says, with control id 0 as its end mark.
  EXPECT_EQ(kCellSizeTable[kCellSizeCount].controlId, 0);
  for (int p = 0; p < kPageTable.count; ++p)
    for (int i = 0; i < kPageTable.rows[p].ControlCount; ++i) {
      const ItemControl &c = kPageTable.rows[p].Controls[i];
      // Types 47 to 50 are the ones that need a row in the cell size table.
      if (c.Type >= 47 && c.Type <= 50) {
        EXPECT_TRUE(cells.count(c.ControlId)) << "no cell size for " << c.ControlId;
      }
      // Type data of kind 3 holds a picture id in word 3, where 0 stands for no picture.
      if (c.TypeData && c.TypeData[0] == 3 && c.TypeData[3]) {
        EXPECT_TRUE(Source().art.count(c.TypeData[3])) << "track picture " << c.TypeData[3];
      }
    }
  for (int i = 0; i < kCellSizeCount; ++i)
    if (kCellSizeTable[i].controlId == 2001) {
      // Width and height are compared as one number: 108107 stands for 108 wide and 107 high, as
      // 108 * 1000 + 107.
      EXPECT_EQ(kCellSizeTable[i].width * 1000 + kCellSizeTable[i].height, 108107);
    }

  // Each picture is in the library its range names, and only there.
  plat::ResourceTable language, pictures;
  ASSERT_TRUE(ParseBuiltLibraries(language, pictures));
  // One dialog for each of the 80 rows of the page table.
  EXPECT_EQ(language.dialogs.size(), 80u);
  for (int i = 0; i < kPictureCount; ++i) {
    const uint16_t id = kPictureTable[i].id;
    // The result is 0 for the language library, 1 for the picture library and negative when the id
    // falls into neither range. The assert keeps a negative value from being taken for the picture
    // library below.
    const int library = uigen::PictureLibraryOf(id);
    ASSERT_GE(library, 0) << id;
    EXPECT_TRUE((library == 0 ? language : pictures).bitmaps.count(id)) << id;
    EXPECT_FALSE((library == 0 ? pictures : language).bitmaps.count(id)) << id;
  }
  // Spot checks of the ranges: 6230 belongs to the picture library although 6228 and 6239 on
  // either side belong to the language library, and 10001 belongs to neither.
  for (uint32_t id : {6230u, 6228u, 6239u, 10001u}) EXPECT_EQ(uigen::PictureLibraryOf(id), id == 6230 ? 1 : id == 10001 ? -1 : 0);

  // The hot spots: 7 paper-source and 24 output-tray rows, each ended by option 0.
  int n = 0;
  // The loop has no other bound than the row with optionId 0, so the table must end in one.
  for (const HotSpotRow *r = OptionTableGet2(106); r->optionId; ++r) ++n;
  EXPECT_EQ(n, 7);
  n = 0;
  for (const HotSpotRow *r = OptionTableGet3(106); r->optionId; ++r) ++n;
  EXPECT_EQ(n, 24);
  // Index 3 is the fourth row. Its condition is stored as an item id, so the keyword's name is
  // turned into its item first.
  EXPECT_EQ(OptionTableGet2(0)[3].condItem, ControlFindByName("QMD_qdmSourceOptionTypeBank")->itemId);
  EXPECT_EQ(OptionTableGet2(0)[3].optionId, 5);
  EXPECT_EQ(OptionTableGet3(0)[23].right, 45);
}

TEST(UiPagesTest, StatusListsNameTheirLabelsAndSettings) {
  // A null name gives 0, which is what an entry stores when it has no switch or no value. The
  // table below can thus be compared without special cases.
  auto sym = [](const char *name) { return name ? ControlFindByName(name)->symbol : uint16_t(0); };
  // {page, control, entries, one entry by index: label, switch, value}
  const struct {
    uint16_t page, control, count, index, label;
    const char *switchName, *valueName;
  } lists[] = {
      {1007, 2148, 99, 0, 1001, nullptr, "QMD_dmDefaultSource"},
      {1007, 2148, 99, 4, 253, "QMD_qdmFuncSelectScale", "QMD_qdmScaleType"},
      {1007, 2148, 99, 98, 1057, "QMD_qdmExtOutputEMFSpool", nullptr},
      {1020, 2248, 26, 6, 1149, "QMD_qdmFuncSelectTonerSave", "QMD_qdmTonerSave"},
      {1020, 2248, 26, 25, 1115, nullptr, "QMD_wdmContrastImage"},
      {4032, 3164, 176, 5, 13379, nullptr, nullptr},
      {4032, 3164, 176, 140, 13443, nullptr, "QMD_qdmPrinterMemory"},
      {1025, 3086, 10, 7, 13333, nullptr, "QMD_qdmSystemVersion"},
      {4027, 3086, 10, 1, 13332, nullptr, "QMD_wdmDriverVersion"},
  };
  for (const auto &l : lists) {
    SCOPED_TRACE(std::to_string(l.page) + " " + std::to_string(l.control));
    const ItemControl *c = Control(Page(l.page), l.control);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->TypeData, nullptr);
    ASSERT_EQ(c->TypeData[0], 4);
    // The count must be asserted before the loop below, which reads 2 + 3 * count words: 299 for a
    // list of 99 entries.
    ASSERT_EQ(c->TypeData[1], l.count);
    // Word 0 is the kind and word 1 the number of entries; three words follow for each entry, in
    // the order label, switch, value. Entry 4 thus begins at word 2 + 3 * 4 = 14.
    const uint16_t *e = c->TypeData + 2 + 3 * l.index;
    EXPECT_EQ(e[0], l.label);
    EXPECT_EQ(e[1], sym(l.switchName));
    EXPECT_EQ(e[2], sym(l.valueName));
    for (int i = 0; i < l.count; ++i) {
      const uint16_t *row = c->TypeData + 2 + 3 * i;
      EXPECT_TRUE(Source().strings.count(row[0])) << "label " << row[0];
      // The label must exist in each entry, but switch and value may be 0, as in entry 5 of the
      // list on page 4032.
      for (uint16_t s : {row[1], row[2]})
        if (s) {
          EXPECT_NE(ControlFindById(s), nullptr) << "symbol " << s;
        }
    }
  }
  // The summaries are read-only multi-line edits, as the text building expects.
  for (const uigen::PageSpec &page : Source().pages)
    for (const uigen::ControlSpec &c : page.controls)
      if (c.typeData.size() > 1 && c.typeData[0] == 4 && c.type == 62) {
        // 0x804 is ES_READONLY (0x800) with ES_MULTILINE (0x4). The mask leaves the other style
        // bits free.
        EXPECT_EQ(c.style & 0x804, 0x804u) << page.id << " " << c.id;
      }
}

TEST(UiPagesTest, TheCheckListSwitchesTheServiceFunctions) {
  const ItemControl *list = Control(Page(1065), 3119);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Type, 49);
  EXPECT_EQ(ItemOfSymbol(list->Symbol), 1599);
  ASSERT_NE(list->TypeData, nullptr);
  // Rows in order: the three banks of 32 hidden-function switches, no kind word.
  int row = 0;
  // The row number runs on across the banks: rows 0 to 31 hold 349 to 380, rows 32 to 63 hold 447
  // to 478 and rows 64 to 95 hold 615 to 646. Since the data starts with a switch at once, its
  // first word must not be read as a kind for this type.
  for (uint16_t first : {349, 447, 615})
    for (uint16_t i = 0; i < 32; ++i, ++row) EXPECT_EQ(list->TypeData[row], first + i) << row;
  // The list shows one entry per option of its keyword, in option order: a
  // keyword of 96 options whose row n stores n and has a display text.
  Compiled compiled;
  const MdKeyword *k = MdCompileFindKeyword(compiled.state, uint16_t(list->Symbol));
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->optionsForm, MD_FORM_LIST);
  // A negative row means that the item is unknown, and the next line uses the result as an index.
  ASSERT_GE(ItemRowOfId(1599), 0);
  const ValueMapEntry *map = kItemRows[ItemRowOfId(1599)].valueMap;
  ASSERT_NE(map, nullptr);
  row = 0;
  for (auto *o = static_cast<const MdOption *>(k->options); o; o = o->next, ++row) {
    // The bound is checked before map is read, so that a keyword with more than 96 options does
    // not lead past the end row at index 96.
    ASSERT_LT(row, 96);
    EXPECT_EQ(map[row].optionId, o->id) << row;
    // The stored value equals the row number, which ties option n to switch n of the type data
    // checked above.
    EXPECT_EQ(map[row].value, row);
    EXPECT_TRUE(Source().strings.count(o->id)) << "no text for row " << row;
  }
  // A keyword with too few options would leave the loop early without a failure; this count
  // catches that.
  EXPECT_EQ(row, 96);
  // The value map is ended by a row with option id 0, directly after the 96 options.
  EXPECT_EQ(map[96].optionId, 0);
}

TEST(UiPagesTest, OptionsShownAsPicturesHaveTheirPictures) {
  Compiled compiled;
  ASSERT_NE(compiled.state, nullptr);
  std::set<uint16_t> table;
  for (int i = 0; i < kPictureCount; ++i) table.insert(kPictureTable[i].id);
  plat::ResourceTable language, pictures;
  ASSERT_TRUE(ParseBuiltLibraries(language, pictures));
  // True only if the picture is in the library that its id range names and also has a row in
  // kPictureTable. A negative library number is ruled out first, as it would otherwise select the
  // picture library.
  auto inLibrary = [&](uint16_t id) {
    const int library = uigen::PictureLibraryOf(id);
    return library >= 0 && (library == 0 ? language : pictures).bitmaps.count(id) && table.count(id);
  };
  int shown = 0;
  for (int p = 0; p < kPageTable.count; ++p)
    for (int i = 0; i < kPageTable.rows[p].ControlCount; ++i) {
      const ItemControl &c = kPageTable.rows[p].Controls[i];
      // Types 2 and 3 show their options as pictures; a list of type 47 counts only when flag
      // 0x8000000 is set.
      const bool pictured = c.Type == 2 || c.Type == 3 || (c.Type == 47 && (c.CtlFlags & 0x8000000));
      const MdKeyword *k = pictured && c.Symbol ? MdCompileFindKeyword(compiled.state, uint16_t(c.Symbol)) : nullptr;
      // Controls without a keyword, and keywords whose options are not a list, have no option ids
      // to check against the pictures.
      if (!k || k->optionsForm != MD_FORM_LIST) continue;
      // The picture of an option is the one whose id is the option id.
      for (auto *o = static_cast<const MdOption *>(k->options); o; o = o->next, ++shown)
        EXPECT_TRUE(inLibrary(o->id)) << c.ControlId << ": no picture " << o->id;
    }
  // shown counts the options visited, not the pictures found. The lower bound makes sure that the
  // loops reached the pictured controls at all.
  EXPECT_GE(shown, 72);  // sources, output trays, layouts, two-sided, quality, staple, punch, fold
  // Pictures that controls draw by fixed id: check-list boxes, tray-table orientations, marks.
  for (uint16_t id : {7001, 7002, 7003, 7004, 6193, 6194, 7445, 7452}) EXPECT_TRUE(inLibrary(id)) << id;
}

TEST(UiPagesTest, EveryFixedIdIsBoundToAnOptionOfTheSameSetting) {
  // Looks through both option tables and returns the first row with that name, or null when
  // neither has it.
  auto optionRow = [](const char *name) -> const OptionValueRow * {
    for (const OptionValueTable *t : {&kOptionValueTable1, &kOptionValueTable2})
      for (int i = 0; i < t->count; ++i)
        if (std::string(t->rows[i].name) == name) return &t->rows[i];
    return nullptr;
  };
  auto itemOf = [](const char *key) { return ControlFindByName(key)->itemId; };
  // For these five kinds all bound options must belong to the one setting given here. Kinds that
  // are not in the map, such as the option texts, are not held to a single setting.
  const std::map<uint16_t, uint16_t> kindItem = {{kBindPaperSourceSpot, itemOf("QMD_dmDefaultSource")},
                                                 {kBindOutputTraySpot, itemOf("QMD_qdmOutputTrayID")},
                                                 {kBindPrintMethod, itemOf("QMD_qdmPrnMethod")},
                                                 {kBindLoadShare, itemOf("QMD_qdmLoadShare")},
                                                 {kBindListPicture, itemOf("QMD_qdmCopyProtectPosi")}};
  std::set<std::pair<uint16_t, uint16_t>> seen;
  for (int i = 0; i < kVocabularyBindingCount; ++i) {
    const VocabularyBindingRow &r = kVocabularyBinding[i];
    SCOPED_TRACE(std::to_string(r.kind) + " " + std::to_string(r.id));
    // The look-up functions take a kind and an id, so that pair must be unique. The check stands
    // before the branches below, so that alert and page-text rows are covered too.
    EXPECT_TRUE(seen.insert({r.kind, r.id}).second) << "bound twice";
    if (r.kind == kBindAlertText) continue;  // a message, not an option
    if (r.kind == kBindPageText) {
      // A page text of its own: not the option text its id names.
      EXPECT_TRUE(Source().strings.count(r.stringId)) << r.stringId;
      EXPECT_NE(r.stringId, r.id);
      continue;
    }
    const OptionValueRow *option = optionRow(r.option);
    ASSERT_NE(option, nullptr) << r.option;
    if (kindItem.count(r.kind)) {
      EXPECT_EQ(option->itemId, kindItem.at(r.kind));
    }
    // Goes through the look-up function and back: what it returns for the row's kind and id must
    // be the value of the option that the row names.
    EXPECT_EQ(VocabularyBoundOption(r.kind, r.id), uint16_t(option->valueIndex));
    // In these three kinds the id is itself the value of the option, so name and number in the row
    // must agree.
    if (r.kind == kBindLoadShare || r.kind == kBindOptionText || r.kind == kBindListPicture) {
      EXPECT_EQ(uint16_t(option->valueIndex), r.id);
    }
    if (r.kind == kBindOptionText) {
      EXPECT_TRUE(Source().strings.count(r.stringId)) << r.stringId;
    }
  }
  // A result of 0 means unbound, so this makes sure that a click on any of the paper-source spots
  // leads to an option.
  for (const HotSpotRow *h = OptionTableGet2(0); h->optionId; ++h)
    EXPECT_NE(VocabularyBoundOption(kBindPaperSourceSpot, h->optionId), 0) << h->optionId;
  for (const HotSpotRow *h = OptionTableGet3(0); h->optionId; ++h)
    EXPECT_NE(VocabularyBoundOption(kBindOutputTraySpot, h->optionId), 0) << h->optionId;
  // The counter-check to the loops above: an id without a binding does give 0.
  EXPECT_EQ(VocabularyBoundOption(kBindPaperSourceSpot, 1), 0);
}

TEST(UiPagesTest, WhichPageHoldsAnItemsControl) {
  auto item = [](const char *name) { return ControlFindByName(name)->itemId; };
  const struct {
    uint16_t item;
    uint16_t page;  // 0 = no control
    uint32_t flags;
  } cases[] = {
      {item("QMD_qdmFuncSelectStaple"), 1004, 0x11},         // on a tab hidden without a finisher
      {item("QMD_dmOrientation"), 1002, 0x11},               // document tab
      {item("QMD_qdmSourceOptionTypeMulti"), 1011, 0x6},     // device tab
      {item("QMD_dmDeviceName"), 0, 0},                      // set by the spooler, no control
  };
  // The finishing tab is hidden through the keyword of its page name.
  Compiled compiled;
  EXPECT_NE(MdCompileFindKeyword(compiled.state, uint16_t(Page(1004)->PageSymbol)), nullptr);
  for (const auto &c : cases) {
    const PageRecord *page = PageOfItem(c.item);
    // For an item without a control there is no page to read an id or flags from, so the null
    // result is the whole check.
    if (!c.page) {
      EXPECT_EQ(page, nullptr) << c.item;
      continue;
    }
    ASSERT_NE(page, nullptr) << c.item;
    // PageOfItem returns the first page in table order. A result of 1002 thus also shows that page
    // 1001 has no control of that item.
    EXPECT_EQ(page->PageId, c.page) << c.item;
    EXPECT_EQ(page->PageFlags, c.flags) << c.item;
  }
}

}  // namespace
