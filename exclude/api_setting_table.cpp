// The setting table: one row per setting id of the two blocks (1-79 and
// 257-269) with its structure version, availability item, items and
// handlers; the structure-version tables of the settings that have more
// than one version, and the version rules of the set and get cores.
#include "exclude/api_tables.h"

#include <cstring>

#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"

namespace {

// Row n must hold id n, because ApiSettingRowFor indexes with id - 1 and does not search. The
// third number is the highest structure version: setting 8 has 3, the last index of kVersions8.
// Rows 37 and 44 only keep the later rows in position, and 36 has no handlers either. Settings 54,
// 63 and 75 can be read but not set.
constexpr ApiSettingRow kLowBlock[] = {
    {1, 1, 1, 0, 0, ApiSetImport, ApiVerifyAlways, ApiGetImport, {}},
    {2, 1, 1, 13, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {13}},
    {3, 1, 1, 54, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {54}},
    {4, 1, 1, 53, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {53}},
    {5, 1, 1, 15, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {15}},
    {6, 1, 1, 7, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {7}},
    {7, 1, 2, 8, 0, ApiSetPaperSize, ApiVerifyPaperSize, ApiGetPaperSize, {8, 10, 9}},
    {8, 1, 3, 46, 0, ApiSetOutPaper, ApiVerifyOutPaper, ApiGetOutPaper, {46}},
    {9, 1, 1, 12, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {12}},
    {10, 1, 3, 209, 0, ApiSetPrintMethod, ApiVerifyPrintMethod, ApiGetPrintMethod, {209, 202, 207, 208, 204, 206, 205, 973}},
    {11, 1, 2, 55, 0, ApiSetScaling, ApiVerifyScaling, ApiGetScaling, {55, 87, 89, 90}},
    {12, 1, 1, 65, 0, ApiSetCover, ApiVerifySheet, ApiGetSheet, {65, 124, 125}},
    {13, 1, 1, 64, 0, ApiSetMarkSheet, ApiVerifySheet, ApiGetSheet, {64, 122, 123}},
    {14, 1, 2, 56, 0, ApiSetNup, ApiVerifyNup, ApiGetNup, {56, 91, 92}},
    {15, 1, 1, 58, 0, ApiSetDuplex, ApiVerifyFunctionSwitch, ApiGetDuplex, {58, 94}},
    {16, 1, 3, 117, 0, ApiSetStamp, ApiVerifyAlways, ApiGetStamp, {}},
    {17, 1, 1, 60, 0, ApiSetStampSelect, ApiVerifyAlways, ApiGetStampSelect, {60, 118}},
    {18, 1, 1, 67, 0, ApiSetImageShift, ApiVerifyFunctionSwitch, ApiGetImageShift, {67, 95}},
    {19, 1, 2, 61, 0, ApiSetSort, ApiVerifySort, ApiGetSort, {61, 119, 388, 411}},
    {20, 1, 1, 63, 0, ApiSetFinisher, ApiVerifyFunctionSwitch, ApiGetFinisher, {63, 121}},
    {21, 1, 1, 62, 0, ApiSetFinisher, ApiVerifyFunctionSwitch, ApiGetFinisher, {62, 120}},
    {22, 1, 1, 183, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {183}},
    {23, 1, 1, 184, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {184}},
    {24, 1, 1, 187, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {187}},
    {25, 1, 1, 201, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {201}},
    {26, 1, 1, 202, 0, ApiSetUserId, ApiVerifyAlways, ApiGetUserId, {202}},
    {27, 1, 1, 173, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {173}},
    {28, 1, 3, 194, 0, ApiSetRotation, ApiVerifyRotation, ApiGetRotation, {194, 602, 679, 680}},
    {29, 1, 1, 215, 0, ApiSetAction, ApiVerifyAction, ApiGetAction, {215}},
    {30, 1, 1, 212, 0, ApiSetAction, ApiVerifyAction, ApiGetAction, {212}},
    {31, 1, 1, 211, 0, ApiSetAction, ApiVerifyAction, ApiGetAction, {211}},
    {32, 1, 1, 213, 0, ApiSetAction, ApiVerifyAction, ApiGetAction, {213}},
    {33, 1, 1, 217, 0, ApiSetAction, ApiVerifyAction, ApiGetAction, {217}},
    {34, 1, 1, 38, 0, ApiSetResolution, ApiVerifyAlways, ApiGetResolution, {38, 152}},
    {35, 1, 1, 144, 0, ApiSetPlanes, ApiVerifyPlanes, ApiGetPlanes, {144, 145, 146, 147}},
    {36, 1, 1, 0, 0, nullptr, nullptr, nullptr, {}},
    {37, 0, 0, 0, 0, nullptr, nullptr, nullptr, {}},
    {38, 1, 1, 128, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {128}},
    {39, 1, 1, 134, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {134}},
    {40, 1, 1, 138, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {138}},
    {41, 1, 1, 139, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {139}},
    {42, 1, 1, 140, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {140}},
    {43, 1, 1, 141, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {141, 142, 143}},
    {44, 0, 0, 0, 0, nullptr, nullptr, nullptr, {}},
    {45, 1, 1, 383, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {383}},
    {46, 1, 1, 163, 0, ApiSetQuality, ApiVerifyQuality, ApiGetQuality, {163}},
    {47, 1, 2, 100, 0, ApiSetHeaderFooter, ApiVerifyHeaderFooter, ApiGetHeaderFooter, {100, 101, 102, 108, 110, 112, 103, 114}},
    {48, 1, 1, 193, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {193}},
    {49, 1, 1, 174, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {174}},
    {50, 1, 1, 0, 0, ApiSetMisc, ApiVerifyMisc, ApiGetMisc, {}},
    {51, 1, 1, 78, 0, ApiSetFinisher, ApiVerifyFunctionSwitch, ApiGetFinisher, {78, 511}},
    {52, 1, 1, 530, 0, ApiSetNotify, ApiVerifyNotify, ApiGetNotify, {530}},
    {53, 1, 1, 531, 0, ApiSetNotify, ApiVerifyNotify, ApiGetNotify, {531}},
    {54, 1, 1, 10354, 0, nullptr, nullptr, ApiGetAuthState, {10354, 10355}},
    {55, 1, 1, 79, 0, ApiSetCopyGuard, ApiVerifyCopyGuard, ApiGetCopyGuard, {79}},
    {56, 1, 2, 37, 0, ApiSetPreset, ApiVerifyPreset, ApiGetPreset, {37}},
    {57, 1, 1, 601, 0, ApiSetPreview, ApiVerifySimple, ApiGetPreview, {601}},
    {58, 1, 1, 386, 0, ApiSetManualOrient, ApiVerifyManualOrient, ApiGetManualOrient, {386, 403}},
    {59, 1, 1, 10354, 0, ApiSetAuthUser, ApiVerifyAlways, ApiGetAuthUser, {10354, 10355, 1141, 1142}},
    {60, 1, 1, 10354, 0, ApiSetAuthMode, ApiVerifyAuthMode, ApiGetAuthMode, {10354, 10355, 1143}},
    {61, 1, 1, 227, 0, ApiSetLoadShare, ApiVerifyLoadShare, ApiGetLoadShare, {227}},
    {62, 1, 1, 197, 0, ApiSetIndexPaper, ApiVerifyIndexPaper, ApiGetIndexPaper, {197, 195}},
    {63, 1, 1, 0, 0, nullptr, nullptr, ApiGetSource, {}},
    {64, 1, 1, 66, 0, ApiSetCoverSheet, ApiVerifyCoverSheet, ApiGetCoverSheet, {66, 126, 127}},
    {65, 1, 1, 70, 0, ApiSetCoverSheet, ApiVerifyCoverSheet, ApiGetCoverSheet, {70, 410, 408}},
    {66, 1, 1, 0, 0, ApiSetCoverMedia, ApiVerifyAlways, ApiGetCoverMedia, {404, 405, 406, 407, 409}},
    {67, 1, 2, 69, 0, ApiSetChapters, ApiVerifyChapters, ApiGetChapters, {69, 1017, 1018, 1019, 1025, 1026, 1027, 1028}},
    {68, 1, 1, 537, 0, ApiSetEdgeCorner, ApiVerifyEdgeCorner, ApiGetEdgeCorner, {537, 690}},
    {69, 1, 1, 80, 0, ApiSetOverlap, ApiVerifySimple, ApiGetSimple, {80}},
    {70, 1, 1, 81, 0, ApiSetCrops, ApiVerifyCrops, ApiGetCrops, {81, 82}},
    {71, 1, 1, 691, 0, ApiSetCreep, ApiVerifyCreep, ApiGetCreep, {691, 692}},
    {72, 1, 1, 393, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {393}},
    {73, 1, 1, 539, 0, ApiSetPageSeparation, ApiVerifySimple, ApiGetPageSeparation, {539}},
    {74, 1, 1, 394, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {394}},
    {75, 1, 1, 10358, 0, nullptr, nullptr, ApiGetSimple, {10358}},
    {76, 1, 1, 218, 0, ApiSetStoredJob, ApiVerifySimple, ApiGetSimple, {218}},
    {77, 1, 1, 219, 0, ApiSetStoredJob, ApiVerifySimple, ApiGetSimple, {219}},
    {78, 1, 1, 220, 0, ApiSetStoredJob, ApiVerifySimple, ApiGetSimple, {220}},
    {79, 1, 1, 543, 0, ApiSetFolding, ApiVerifyFolding, ApiGetFolding, {543, 544, 545, 693, 694, 695, 696}},
};

// Indexed by id less the start of the block, so the ids must stay consecutive. Rows 258 to 261
// have no handlers; their items 176 to 179 are listed again by setting 262, which has them.
constexpr ApiSettingRow kHighBlock[] = {
    {257, 1, 1, 129, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {129}},
    {258, 1, 1, 176, 0, nullptr, nullptr, nullptr, {}},
    {259, 1, 1, 177, 0, nullptr, nullptr, nullptr, {}},
    {260, 1, 1, 178, 0, nullptr, nullptr, nullptr, {}},
    {261, 1, 1, 179, 0, nullptr, nullptr, nullptr, {}},
    {262, 1, 1, 0, 0, ApiSetUserMacro, ApiVerifyUserMacro, ApiGetUserMacro, {176, 177, 178, 179}},
    {263, 1, 1, 154, 0, ApiSetSimple, ApiVerifySimple, ApiGetSimple, {154}},
    {264, 1, 1, 68, 0, ApiSetTonerSave, ApiVerifyTonerSave, ApiGetTonerSave, {68, 200}},
    {265, 1, 1, 130, 0, ApiSetMatching, ApiVerifyMatching, ApiGetMatching, {130}},
    {266, 1, 1, 131, 0, ApiSetMatching, ApiVerifyMatching, ApiGetMatching, {131}},
    {267, 1, 1, 132, 0, ApiSetMatching, ApiVerifyMatching, ApiGetMatching, {132}},
    {268, 1, 1, 196, 0, ApiSetMatching, ApiVerifyMatching, ApiGetMatching, {196}},
    {269, 1, 1, 133, 0, ApiSetMatching, ApiVerifyMatching, ApiGetMatching, {133}},
};

// ApiSettingRowFor accepts ids up to 79, so a shorter table would be read past its end. Only the
// count is checked here, not the order of the rows.
static_assert(sizeof kLowBlock / sizeof kLowBlock[0] == 79);
// Ids 257 to 269 inclusive make 269 - 257 + 1 = 13 rows.
static_assert(sizeof kHighBlock / sizeof kHighBlock[0] == 13);

// In these tables the index is the structure version and an entry gives {size in bytes, lowest
// interface level}. Entry 0 fills the place before version 1. Here versions 1 and 2 are both 32
// bytes, but version 2 needs level 12.
constexpr ApiStructVersionRow kVersions7[] = {{0, 0}, {32, 1}, {32, 12}};
constexpr ApiStructVersionRow kVersions8[] = {{0, 0}, {32, 1}, {32, 10}, {32, 12}};
// This structure grows with its version, so its size depends on the version agreed: version 2
// takes 408 bytes from level 10, version 3 takes 484 from level 14.
constexpr ApiStructVersionRow kVersions10[] = {{0, 0}, {392, 1}, {408, 10}, {484, 14}};
constexpr ApiStructVersionRow kVersions11[] = {{0, 0}, {32, 1}, {32, 14}};
constexpr ApiStructVersionRow kVersions14[] = {{0, 0}, {32, 1}, {32, 10}};
constexpr ApiStructVersionRow kVersions16[] = {{0, 0}, {372, 1}, {412, 3}, {420, 10}};
constexpr ApiStructVersionRow kVersions47[] = {{0, 0}, {104, 8}, {108, 10}};
constexpr ApiStructVersionRow kVersions19[] = {{0, 0}, {32, 1}, {32, 10}};
constexpr ApiStructVersionRow kVersions28[] = {{0, 0}, {32, 1}, {32, 12}, {32, 14}};
// Setting 56 has no usable version 1: its level is one no handle reaches.
constexpr ApiStructVersionRow kVersions56[] = {{0, 0}, {0, 0x7FFFFFFF}, {824, 11}};
constexpr ApiStructVersionRow kVersions67[] = {{0, 0}, {36, 13}, {40, 15}};

// The version tables differ in length, so the count travels with the pointer.
struct VersionTableRow {
  DWORD id;
  const ApiStructVersionRow *rows;
  int count;
};
template <size_t N>
constexpr VersionTableRow Versions(DWORD id, const ApiStructVersionRow (&rows)[N]) {
  return {id, rows, int(N)};
}
// Searched by id, so the order of entries is free. A setting whose row allows more than version 1
// needs an entry: without one the gate skips the level test and ApiStructSize falls back to 32
// bytes.
constexpr VersionTableRow kVersionTables[] = {
    Versions(7, kVersions7),   Versions(8, kVersions8),   Versions(10, kVersions10), Versions(11, kVersions11),
    Versions(14, kVersions14), Versions(19, kVersions19), Versions(28, kVersions28),
    Versions(16, kVersions16), Versions(47, kVersions47),
    Versions(56, kVersions56), Versions(67, kVersions67),
};

// Structure sizes of the settings whose structure is not 32 bytes and has a
// single version.
struct SizeRow {
  DWORD id;
  LONG size;
};
// ApiStructSize looks here before the version tables, so an id listed here gets one size for every
// version. Keep ids that have a version table out of this list.
constexpr SizeRow kSizes[] = {{1, 824}, {26, 392}, {50, 300}, {55, 172}, {59, 524}, {60, 44}, {63, 56}};

}  // namespace

