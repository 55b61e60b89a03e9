// The computed items that are answers about the paper path: a source holds
// the output paper, the main source holds an insert tray's paper, and the
// paper-class questions of the machines that have class tables.
#include "data/item_descriptor.h"
#include "model/tray_paper.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemMachineId = 35;
constexpr WORD kItemBackCoverInputTray = 127;
constexpr WORD kItemReverseCoverInputTray = 408;
constexpr WORD kItemChapterTray = 1023;
constexpr WORD kItemFuncSelectMark = 64;
constexpr WORD kItemFuncSelectCover = 65;
constexpr WORD kItemFuncSelectBack = 66;
constexpr WORD kItemFuncSelectChapter = 69;
constexpr WORD kItemFuncSelectReverseCover = 70;
constexpr WORD kChapterUseTrays[] = {1017, 1018, 1019, 1025, 1026, 1027, 1028};  // wdmChapterUseTray1-7

// A row of a paper-class table; code 0 ends a table.
struct PaperClassRow {
  int16_t paper;
  uint8_t paperClass;
  uint8_t reserved;
};
static_assert(sizeof(PaperClassRow) == 4);

// Machines 144, 158 and 186.
constexpr PaperClassRow kPaperClasses[] = {
    {8, 1, 0},   {12, 1, 0},  {3, 1, 0},   {5, 1, 0},   {9, 2, 0},   {1, 2, 0},   {6, 3, 0},   {11, 3, 0},
    {13, 3, 0},  {70, 3, 0},  {88, 3, 0},  {43, 3, 0},  {82, 3, 0},  {7, 3, 0},   {514, 3, 0}, {513, 3, 0},
    {14, 3, 0},  {517, 3, 0}, {93, 3, 0},  {384, 3, 0}, {385, 3, 0}, {386, 3, 0}, {387, 3, 0}, {388, 3, 0},
    {389, 3, 0}, {390, 3, 0}, {391, 3, 0}, {392, 3, 0}, {393, 3, 0}, {256, 3, 0}, {448, 3, 0}, {0, 0, 0},
};

// Machine 162: A3 wide first; its second row after B6 is never reached.
constexpr PaperClassRow kPaperClasses162[] = {
    {512, 1, 0}, {8, 1, 0},   {12, 1, 0},  {3, 1, 0},   {5, 1, 0},   {9, 2, 0},   {1, 2, 0},   {6, 3, 0},
    {11, 3, 0},  {13, 3, 0},  {70, 3, 0},  {88, 3, 0},  {512, 3, 0}, {43, 3, 0},  {82, 3, 0},  {7, 3, 0},
    {514, 3, 0}, {513, 3, 0}, {14, 3, 0},  {517, 3, 0}, {93, 3, 0},  {384, 3, 0}, {385, 3, 0}, {386, 3, 0},
    {387, 3, 0}, {388, 3, 0}, {389, 3, 0}, {390, 3, 0}, {391, 3, 0}, {392, 3, 0}, {393, 3, 0}, {256, 3, 0},
    {448, 3, 0}, {0, 0, 0},
};

// Source codes in search order, ended by 0. This list names trays 5 to 7 one by one, where the
// other one has the large-capacity code 11.
constexpr WORD kTrayList144[] = {1, 3, 2, 256, 261, 262, 263, 0};
constexpr WORD kTrayList158[] = {1, 3, 2, 256, 11, 0};  // also 162 and 186

DWORD MachineId(DriverContext *context) { return DWORD(ItemGetValue(context, kItemMachineId)); }

// Other machines get null, which PaperClassOf treats as an empty table: every paper there has
// class 0.
const PaperClassRow *PaperClassTable(DriverContext *context) {
  switch (MachineId(context)) {
    case 144:
    case 158:
    case 186: return kPaperClasses;
    case 162: return kPaperClasses162;
    default: return nullptr;
  }
}

const WORD *ModelTrayList(DriverContext *context) {
  switch (MachineId(context)) {
    case 144: return kTrayList144;
    case 158:
    case 162:
    case 186: return kTrayList158;
    default: return nullptr;
  }
}

// The first tray of the model's list whose paper passes the test while it
// lies with the orientation asked.
template <class Test>
BOOL ModelTrayFind(DriverContext *context, DWORD orientation, Test test) {
  // Locks are not consulted here, so a locked tray can still answer, unlike in the automatic
  // selection of CondTrayMatches. A machine without a list gives FALSE.
  const WORD *list = ModelTrayList(context);
  for (; list && *list; ++list) {
    DWORD paper = DWORD(-1), o = DWORD(-1);
    CondTrayPaperAndOrient(context, *list, &paper, &o);
    if (o == orientation && test(paper)) return TRUE;
  }
  return FALSE;
}

// The tray item counts only while its switch item is 1; a bypass code left behind under a
// switched-off function is ignored.
bool OnWithTray(DriverContext *context, WORD switchItem, DWORD tray) {
  return ItemGetValue(context, switchItem) == 1 && WORD(tray) == kSourceBypass;
}

}  // namespace

