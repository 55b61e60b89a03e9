// The rows of the application interface's command vocabulary.
#include <iterator>

#include "data/command_tables.h"

namespace {

// Builds one term with both reserved words and linkFlags at 0, the setting under which a single
// holding term satisfies a condition. Leaving out `next` ends the chain here. The term itself
// doesn't say whether it is a test or a write: that depends on whether a row takes it as condition
// or as actions.
constexpr CmdCondTerm Term(uint16_t item, int32_t value, const CmdCondTerm *next = nullptr) {
  return CmdCondTerm{next, 0, item, 0, value, 0};
}

// ---- Conditions (each term "item = value"; any holding term will do) ----

// Output options.
const CmdCondTerm kShiftTray = Term(10065, 1);  // qdmOutputOptionTypeShiftTray
const CmdCondTerm kUpperBin = Term(10056, 1);   // qdmOutputOptionTypeUpperBin
// The same item heads kFinisher15. This lone term serves rows that must hold for 10061 and not for
// the eight finishers.
const CmdCondTerm kType15 = Term(10061, 1);     // qdmOutputOptionType15
// The eight finisher kinds; the last four are the booklet-capable ones.
const CmdCondTerm kFinisher[8] = {
    Term(10092, 1, &kFinisher[1]),  // qdmOutputOption2TypeFIN2NE
    Term(10091, 1, &kFinisher[2]),  // qdmOutputOption2TypeFIN2EU
    Term(10090, 1, &kFinisher[3]),  // qdmOutputOption2TypeFIN2NA
    Term(10093, 1, &kFinisher[4]),  // qdmOutputOption2TypeFIN2NoPunch
    Term(10100, 1, &kFinisher[5]),  // qdmOutputOption2TypeFIN4NE
    Term(10099, 1, &kFinisher[6]),  // qdmOutputOption2TypeFIN4EU
    Term(10098, 1, &kFinisher[7]),  // qdmOutputOption2TypeFIN4NA2
    Term(10101, 1),                 // qdmOutputOption2TypeFIN4NoPunch
};
// Enters the kFinisher chain at its fifth term, so a walk sees 10100, 10099, 10098 and 10101 only.
// Reordering kFinisher would silently change which kinds count as booklet-capable.
constexpr const CmdCondTerm *kFin4 = &kFinisher[4];
// Puts 10061 in front of the whole finisher chain, giving nine alternatives without copying the
// eight terms.
const CmdCondTerm kFinisher15 = Term(10061, 1, &kFinisher[0]);

// Punch units by region.
const CmdCondTerm kPunchNa[2] = {Term(10090, 1, &kPunchNa[1]), Term(10098, 1)};
// The second term links into kPunchNa, so this chain holds for any of 10091, 10099, 10090 and
// 10098.
const CmdCondTerm kPunchEuNa[2] = {Term(10091, 1, &kPunchEuNa[1]), Term(10099, 1, &kPunchNa[0])};
// Repeats the two items that open kPunchEuNa, because a term has only one `next`: those terms
// already run on into kPunchNa, while this chain has to stop after 10099.
const CmdCondTerm kPunchEu[2] = {Term(10091, 1, &kPunchEu[1]), Term(10099, 1)};
const CmdCondTerm kPunchNe[2] = {Term(10092, 1, &kPunchNe[1]), Term(10100, 1)};

// Input options.
const CmdCondTerm kLct1 = Term(10018, 1);        // qdmSourceOptionTypeLCT1
const CmdCondTerm kLct2 = Term(10019, 1);        // qdmSourceOptionTypeLCT2
const CmdCondTerm kBank = Term(10020, 1);        // qdmSourceOptionTypeBank
const CmdCondTerm kManual = Term(10021, 1);      // qdmSourceOptionTypeManual
// Tests that the unit is present (item 10014). kDuplexOn and kDuplexOff test the current state of
// the function (item 58) instead.
const CmdCondTerm kDuplexUnit = Term(10014, 1);  // qdmSourceOptionTypeDuplex

// Current functions.
const CmdCondTerm kDuplexOn = Term(58, 1);   // qdmFuncSelectDuplex
// Item 58 holds one value at a time, so options under kDuplexOn and options under kDuplexOff never
// hold together.
const CmdCondTerm kDuplexOff = Term(58, 0);
// Same item and value as kNupSet below, but used as a test; kNupSet is used as a write.
const CmdCondTerm kNupOn = Term(56, 1);      // qdmFuncSelectNup

// ---- Actions (each term writes its value) ----

const CmdCondTerm kSort1 = Term(61, 1);    // qdmFuncSelectSort
const CmdCondTerm kSort0 = Term(61, 0);
const CmdCondTerm kStaple1 = Term(63, 1);  // qdmFuncSelectStaple
const CmdCondTerm kStaple0 = Term(63, 0);
const CmdCondTerm kPunch1 = Term(62, 1);   // qdmFuncSelectPunch
const CmdCondTerm kPunch0 = Term(62, 0);
const CmdCondTerm kScale1 = Term(55, 1);   // qdmFuncSelectScale
const CmdCondTerm kScale0 = Term(55, 0);
// N-up: qdmNUPPOSTKind = k, then qdmFuncSelectNup = 1.
const CmdCondTerm kNupSet = Term(56, 1);
// Index k-1 holds kind k, and all four chains share kNupSet as their tail. A 9IN1 option takes
// kNup[2], which writes 91 = 3 and then 56 = 1.
const CmdCondTerm kNup[4] = {Term(91, 1, &kNupSet), Term(91, 2, &kNupSet), Term(91, 3, &kNupSet),
                             Term(91, 4, &kNupSet)};
// Clears only the function switch; item 91 keeps whatever kind was written last.
const CmdCondTerm kNup0 = Term(56, 0);
// 600 dpi: qdmBalanceMacro = 17, qdmUseUserMacro = 0.
const CmdCondTerm kRes600[2] = {Term(178, 17, &kRes600[1]), Term(176, 0)};

// Printer-value condition of the user code: qdmLogCodeUse = 1.
const CmdCondTerm kLogCodeUse = Term(10002, 1);

// ---- Option lists ----

constexpr uint64_t kOff = kCmdOptionOff;
constexpr uint64_t kVar = kCmdOptionVariant;
// The hidden bit has to come with the variant bit, so the two are joined here as 0x110 and rows
// can't set one without the other.
constexpr uint64_t kHid = kCmdOptionVariant | kCmdOptionHidden;

// The arguments run condition, then actions, while the struct stores actions before condition.
// Both have the same pointer type, so swapping them at a call compiles and turns a test into a
// write. The two fields unused by these tables are set to null.
constexpr CmdOptionRow Opt(const char *word, int64_t value, const CmdCondTerm *condition = nullptr,
                           const CmdCondTerm *actions = nullptr, uint64_t flags = 0) {
  return CmdOptionRow{flags, value, word, nullptr, actions, condition, nullptr};
}

// Takes the array by reference so that the count comes from its type; a plain pointer would not
// compile. The result points at the caller's rows and doesn't copy them, so they need static
// storage, as all the row arrays here have.
template <size_t N>
constexpr CmdOptionList List(const CmdOptionRow (&rows)[N]) {
  return CmdOptionList{int64_t(N), rows};
}

// SHIFT has two rows with the same value 4: the first holds with the shift tray, the second with
// 10061 or any finisher and is kept out of lists. Each word but OFF also writes 61 = 1, and OFF
// writes 61 = 0, so the sort switch follows the sort type.
const CmdOptionRow kCollateRows[] = {
    Opt("SORT", 1, nullptr, &kSort1),
    Opt("ROTATEALL", 6, nullptr, &kSort1),
    Opt("SHIFT", 4, &kShiftTray, &kSort1),
    Opt("SHIFT", 4, &kFinisher15, &kSort1, kHid),
    Opt("OFF", 0, nullptr, &kSort0, kOff),
};
const CmdOptionList kCollate = List(kCollateRows);

// A word alone doesn't fix the value here. FINISHERPROOF stands for 33 with one of the eight
// finishers but 37 with 10061, and FINISHERSHIFT likewise for 34 or 38, so the condition has to be
// checked before the value is taken.
const CmdOptionRow kOutbinRows[] = {
    Opt("UPPER", 2),
    Opt("INNER", 13, &kUpperBin),
    Opt("FINISHERPROOF", 33, kFinisher),
    Opt("FINISHERPROOF", 37, &kType15, nullptr, kVar),
    Opt("FINISHERSHIFT", 34, kFinisher),
    Opt("FINISHERSHIFT", 38, &kType15, nullptr, kVar),
    Opt("FINISHERBOOKLET", 35, kFin4),
    Opt("MANUAL", 0, nullptr, nullptr, kVar),
};
const CmdOptionList kOutbin = List(kOutbinRows);

// The values are not tray numbers: TRAY2 is 3, TRAY3 is 2 and TRAY4 is 256. TRAY3 appears twice
// with the same value because either kLct2 or kBank provides it, and each of those is a chain of
// one term.
const CmdOptionRow kTrayRows[] = {
    Opt("ALL", 7),
    Opt("TRAY1", 1),
    Opt("TRAY2", 3),
    Opt("TRAY3", 2, &kLct2),
    Opt("TRAY3", 2, &kBank),
    Opt("TRAY4", 256, &kBank),
    Opt("LCT", 11, &kLct1),
    Opt("MANUAL", 4, &kManual),
};
const CmdOptionList kTray = List(kTrayRows);

// No actions are needed, since the DUPLEX row writes item 58 itself, the very item that kDuplexOn
// and kDuplexOff test.
const CmdOptionRow kDuplexRows[] = {
    Opt("ON", 1, &kDuplexUnit),
    Opt("OFF", 0),
};
const CmdOptionList kDuplex = List(kDuplexRows);

// The slanted positions need one of the eight finishers, BOOKLET one of the last four, and the
// remaining positions also accept 10061. Every position writes 63 = 1 beside its own value, and
// OFF writes 63 = 0.
const CmdOptionRow kStapleRows[] = {
    Opt("LEFTTOPSLANT", 34, kFinisher, &kStaple1),
    Opt("RIGHTTOPSLANT", 33, kFinisher, &kStaple1),
    Opt("TOP2", 65, &kFinisher15, &kStaple1),
    Opt("LEFT2", 67, &kFinisher15, &kStaple1),
    Opt("RIGHT2", 66, &kFinisher15, &kStaple1),
    Opt("BOOKLET", 68, kFin4, &kStaple1),
    Opt("LEFTTOP", 50, &kFinisher15, &kStaple1),
    Opt("RIGHTTOP", 49, &kFinisher15, &kStaple1),
    Opt("OFF", 0, nullptr, &kStaple0, kOff),
};
const CmdOptionList kStaple = List(kStapleRows);

// Each position has four values, 16 apart: TOP is 1, 17, 33 or 49, RIGHT is one more and LEFT two
// more. The starting values are bases in kPunchHoleBaseRows, so base 33 with RIGHT gives 34. Only
// the first three positions can be listed; their condition already covers kPunchNa, so with 10090
// set both TOP rows, 1 and 17, hold.
const CmdOptionRow kPunchRows[] = {
    Opt("TOP", 1, kPunchEuNa, &kPunch1),
    Opt("RIGHT", 2, kPunchEuNa, &kPunch1),
    Opt("LEFT", 3, kPunchEuNa, &kPunch1),
    Opt("TOP", 17, kPunchNa, &kPunch1, kHid),
    Opt("RIGHT", 18, kPunchNa, &kPunch1, kHid),
    Opt("LEFT", 19, kPunchNa, &kPunch1, kHid),
    Opt("TOP", 33, kPunchEu, &kPunch1, kHid),
    Opt("RIGHT", 34, kPunchEu, &kPunch1, kHid),
    Opt("LEFT", 35, kPunchEu, &kPunch1, kHid),
    Opt("TOP", 49, kPunchNe, &kPunch1, kHid),
    Opt("RIGHT", 50, kPunchNe, &kPunch1, kHid),
    Opt("LEFT", 51, kPunchNe, &kPunch1, kHid),
    Opt("OFF", 0, nullptr, &kPunch0, kOff),
};
const CmdOptionList kPunch = List(kPunchRows);

// Tray paper sizes (P1), the bypass tray's (P2), the page sizes (P3).
const CmdOptionRow kPaperP1Rows[] = {
    Opt("NONE", 0),    Opt("A3", 8),         Opt("A4", 9),      Opt("A5", 11),
    Opt("JISB4", 12),  Opt("JISB5", 13),     Opt("LETTER", 1),  Opt("LEGAL", 5),
    Opt("LEDGER", 3),  Opt("EXECUTIVE", 7),  Opt("FGL", 514),   Opt("FOLIO", 513),
    Opt("FOOLSCAP", 14), Opt("CUSTOM", 256),
};
// One list serves all four TRAYPAPER rows, so a size added for one tray is accepted for the others
// too.
const CmdOptionList kPaperP1 = List(kPaperP1Rows);

const CmdOptionRow kPaperP2Rows[] = {
    Opt("NONE", 0),      Opt("A3", 8),           Opt("A4", 9),          Opt("A5", 11),
    Opt("A6", 70),       Opt("JISB4", 12),       Opt("JISB5", 13),      Opt("JISB6", 88),
    Opt("LETTER", 1),    Opt("LEGAL", 5),        Opt("HALFLETTER", 6),  Opt("LEDGER", 3),
    Opt("A3WIDE", 512),  Opt("EXECUTIVE", 7),    Opt("FGL", 514),       Opt("FOLIO", 513),
    Opt("FOOLSCAP", 14), Opt("FGL", 514),        Opt("CUSTOM", 256),
};
const CmdOptionList kPaperP2 = List(kPaperP2Rows);

// Unlike the two lists above it has no NONE, so no word here stands for page size 0.
const CmdOptionRow kPaperP3Rows[] = {
    Opt("A3", 8),          Opt("A4", 9),         Opt("A5", 11),        Opt("A6", 70),
    Opt("JISB4", 12),      Opt("JISB5", 13),     Opt("JISB6", 88),     Opt("LETTER", 1),
    Opt("LEGAL", 5),       Opt("HALFLETTER", 6), Opt("LEDGER", 3),     Opt("A3WIDE", 512),
    Opt("EXECUTIVE", 7),   Opt("FGL", 514),      Opt("FOLIO", 513),    Opt("FOOLSCAP", 14),
    Opt("CUSTOM", 256),
};
const CmdOptionList kPaperP3 = List(kPaperP3Rows);

// Media types of the trays (M1) and of the bypass tray and the page (M2).
const CmdOptionRow kMediaM1Rows[] = {
    Opt("PLAINORRECYCLED", 300), Opt("AUTO", 301),        Opt("PLAIN", 1),
    Opt("RECYCLED", 260),        Opt("COLOR", 264),       Opt("SPECIAL", 258),
    Opt("SPECIAL2", 291),        Opt("SPECIAL3", 298),    Opt("LETTERHEAD", 265),
    Opt("THICK", 257),           Opt("MIDDLETHICK", 299), Opt("PREPRINTED", 266),
    Opt("PREPUNCHED", 267),      Opt("BOND", 268),        Opt("CARDSTOCK", 269),
};
const CmdOptionList kMediaM1 = List(kMediaM1Rows);

// Holds every M1 word with the same value, plus LABELS, TRANSPARENCY, THICK2 and THIN. A value
// shared by both lists must be changed in both.
const CmdOptionRow kMediaM2Rows[] = {
    Opt("PLAINORRECYCLED", 300), Opt("AUTO", 301),        Opt("PLAIN", 1),
    Opt("RECYCLED", 260),        Opt("COLOR", 264),       Opt("SPECIAL", 258),
    Opt("SPECIAL2", 291),        Opt("SPECIAL3", 298),    Opt("LETTERHEAD", 265),
    Opt("LABELS", 262),          Opt("TRANSPARENCY", 2),  Opt("THICK", 257),
    Opt("THICK2", 293),          Opt("MIDDLETHICK", 299), Opt("THIN", 271),
    Opt("PREPRINTED", 266),      Opt("PREPUNCHED", 267),  Opt("BOND", 268),
    Opt("CARDSTOCK", 269),
};
const CmdOptionList kMediaM2 = List(kMediaM2Rows);

const CmdOptionRow kTrayOrientRows[] = {Opt("PORTRAIT", 0), Opt("LANDSCAPE", 1)};
const CmdOptionList kTrayOrient = List(kTrayOrientRows);

// Counts from 1, whereas the tray orientation words count from 0: LANDSCAPE is 2 here and 1 there,
// so the two lists can't stand in for each other.
const CmdOptionRow kPageLayoutRows[] = {Opt("PORTRAIT", 1), Opt("LANDSCAPE", 2)};
const CmdOptionList kPageLayout = List(kPageLayoutRows);

// Output paper: the bypass-only sizes and the ten stored free sizes (all
// answering to CUSTOM) need the bypass tray.
const CmdOptionRow kOutPaperRows[] = {
    Opt("SAME", 1024),   Opt("A3", 8),         Opt("A4", 9),         Opt("A5", 11),
    Opt("A6", 70),       Opt("JISB4", 12),     Opt("JISB5", 13),     Opt("JISB6", 88),
    Opt("LETTER", 1),    Opt("LEGAL", 5),      Opt("HALFLETTER", 6), Opt("LEDGER", 3),
    Opt("A3WIDE", 512),
    Opt("EXECUTIVE", 7, &kManual),
    Opt("FGL", 514, &kManual),
    Opt("FOLIO", 513, &kManual),
    Opt("FOOLSCAP", 14, &kManual),
    Opt("CUSTOM", 448, &kManual),
    Opt("CUSTOM", 384, &kManual, nullptr, kVar), Opt("CUSTOM", 385, &kManual, nullptr, kVar),
    Opt("CUSTOM", 386, &kManual, nullptr, kVar), Opt("CUSTOM", 387, &kManual, nullptr, kVar),
    Opt("CUSTOM", 388, &kManual, nullptr, kVar), Opt("CUSTOM", 389, &kManual, nullptr, kVar),
    Opt("CUSTOM", 390, &kManual, nullptr, kVar), Opt("CUSTOM", 391, &kManual, nullptr, kVar),
    Opt("CUSTOM", 392, &kManual, nullptr, kVar), Opt("CUSTOM", 393, &kManual, nullptr, kVar),
};
// CUSTOM maps to eleven values. Only 448 is a plain row; 384 to 393 carry the variant flag, so a
// stored 387 still finds a row and reads as CUSTOM.
const CmdOptionList kOutPaper = List(kOutPaperRows);

// Both scaling words write 55 = 1, so only the value of item 87 tells them apart.
const CmdOptionRow kScaleTypeRows[] = {
    Opt("PAPERDEFSCALE", 2, nullptr, &kScale1),
    Opt("PAPERSCALE", 1, nullptr, &kScale1),
    Opt("OFF", 0, nullptr, &kScale0, kOff),
};
const CmdOptionList kScaleType = List(kScaleTypeRows);

// The sides are offsets from a base in kBindingBaseRows: TOP adds 0, RIGHT 1 and LEFT 2. Binding
// kind 2 has base 20, so LEFT is 22. The rows of base 1 are the plain ones, and those of bases 17
// and 20 are variants of the same words.
const CmdOptionRow kBindingRows[] = {
    Opt("LEFT", 3, &kDuplexOn),        Opt("RIGHT", 2, &kDuplexOn),        Opt("TOP", 1, &kDuplexOn),
    Opt("LEFT", 19, &kDuplexOn, nullptr, kVar), Opt("RIGHT", 18, &kDuplexOn, nullptr, kVar),
    Opt("TOP", 17, &kDuplexOn, nullptr, kVar),
    Opt("LEFT", 22, &kDuplexOn, nullptr, kVar), Opt("RIGHT", 21, &kDuplexOn, nullptr, kVar),
    Opt("TOP", 20, &kDuplexOn, nullptr, kVar),
};
const CmdOptionList kBinding = List(kBindingRows);

// The second 2IN1P1 only reads back the stored value 3; it is not listed.
const CmdOptionRow kNupRows[] = {
    Opt("2IN1P1", 1, nullptr, &kNup[0]),
    Opt("2IN1P2", 2, nullptr, &kNup[0]),
    Opt("2IN1P1", 3, nullptr, &kNup[0], kVar),
    Opt("4IN1P1", 33, nullptr, &kNup[1]),
    Opt("4IN1P2", 37, nullptr, &kNup[1]),
    Opt("4IN1P3", 34, nullptr, &kNup[1]),
    Opt("4IN1P4", 38, nullptr, &kNup[1]),
    Opt("9IN1P1", 65, nullptr, &kNup[2]),
    Opt("9IN1P2", 69, nullptr, &kNup[2]),
    Opt("9IN1P3", 66, nullptr, &kNup[2]),
    Opt("9IN1P4", 70, nullptr, &kNup[2]),
    Opt("16IN1P1", 97, nullptr, &kNup[3]),
    Opt("16IN1P2", 101, nullptr, &kNup[3]),
    Opt("16IN1P3", 98, nullptr, &kNup[3]),
    Opt("16IN1P4", 102, nullptr, &kNup[3]),
    Opt("OFF", 0, nullptr, &kNup0, kOff),
};
// For 4, 9 and 16 pages the values start at 33, 65 and 97, and P1 to P4 add 0, 4, 1 and 5. So
// 16IN1P2 is 97 + 4 = 101, and its actions write 91 = 4 and then 56 = 1. The 2IN1 words don't
// follow this pattern.
const CmdOptionList kNupList = List(kNupRows);

// Even OFF requires N-up to be on, so with item 56 at 0 no option of this setting holds.
const CmdOptionRow kNupLineRows[] = {Opt("CHAINSTITCH", 1, &kNupOn), Opt("OFF", 0, &kNupOn)};
const CmdOptionList kNupLine = List(kNupLineRows);

// Four resolution settings share this row, so choosing 600 for any one of them also writes 178 =
// 17 and 176 = 0. Repeating those writes changes nothing further.
const CmdOptionRow kRes600Rows[] = {Opt("600", 600, nullptr, kRes600)};
const CmdOptionList kResolution = List(kRes600Rows);

const CmdOptionRow kColorRows[] = {Opt("MONO", 1)};
const CmdOptionList kColor = List(kColorRows);

// The simplex counterpart of kBindingRows: the shared words have the same numbers as its plain
// rows, but they need duplex off, and BOTTOM is added.
const CmdOptionRow kShiftDirRows[] = {
    Opt("LEFT", 3, &kDuplexOff), Opt("RIGHT", 2, &kDuplexOff),
    Opt("TOP", 1, &kDuplexOff),  Opt("BOTTOM", 4, &kDuplexOff),
};
const CmdOptionList kShiftDir = List(kShiftDirRows);

// The values are the hole kinds that kPunchHoleBaseRows is keyed by, and the conditions have to
// agree with kPunchRows. US3 is kind 3 with base 17, and the position rows 17 to 19 also require
// kPunchNa.
const CmdOptionRow kPunchHoleRows[] = {
    Opt("JP2", 1, kPunchEu),
    Opt("US2", 2, kPunchNa),
    Opt("US3", 3, kPunchNa),
    Opt("EU4", 4, kPunchEu),
    Opt("NEU4", 5, kPunchNe),
};
const CmdOptionList kPunchHole = List(kPunchHoleRows);

// ---- The settings ----

constexpr uint64_t kOpt = kCmdSettingOption;
// Rows with special handling give their flags in hex: 0x10201 is kCmdSettingSpecial,
// kCmdSettingPunch and kCmdSettingOption together. FORCEFEED, at 0x10100, has neither the option
// nor the data file bit.
constexpr uint64_t kDat = kCmdSettingDataFile;

// Flags, mask and kind are all uint64_t, so a swapped pair compiles unnoticed. A mask of 3 means
// commands and listing, and 4 means printer values only. The option list comes before the term
// list here, the reverse of the struct.
constexpr CmdSettingRow Row(const char *name, uint64_t item, uint64_t flags, uint64_t mask,
                            uint64_t kind, const CmdOptionList *options = nullptr,
                            const CmdCondTerm *rowList = nullptr) {
  return CmdSettingRow{item, 0, flags, mask, kind, name, rowList, options, nullptr};
}

// clang-format off
const CmdSettingRow kSettingRows[] = {
    Row("COLLATE", 119, kOpt, 3, 1, &kCollate),
    Row("OUTBIN", 53, kOpt, 3, 1, &kOutbin),
    Row("TRAY", 13, kOpt, 3, 1, &kTray),
    Row("DUPLEX", 58, kOpt, 3, 1, &kDuplex),
    Row("STAPLE", 121, kOpt, 3, 1, &kStaple),
    Row("PUNCH", 120, 0x10201, 3, 1, &kPunch),
    Row("MEMORYSIZE", 10012, kDat, 4, 1),
    Row("USERCODE", 10003, kDat, 4, 0x10, nullptr, &kLogCodeUse),
    Row("TRAYPAPER1", 10175, kOpt, 4, 1, &kPaperP1),
    Row("TRAYPAPER2", 10176, kOpt, 4, 1, &kPaperP1),
    Row("TRAYPAPER3", 10177, kOpt, 4, 1, &kPaperP1),
    Row("TRAYPAPER4", 10178, kOpt, 4, 1, &kPaperP1),
    Row("LCTPAPER1", 10200, kOpt, 4, 1),
    Row("LCTPAPER2", 10201, kOpt, 4, 1),
    Row("MANUALPAPER", 10202, kOpt, 4, 1, &kPaperP2),
    Row("TRAYPAPERORIENT1", 10143, kOpt, 4, 1, &kTrayOrient),
    Row("TRAYPAPERORIENT2", 10144, kOpt, 4, 1, &kTrayOrient),
    Row("TRAYPAPERORIENT3", 10145, kOpt, 4, 1, &kTrayOrient),
    Row("TRAYPAPERORIENT4", 10146, kOpt, 4, 1, &kTrayOrient),
    Row("LCTPAPERORIENT1", 10168, kOpt, 4, 1, &kTrayOrient),
    Row("MANUALPAPERORIENT", 10170, kOpt, 4, 1, &kTrayOrient),
    Row("TRAYPAPERMEDIA1", 10207, kOpt, 4, 1, &kMediaM1),
    Row("TRAYPAPERMEDIA2", 10208, kOpt, 4, 1, &kMediaM1),
    Row("TRAYPAPERMEDIA3", 10209, kOpt, 4, 1, &kMediaM1),
    Row("TRAYPAPERMEDIA4", 10210, kOpt, 4, 1, &kMediaM1),
    Row("LCTPAPERMEDIA1", 10232, kOpt, 4, 1, &kMediaM1),
    Row("MANUALPAPERMEDIA", 10234, kOpt, 4, 1, &kMediaM2),
    Row("APLPAGESIZE", 8, kOpt, 1, 1, &kPaperP3),
    Row("APLPAGELAYOUT", 7, kOpt, 1, 1, &kPageLayout),
    Row("PAPER", 46, kOpt, 3, 1, &kOutPaper),
    Row("COPIES", 12, kDat, 1, 8),
    Row("SCALETYPE", 87, kOpt, 1, 1, &kScaleType),
    Row("PAPERSCALEH", 90, kDat, 1, 8),
    Row("PAPERSCALEW", 89, kDat, 1, 8),
    Row("BINDING", 94, 0x10801, 1, 1, &kBinding),
    Row("MARGINODD", 98, kDat, 1, 8),
    Row("MARGINEVEN", 99, kDat, 1, 8),
    Row("NUP", 92, kOpt, 1, 1, &kNupList),
    Row("NUPENCLOSURE", 93, kOpt, 1, 1, &kNupLine),
    Row("MEDIATYPE", 54, kOpt, 1, 1, &kMediaM2),
    Row("DSTRESOLUTIONH", 39, kOpt, 1, 1, &kResolution),
    Row("DSTRESOLUTIONW", 38, kOpt, 1, 1, &kResolution),
    Row("SRCRESOLUTIONH", 17, kOpt, 1, 1, &kResolution),
    Row("SRCRESOLUTIONW", 14, kOpt, 1, 1, &kResolution),
    Row("COLORSELECT", 15, kOpt, 1, 1, &kColor),
    Row("SIMPLEXBINDING", 95, kOpt, 1, 1, &kShiftDir),
    Row("FORCEFEED", 0, 0x10100, 1, 1),
    Row("PUNCHHOLE", 743, 0x10401, 3, 1, &kPunchHole),
};
// clang-format on
static_assert(std::size(kSettingRows) == 48);

// ---- Small tables ----

const uint16_t kRequiredItems[] = {8, 7, 46, 13};  // a base block sets all four
// qdmFuncSelectSort is written through the row of qdmSortType.
const CmdAliasRow kAliasRows[] = {{61, 119}};

// Row order matters: the page row skips 2 rows when its value is off, which are the start and end
// page rows right after it. A row put between them would be skipped in their place. The kinds in
// the first column are values to compare, not bits to mask, because the text kind is 0.
const CmdWatermarkListRow kWatermarkRows[] = {
    {kCmdWatermarkText, 0, kCmdKindText, 949},        // wdmWmChar
    {kCmdWatermarkImage, 0, kCmdKindText, 950},       // wdmWmImage
    {kCmdWatermarkBoth, 2, kCmdKindTwoWords, 961},    // wdmWmPage
    {kCmdWatermarkBoth, 0, kCmdKindNumber, 962},      // wdmWmStartPage
    {kCmdWatermarkBoth, 0, kCmdKindNumber, 963},      // wdmWmEndPage
    {kCmdWatermarkBoth, 0, kCmdKindKeywordPair, 0},   // "WMKORDER" / "PAPER"
    {kCmdWatermarkBoth, 0, kCmdKindWord, 959},        // wdmWmPosi
    {kCmdWatermarkBoth, 0, kCmdKindTwoWords, 955},    // wdmWmOpaque
    {kCmdWatermarkText, 0, kCmdKindNumber, 957},      // wdmWmDensity
    {kCmdWatermarkImage, 0, kCmdKindNumber, 972},     // wdmWmFontScale
    {kCmdWatermarkText, 0, kCmdKindWord, 958},        // wdmWmEffect
    {kCmdWatermarkText, 0, kCmdKindNumber, 964},      // wdmWmAngle
    {kCmdWatermarkText, 0, kCmdKindText, 965},        // wdmWmFontName
    {kCmdWatermarkText, 0, kCmdKindNumber, 966},      // wdmWmFontPoint
    {kCmdWatermarkText, 0, kCmdKindWord, 971},        // wdmWmFontStyle
    {kCmdWatermarkText, 0, kCmdKindNumber, 968},      // wdmWmColorR
    {kCmdWatermarkText, 0, kCmdKindNumber, 969},      // wdmWmColorG
    {kCmdWatermarkText, 0, kCmdKindNumber, 970},      // wdmWmColorB
};
// Catches a lost or added row but not a reordering, which would change what the skip count covers.
static_assert(std::size(kWatermarkRows) == 18);

const char *const kWatermarkKeywords[] = {"WMKORDER", "PAPER"};
// The position in the array is the number callers pass to CmdForcedFeedWord, so new words belong
// at the end.
const char *const kForcedFeedWords[] = {"SEF", "LEF", "ALL"};

// {hole kind, punch-type base}
const CmdKindBaseRow kPunchHoleBaseRows[] = {{1, 1}, {2, 1}, {3, 17}, {4, 33},
                                             {5, 49}, {6, 66}, {7, 67}};
// {binding kind, duplex-type base}
const CmdKindBaseRow kBindingBaseRows[] = {{0, 1}, {1, 17}, {2, 20}};

// Returns the address of the entry, so that null can mean out of range. The sign is tested before
// the cast; with three words, -1 fails the first test and 3 fails the second.
template <typename T, size_t N>
const T *WordAt(const T (&words)[N], int n) {
  return n >= 0 && size_t(n) < N ? &words[n] : nullptr;
}

}  // namespace