// Gives a pointer into the constant tables, or null for id 0, for 80 to 256 and for ids above the
// high block. A row does not promise handlers: id 37 has a row with null ones, so test the pointer
// before calling through it.
const ApiSettingRow *ApiSettingRowFor(DWORD id) {
  if (id >= 1 && id <= 79) return &kLowBlock[id - 1];
  if (id >= kApiHighBlockStart && id <= kApiMaxSettingId) return &kHighBlock[id - kApiHighBlockStart];
  return nullptr;
}

// Null means that the id has no version table, not that the id is unknown. The count is optional
// and becomes 0 when nothing is found.
const ApiStructVersionRow *ApiStructVersionTable(DWORD id, int *count) {
  for (const VersionTableRow &table : kVersionTables) {
    if (table.id != id) continue;
    if (count) *count = table.count;
    return table.rows;
  }
  if (count) *count = 0;
  return nullptr;
}

// Answers 0 for accepted, 1 for older than the row and 2 for newer. A caller version of 0 is
// accepted. With row version 3, caller 2 gets 1 and caller 5 gets 2.
int ApiSettingVersionCheck(DWORD id, DWORD rowVersion, DWORD callerVersion) {
  if (callerVersion == 0 || callerVersion == rowVersion) return 0;
  return callerVersion < rowVersion ? 1 : 2;
}