BYTE PaperClassOf(DriverContext *context, DWORD paper) {
  // The first matching row wins, and paper 0 ends the scan, so it can never have a class. Only the
  // low 16 bits are compared: 0x10009 is looked up as 9 and gets class 2, while -1 matches no row
  // and gives 0.
  for (const PaperClassRow *row = PaperClassTable(context); row && row->paper != 0; ++row) {
    if (row->paper == int16_t(paper)) return row->paperClass;
  }
  return 0;
}

BOOL ModelTrayHoldsPaper(DriverContext *context, DWORD paper, DWORD orientation) {
  return ModelTrayFind(context, orientation, [&](DWORD p) { return p == paper; });
}

// Class 0 stands for papers outside the table, so asking for it would accept a tray with an
// unlisted paper.
BOOL ModelTrayHoldsClass(DriverContext *context, BYTE paperClass, DWORD orientation) {
  return ModelTrayFind(context, orientation, [&](DWORD p) { return PaperClassOf(context, p) == paperClass; });
}

// Looks only at the seven tray items, not at the chapter switch; CondNoBypassInsert tests that
// switch before calling.
BOOL ChapterUsesBypass(DriverContext *context) {
  for (WORD id : kChapterUseTrays) {
    if (WORD(ItemGetValue(context, id)) == kSourceBypass) return TRUE;
  }
  return FALSE;
}

// TRUE only when neither the selected source nor a switched-on cover, mark, back, reverse cover or
// chapter function takes paper from the bypass.
BOOL CondNoBypassInsert(DriverContext *context) {
  if (WORD(CondSelectedSource(context)) == kSourceBypass) return FALSE;
  if (OnWithTray(context, kItemFuncSelectCover, CondCachedItem(context, kCondCoverInputTray))) return FALSE;
  if (OnWithTray(context, kItemFuncSelectMark, CondCachedItem(context, kCondMPInputTray))) return FALSE;
  if (OnWithTray(context, kItemFuncSelectBack, DWORD(ItemGetValue(context, kItemBackCoverInputTray)))) return FALSE;
  if (OnWithTray(context, kItemFuncSelectReverseCover, DWORD(ItemGetValue(context, kItemReverseCoverInputTray)))) {
    return FALSE;
  }
  if (ItemGetValue(context, kItemFuncSelectChapter) == 1 &&
      (WORD(ItemGetValue(context, kItemChapterTray)) == kSourceBypass || ChapterUsesBypass(context))) {
    return FALSE;
  }
  return TRUE;
}

// Orientation is ignored here: a tray holding the size in either feed direction matches.
DWORD CondSameSize(DriverContext *context, WORD source) {
  return CondTrayMatches(context, source, OutPaperEffectiveSize(context)) ? 1 : 0;
}

DWORD CondSamePaperInsertTray(DriverContext *context, WORD trayItem) {
  // CondTrayPaperAndOrient leaves both values alone when the code names no single tray, as with
  // automatic selection (7). The -1 presets then remain, no tray holds them, and the answer is 0.
  DWORD paper = DWORD(-1), orientation = DWORD(-1);
  CondTrayPaperAndOrient(context, WORD(ItemGetValue(context, trayItem)), &paper, &orientation);
  return CondMainSourceHolds(context, paper, orientation) ? 1 : 0;
}

DWORD CondOutputPaperClassIs(DriverContext *context, BYTE paperClass) {
  return PaperClassOf(context, OutPaperEffectiveSize(context)) == paperClass ? 1 : 0;
}

DWORD CondOutputPaperInTray(DriverContext *context, BOOL landscape) {
  if (!CondNoBypassInsert(context)) return 0;
  DWORD a = OutPaperEffectiveSize(context);
  // Turned means that the sheet's orientation differs from the one asked about: landscape TRUE
  // with a portrait sheet (0) is turned, with a landscape sheet (1) it is not.
  bool turned = (landscape ? 1 : 0) != CondPrintPaperOrient(context);
  switch (PaperClassOf(context, a)) {
    // Each class accepts different trays, always with orientation 0. Class 1 needs its own paper
    // and an unturned sheet. Class 2 needs its own paper when unturned but a class 1 tray when
    // turned: paper 9 is then satisfied by a tray with paper 8. Class 3 takes a class 1 or 2 tray
    // either way.
    case 1: return !turned && ModelTrayHoldsPaper(context, a, 0) ? 1 : 0;
    case 2: return (turned ? ModelTrayHoldsClass(context, 1, 0) : ModelTrayHoldsPaper(context, a, 0)) ? 1 : 0;
    case 3: return ModelTrayHoldsClass(context, 1, 0) || ModelTrayHoldsClass(context, 2, 0) ? 1 : 0;
    default: return 0;
  }
}

DWORD CondA4FitConversion(DriverContext *context) { return DWORD(A4FitApplies(context)); }
