// Codes of the bidirectional device answer: options, punch units, trays,
// papers and media.
#include <array>

#include "settings/fixed_tables.h"

namespace {

// Each row pairs an item id with the code the device reports. The getters hand out bare pointers
// without a length, so the {0, 0} row is what stops a walk and must stay last.
const BidiItemCodeRow kOptionCodes[] = {
    {10014, 1},  {10018, 104}, {10020, 102}, {10019, 103}, {10021, 16}, {10056, 7},
    {10070, 3},  {10061, 37},  {10102, 115}, {10083, 114}, {0, 0},
};

// Unlike the row tables this list has no terminator: BidiIsPunchUnitCode takes its length from the
// array, so a 0 added here would count as a real punch code.
const DWORD kPunchUnitCodes[] = {132, 133, 134, 142, 137, 138, 12, 145};

// Device tray codes and the tray slot each stands for; the five item
// families share them (item = family base + slot).
constexpr DWORD kTrayCodes[] = {3, 4, 12, 5, 6, 8, 9, 7, 11, 1, 2, 101, 70, 103, 102};
// Matched to kTrayCodes by position, so a new tray goes in at the same index of both arrays; the
// size asserts notice a missing entry but not a misplaced one. Slots may repeat: codes 4 and 12
// both give slot 1, and 7 and 11 both give slot 25, which puts two rows with the same item in each
// table.
constexpr WORD kTraySlots[] = {0, 1, 1, 2, 3, 5, 6, 25, 25, 27, 28, 29, 13, 30, 31};
constexpr DWORD kModelTrayCodes[] = {3, 4, 5, 13, 6, 11, 1};
// A tray code found in both sets has the same slot in both, for example 11 with slot 25. Code 13
// occurs only here and shares slot 2 with code 5.
constexpr WORD kModelTraySlots[] = {0, 1, 2, 2, 3, 25, 27};
static_assert(std::size(kTrayCodes) == std::size(kTraySlots));
static_assert(std::size(kModelTrayCodes) == std::size(kModelTraySlots));

// The bases lie 32 apart and the highest slot is 31, so the families just fit: 10111 + 31 = 10142,
// one below the next base. A slot of 32 would run into the following family.
constexpr WORD kTrayFieldBase = 10111;
constexpr WORD kTrayOrientBase = 10143;
constexpr WORD kTrayPaperBase = 10175;
constexpr WORD kTrayMediaBase = 10207;
constexpr WORD kTrayLockBase = 10239;

// N is deduced from both arrays, so arrays of different length do not compile. The result has one
// row more than the input, and value initialization leaves that row {0, 0} as the terminator.
template <size_t N>
constexpr std::array<BidiItemCodeRow, N + 1> TrayTable(WORD base, const DWORD (&codes)[N],
                                                       const WORD (&slots)[N]) {
  std::array<BidiItemCodeRow, N + 1> rows{};
  // With base 10111 and i = 3, code 5 has slot 2 and the row becomes {10113, 5}. The cast is
  // needed because the sum is an int, which braces would refuse to narrow to WORD.
  for (size_t i = 0; i < N; ++i) rows[i] = {static_cast<WORD>(base + slots[i]), codes[i]};
  return rows;
}

constexpr auto kTrayField = TrayTable(kTrayFieldBase, kTrayCodes, kTraySlots);
constexpr auto kTrayOrient = TrayTable(kTrayOrientBase, kTrayCodes, kTraySlots);
constexpr auto kTrayPaper = TrayTable(kTrayPaperBase, kTrayCodes, kTraySlots);
constexpr auto kTrayMedia = TrayTable(kTrayMediaBase, kTrayCodes, kTraySlots);
constexpr auto kTrayLock = TrayTable(kTrayLockBase, kTrayCodes, kTraySlots);
constexpr auto kModelTrayField = TrayTable(kTrayFieldBase, kModelTrayCodes, kModelTraySlots);
constexpr auto kModelTrayOrient = TrayTable(kTrayOrientBase, kModelTrayCodes, kModelTraySlots);
constexpr auto kModelTrayPaper = TrayTable(kTrayPaperBase, kModelTrayCodes, kModelTraySlots);
constexpr auto kModelTrayMedia = TrayTable(kTrayMediaBase, kModelTrayCodes, kModelTraySlots);
constexpr auto kModelTrayLock = TrayTable(kTrayLockBase, kModelTrayCodes, kModelTraySlots);
// Pins both ends of the expansion: index 14 is code 102 with slot 31, hence 10142, and index 15 is
// the terminator.
static_assert(kTrayField[0].item == 10111 && kTrayField[14].item == 10142 && kTrayField[15].item == 0);

// Paper-source values and their device tray codes.
const BidiItemCodeRow kTraySource[] = {
    {1, 3},     {3, 4},     {5, 12},    {2, 5},     {256, 6},   {262, 8},   {263, 9},   {11, 11},
    {11, 7},    {4, 1},     {4, 2},     {286, 101}, {300, 103}, {299, 102}, {298, 70},  {0, 0},
};
// Source value 2 stands here with codes 5 and 13. A first-match search by source therefore stops
// at 5, while a search by either code leads back to 2.
const BidiItemCodeRow kModelTraySource[] = {
    {1, 3}, {3, 4}, {2, 5}, {2, 13}, {256, 6}, {11, 11}, {4, 1}, {0, 0},
};

// The row {2048, 0} is a real entry with code 0, so a walk has to test the item, not the code, to
// find the end.
const BidiItemCodeRow kPaperCodes[] = {
    {2048, 0},  {1, 23},    {3, 58},    {5, 21},    {6, 27},    {7, 25},    {512, 69},  {66, 72},
    {8, 5},     {9, 9},     {11, 13},   {269, 73},  {12, 7},    {13, 11},   {518, 75},  {14, 62},
    {28, 31},   {31, 33},   {37, 52},   {43, 34},   {82, 70},   {70, 17},   {88, 15},   {513, 28},
    {514, 60},  {20, 53},   {27, 32},   {517, 64},  {93, 66},   {2049, 1},  {449, 2},   {267, 90},
    {268, 91},  {270, 92},  {271, 93},  {538, 257}, {533, 258}, {529, 259}, {527, 260}, {525, 261},
    {536, 270}, {532, 271}, {528, 272}, {526, 273}, {541, 103}, {542, 104}, {544, 106}, {545, 108},
    {546, 110}, {547, 111}, {548, 112}, {552, 274}, {553, 275}, {554, 276}, {555, 277}, {556, 278},
    {557, 279}, {558, 280}, {559, 281}, {560, 282}, {561, 283}, {562, 284}, {0, 0},
};
static_assert(std::size(kPaperCodes) == BIDI_PAPER_CODE_ROWS + 1);

// Largely the same paper values under other codes: paper 9 has code 9 above and 8 here. Some
// papers, such as 513 and 267, have no row here, so a lookup may fail in this table although it
// succeeds in the other.
const BidiItemCodeRow kPaperCodesRotated[] = {
    {2048, 0},  {1, 22},    {3, 57},   {5, 20},   {6, 26},   {7, 24},   {512, 56},  {268, 88},
    {66, 86},   {8, 4},     {9, 8},    {11, 12},  {271, 89}, {269, 87}, {12, 6},    {13, 10},
    {14, 61},   {28, 81},   {31, 82},  {37, 80},  {43, 78},  {82, 71},  {70, 16},   {88, 14},
    {514, 59},  {20, 79},   {27, 83},  {517, 63}, {93, 65},  {542, 105}, {544, 107}, {545, 109},
    {518, 74},  {2049, 1},  {449, 2},  {0, 0},
};
static_assert(std::size(kPaperCodesRotated) == BIDI_PAPER_CODE_ROTATED_ROWS + 1);

// Row order matters to a first-match search in both directions: media 264 has codes 9 and 22, and
// code 6 belongs to 257 as well as 292.
const BidiItemCodeRow kMediaCodes[] = {
    {2048, 0},  {1, 1},     {2, 3},     {257, 6},   {258, 5},   {260, 2},   {262, 13},  {263, 4},
    {264, 9},   {265, 10},  {266, 11},  {267, 12},  {268, 14},  {269, 15},  {270, 16},  {271, 20},
    {513, 18},  {515, 19},  {272, 8},   {3, 21},    {264, 22},  {279, 23},  {263, 4},   {274, 24},
    {517, 25},  {280, 26},  {281, 27},  {282, 28},  {283, 29},  {284, 30},  {285, 31},  {286, 32},
    {287, 33},  {288, 34},  {294, 7},   {292, 6},   {293, 17},  {297, 39},  {291, 40},  {298, 41},
    {276, 36},  {275, 37},  {259, 38},  {302, 43},  {519, 44},  {299, 42},  {520, 45},  {303, 46},
    {387, 47},  {1025, 100}, {1026, 101}, {1027, 102}, {1028, 103}, {1029, 104}, {1030, 105},
    {1031, 106}, {1032, 107}, {1033, 108}, {1034, 109}, {1035, 110}, {1036, 111}, {1037, 112},
    {1038, 113}, {1039, 114}, {1040, 115}, {0, 0},
};
static_assert(std::size(kMediaCodes) == BIDI_MEDIA_CODE_ROWS + 1);

}  // namespace