// Judges a structure by the version in its first four bytes, which must be readable. A version up
// to rowVersion gives 0; a newer one gives 2 when versionMode is 2, otherwise 1. A null structure
// gives 2 in every mode.
int ApiSetVersionCompare(DWORD id, const void *structure, DWORD rowVersion, DWORD versionMode) {
  if (!structure) return 2;
  if (ApiLoadU32(structure, 0) <= rowVersion) return 0;
  return versionMode == 2 ? 2 : 1;
}

// Answers the version to work with, or -1. The request is first lowered to the row's highest
// version and then tested against the interface level, without falling back to an older one. For
// setting 8, version 5 becomes 3, which needs level 12; at level 10 the answer is -1, although
// version 2 would pass there.
LONG ApiSetVersionGate(DWORD id, DWORD version) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  if (!row) return -1;
  // The cap also keeps the index into the version table in range.
  if (version > row->version) version = row->version;
  int count = 0;
  const ApiStructVersionRow *rows = ApiStructVersionTable(id, &count);
  if (rows && LONG(version) < count && ApiGetLevel() < LONG(rows[version].level)) return -1;
  return LONG(version);
}

// Decides as the set gate does, but also stores a refusal in the context. An unknown id gets the
// same version error, since the gate answers -1 for both.
LONG ApiGetVersionGate(DriverContext *context, DWORD id, DWORD version) {
  const LONG effective = ApiSetVersionGate(id, version);
  if (effective < 0) ApiStoreError(context, VORN_API_VERSION);
  return effective;
}