// The parameter is unnamed and never read, so any pointer, even null, yields the same table. The
// rows are static and stay valid for the whole run; callers don't free them.
CmdSettingTable CmdGetSettingTable(const DriverContext *) {
  return {int64_t(std::size(kSettingRows)), kSettingRows};
}

// The four items belong to the rows APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY.
CmdItemList CmdGetRequiredSettings() { return {int64_t(std::size(kRequiredItems)), kRequiredItems}; }

// Needed because kSort1 and kSort0 write item 61, which has no setting row; the alias leads to
// item 119, the COLLATE row.
CmdAliasTable CmdGetSettingAliasTable() { return {int64_t(std::size(kAliasRows)), kAliasRows}; }

// Rows should be walked in order from the first, since skipRows counts forward from the current
// position.
CmdWatermarkListTable CmdGetWatermarkListTable() {
  return {int64_t(std::size(kWatermarkRows)), kWatermarkRows};
}

// WordAt gives a pointer to the entry, so it is dereferenced only after the null check.
const char *CmdWatermarkKeyword(int n) {
  const char *const *word = WordAt(kWatermarkKeywords, n);
  return word ? *word : nullptr;
}

const char *CmdForcedFeedWord(int n) {
  const char *const *word = WordAt(kForcedFeedWords, n);
  return word ? *word : nullptr;
}

// Look rows up by kind and not by index: kinds start at 1, so kind 3 sits at index 2.
CmdKindBaseTable CmdGetPunchHoleTable() {
  return {int64_t(std::size(kPunchHoleBaseRows)), kPunchHoleBaseRows};
}

// Subtracting a row's base from a stored binding value leaves the side: 22 - 20 = 2, which is
// LEFT.
CmdKindBaseTable CmdGetBindingTable() {
  return {int64_t(std::size(kBindingBaseRows)), kBindingBaseRows};
}