const BidiItemCodeRow *BidiGetOptionCodeTable() { return kOptionCodes; }

BOOL BidiIsPunchUnitCode(DWORD code) {
  for (DWORD punch : kPunchUnitCodes)
    if (punch == code) return TRUE;
  return FALSE;
}

// The arrays have static storage, so the pointers stay valid and are not the caller's to free.
const BidiItemCodeRow *BidiGetTrayFieldTable() { return kTrayField.data(); }
const BidiItemCodeRow *BidiGetTrayOrientTable() { return kTrayOrient.data(); }
const BidiItemCodeRow *BidiGetTrayPaperTable() { return kTrayPaper.data(); }
const BidiItemCodeRow *BidiGetTrayMediaTable() { return kTrayMedia.data(); }
const BidiItemCodeRow *BidiGetTrayLockTable() { return kTrayLock.data(); }
const BidiItemCodeRow *BidiGetTraySourceTable() { return kTraySource; }
const BidiItemCodeRow *BidiGetModelTrayFieldTable() { return kModelTrayField.data(); }
const BidiItemCodeRow *BidiGetModelTrayOrientTable() { return kModelTrayOrient.data(); }
const BidiItemCodeRow *BidiGetModelTrayPaperTable() { return kModelTrayPaper.data(); }
const BidiItemCodeRow *BidiGetModelTrayMediaTable() { return kModelTrayMedia.data(); }
const BidiItemCodeRow *BidiGetModelTrayLockTable() { return kModelTrayLock.data(); }
const BidiItemCodeRow *BidiGetModelTraySourceTable() { return kModelTraySource; }
const BidiItemCodeRow *BidiGetPaperCodeTable() { return kPaperCodes; }
const BidiItemCodeRow *BidiGetPaperCodeTableRotated() { return kPaperCodesRotated; }
const BidiItemCodeRow *BidiGetMediaCodeTable() { return kMediaCodes; }