// Opening step of a get. True means that the structure can be filled in for version *effective.
// False means that *answer is the result: -1 after a refused version, or the structure size when
// structure is null, which makes a null pointer a size query. Setting 10 with version 2 at level
// 10 answers 408.
bool ApiGetBegin(DriverContext *context, DWORD id, const void *structure, DWORD version, LONG *effective,
                 LONG *answer) {
  *effective = ApiGetVersionGate(context, id, version);
  *answer = *effective < 0 ? -1 : ApiStructSize(id, DWORD(*effective));
  return *effective >= 0 && structure;
}

// Looks in a fixed order: the single-version list, the version table, then the default of 32.
// Setting 67 gives 36 for version 1 and 40 for version 2; setting 2 is in neither list and gives
// 32.
LONG ApiStructSize(DWORD id, DWORD version) {
  for (const SizeRow &row : kSizes)
    if (row.id == id) return row.size;
  int count = 0;
  const ApiStructVersionRow *rows = ApiStructVersionTable(id, &count);
  if (rows) {
    const ApiSettingRow *row = ApiSettingRowFor(id);
    // The version may not have passed the gate, so it is capped here too: setting 16 with version
    // 9 gives the 420 bytes of version 3.
    if (row && version > row->version) version = row->version;
    return LONG(version) < count ? LONG(rows[version].size) : -1;
  }
  return 32;
}
