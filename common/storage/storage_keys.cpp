// The storage keys of the model, the packed groups and the item sets that
// the persistence passes treat apart.
#include "storage/storage_keys.h"

#include "model/feature_switches.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"

// clang-format off
const StorageKeyRow kStorageKeyRows[STORAGE_KEY_ROWS] = {
    {u"UserCode", 203, 1, u"PRINTLOG"},
    {u"PrnMethod", 209, 2, nullptr},
    {u"ACT_SECUREPRINT", 211, 2, nullptr},
    {u"ACT_PROOFPRINT", 212, 2, nullptr},
    {u"ACT_LOCALSTORAGEPRINT", 213, 2, nullptr},
    {u"ACT_FILEMERGEPRINT", 215, 2, nullptr},
    {u"ACT_REMOTEPRINT", 216, 2, nullptr},
    {u"ACT_FORMOVERLAY", 217, 2, nullptr},
    {u"ACT_PAUSEPRINT", 218, 2, nullptr},
    {u"ACT_SAVEPRINT", 219, 2, nullptr},
    {u"ACT_PRINTANDSAVE", 220, 2, nullptr},
    {u"APIUseFlag", 243, 2, nullptr},
    {u"FrontFunc", 348, 2, nullptr},
    {u"PreviewPrint", 601, 1, nullptr},
    {u"SharedPrnData", 607, 2, nullptr},
    {u"OverlayDataPath", 973, 2, nullptr},
    {u"ChapterMax", 1014, 2, nullptr},
    {u"ChapterTrayMax", 1015, 2, nullptr},
    {u"wdmChapterNum", 1016, 2, nullptr},
    {u"wdmChapterUseTray1", 1017, 2, nullptr},
    {u"wdmChapterUseTray2", 1018, 2, nullptr},
    {u"wdmChapterUseTray3", 1019, 2, nullptr},
    {u"wdmChapterTrayNum", 1020, 2, nullptr},
    {u"wdmChapterPage", 1021, 2, nullptr},
    {u"wdmChapterTray", 1023, 2, nullptr},
    {u"wdmChapterPrint", 1024, 2, nullptr},
    {u"ImageFormJob", 1190, 2, nullptr},
    {u"ImageFormNumber", 1191, 2, nullptr},
    {u"ImageFormName", 1192, 2, nullptr},
    {u"ImageFormOrient", 1193, 2, nullptr},
    {u"Tray1", 1494, 1, u"BINNAME"},
    {u"Tray2", 1495, 1, u"BINNAME"},
    {u"Tray3", 1496, 1, u"BINNAME"},
    {u"Tray4", 1497, 1, u"BINNAME"},
    {u"Tray5", 1498, 1, u"BINNAME"},
    {u"Tray6", 1499, 1, u"BINNAME"},
    {u"Tray7", 1500, 1, u"BINNAME"},
    {u"Tray8", 1501, 1, u"BINNAME"},
    {u"Tray9", 1502, 1, u"BINNAME"},
    {u"ServerUse", 10001, 1, u"PRINTLOG"},
    {u"UserCodeUse", 10002, 1, u"PRINTLOG"},
    {u"RAM", 10012, 1, u"OPTION"},
    {u"RAMType", 10013, 1, u"OPTION"},
    {u"Duplex", 10014, 1, u"OPTION"},
    {u"LCT1", 10018, 1, u"OPTION"},
    {u"LCT2", 10019, 1, u"TRAYFIELD"},
    {u"BankTray", 10020, 1, u"OPTION"},
    {u"ManualTray", 10021, 1, u"OPTION"},
    {u"OutSideTray", 10047, 1, u"OPTION"},
    {u"MailBox", 10048, 1, u"OPTION"},
    {u"MailBox1", 10049, 1, u"OPTION"},
    {u"UpperBin", 10056, 1, u"OPTION"},
    {u"Fin2000", 10058, 1, u"OPTION"},
    {u"FinBF", 10059, 1, u"OPTION"},
    {u"FinTolva", 10061, 1, u"OPTION"},
    {u"RemotePrint", 10062, 1, u"OPTION"},
    {u"TelLineG4", 10066, 1, u"OPTION"},
    {u"TelLineG31", 10067, 1, u"OPTION"},
    {u"TelLineG32", 10068, 1, u"OPTION"},
    {u"TelLineG33", 10069, 1, u"OPTION"},
    {u"HDD", 10070, 1, u"OPTION"},
    {u"Fin2000NA23", 10074, 1, u"OPTION"},
    {u"Fin2000EU24", 10075, 1, u"OPTION"},
    {u"Fin2000NE4", 10076, 1, u"OPTION"},
    {u"Fin2000NoPunch", 10077, 1, u"OPTION"},
    {u"FinMF", 10082, 1, u"OPTION"},
    {u"Fin50", 10083, 1, u"OPTION"},
    {u"CVRFeeder", 10085, 1, u"OPTION"},
    {u"Fin50NA23", 10090, 1, u"OPTION"},
    {u"Fin50EU24", 10091, 1, u"OPTION"},
    {u"Fin50NE4", 10092, 1, u"OPTION"},
    {u"Fin50NoPunch", 10093, 1, u"OPTION"},
    {u"FinOspryNA23", 10098, 1, u"OPTION"},
    {u"FinOspryEU24", 10099, 1, u"OPTION"},
    {u"FinOspryNE4", 10100, 1, u"OPTION"},
    {u"FinOspryNoPunch", 10101, 1, u"OPTION"},
    {u"Tray1Field", 10111, 1, u"TRAYFIELD"},
    {u"Tray2Field", 10112, 1, u"TRAYFIELD"},
    {u"Tray3Field", 10113, 1, u"TRAYFIELD"},
    {u"Tray4Field", 10114, 1, u"TRAYFIELD"},
    {u"LCT1Field", 10136, 1, u"TRAYFIELD"},
    {u"ManualField", 10138, 1, u"TRAYFIELD"},
    {u"Tray1Orient", 10143, 1, u"ORIENTATION"},
    {u"Tray2Orient", 10144, 1, u"ORIENTATION"},
    {u"Tray3Orient", 10145, 1, u"ORIENTATION"},
    {u"Tray4Orient", 10146, 1, u"ORIENTATION"},
    {u"LCT1Orient", 10168, 1, u"ORIENTATION"},
    {u"LCT2Orient", 10169, 1, u"ORIENTATION"},
    {u"ManualOrient", 10170, 1, u"ORIENTATION"},
    {u"Tray1Paper", 10175, 1, u"PAPERSIZE"},
    {u"Tray2Paper", 10176, 1, u"PAPERSIZE"},
    {u"Tray3Paper", 10177, 1, u"PAPERSIZE"},
    {u"Tray4Paper", 10178, 1, u"PAPERSIZE"},
    {u"LCT1Paper", 10200, 1, u"PAPERSIZE"},
    {u"LCT2Paper", 10201, 1, u"PAPERSIZE"},
    {u"ManualPaper", 10202, 1, u"PAPERSIZE"},
    {u"Tray1Media", 10207, 1, u"MEDIATYPE"},
    {u"Tray2Media", 10208, 1, u"MEDIATYPE"},
    {u"Tray3Media", 10209, 1, u"MEDIATYPE"},
    {u"Tray4Media", 10210, 1, u"MEDIATYPE"},
    {u"LCT1Media", 10232, 1, u"MEDIATYPE"},
    {u"LCT2Media", 10233, 1, u"MEDIATYPE"},
    {u"ManualMedia", 10234, 1, u"MEDIATYPE"},
    {u"Tray1Lock", 10239, 1, u"LOCK"},
    {u"Tray2Lock", 10240, 1, u"LOCK"},
    {u"Tray3Lock", 10241, 1, u"LOCK"},
    {u"Tray4Lock", 10242, 1, u"LOCK"},
    {u"LCT1Lock", 10264, 1, u"LOCK"},
    {u"LCT2Lock", 10265, 1, u"LOCK"},
    {u"ManualLock", 10266, 1, u"LOCK"},
    {u"DllUserCode", 10273, 1, u"PRINTLOG"},
    {u"Other", 10274, 1, u"OTHER"},
    {u"Logging", 10275, 1, u"PRINTLOG"},
    {u"CoverTray", 10276, 1, u"COVER_MARK"},
    {u"MarkTray", 10277, 1, u"COVER_MARK"},
    {u"ChapterTray1", 10278, 1, u"COVER_MARK"},
    {u"ChapterTray2", 10279, 1, u"COVER_MARK"},
    {u"ChapterTray3", 10280, 1, u"COVER_MARK"},
    {u"AuthenticationMode", 10354, 1, u"ADVANCED"},
    {u"AuthenticationSecureMode", 10355, 1, u"ADVANCED"},
    {u"TakeOver", 10356, 1, nullptr},
    {u"ReduceFont", 10358, 1, u"ADVANCED"},
    {u"LockDriver", 10386, 1, nullptr},
    {u"LockDefault", 10418, 1, nullptr},
    {u"LockSourceTray", 10419, 1, nullptr},
    {u"LockMediaType", 10420, 1, nullptr},
    {u"LockNup", 10421, 1, nullptr},
    {u"LockNupAll", 10422, 1, nullptr},
    {u"LockDuplex", 10423, 1, nullptr},
    {u"LockPrintType", 10424, 1, nullptr},
    {u"LockResolution", 10425, 1, nullptr},
    {u"LockColor", 10426, 1, nullptr},
    {u"LockResolutionBoth", 10434, 1, nullptr},
};
// clang-format on

const PackedGroup kPackedGroups[PACKED_GROUP_COUNT] = {
    {211, 226, 5, u"qdmAction", PACKED_FROM_INI},
    {10386, 10417, 6, u"qdmLockInfo", PACKED_FROM_PRINTER_DATA},
    {10418, 10425, 4, u"qdmLock000InfoBit", PACKED_FROM_PRINTER_DATA},
    {10426, 10433, 4, u"qdmLock001InfoBit", PACKED_FROM_PRINTER_DATA},
};

// Scans the lock rows of kPackedGroups and returns a pointer into that static table, so the caller
// owns nothing and must not free it. The ranges don't overlap, so the first hit is the sole
// possible one. For example, 10420 lies in 10418-10425 and gives the qdmLock000InfoBit row, while
// 10386 gives qdmLockInfo.
const PackedGroup *PackedLockGroupOf(WORD itemId) {
  // Starts at index 1 to step over the action bits, which are kept in the INI while the lock
  // groups come from printer data; id 211 therefore gives null although row 0 holds it. This
  // relies on the action group staying the first row of the table.
  for (size_t i = PACKED_ACTION + 1; i < PACKED_GROUP_COUNT; ++i) {
    // Both ends are inclusive and the lock ranges meet without a gap: 10417 is the last id of one
    // group and 10418 the first of the next. Moving one bound means moving its neighbour too.
    if (itemId >= kPackedGroups[i].firstId && itemId <= kPackedGroups[i].lastId) return &kPackedGroups[i];
  }
  // Callers must be ready for null. Id 10434 ends here, because the last range stops at 10433;
  // LockResolutionBoth has a storage row of its own instead.
  return nullptr;
}

namespace {
// Indexed value lists of the model database that the passes consult.
constexpr DWORD kListFontItems = 2;
// Ids in this list are held back from the printer-level items even when they lie within
// 10001-10434.
constexpr DWORD kListLogAndAuth = 5;
}  // namespace

// The id range alone does not decide: the model database can take single ids out of it, so the
// answer for an id inside the range depends on the model's list.
BOOL ItemIsPrinterLevel(WORD itemId) {
  // The range is tested first, so the list is not consulted for ids outside it. Both 10001 and
  // 10434 are inside; 10435 is refused at once.
  return itemId >= 10001 && itemId <= 10434 && !CfgIsValidValueAt(kListLogAndAuth, itemId);
}

// A bare range test that does not ask whether the feature is on; CustomMediaFeatureOn answers that
// separately. The section walk uses it under RST_PRINTER_ITEMS to let these ids through although
// they lie far below 10001. Id 1535 is outside, 1536 is the first inside.
BOOL ItemIsCustomMedia(WORD itemId) {
  return itemId >= ITEM_CUSTOM_MEDIA_FIRST && itemId <= ITEM_CUSTOM_MEDIA_LAST;
}

// Id 0 is turned away before the lookup, so it never counts as a member, whatever the list holds.
BOOL ItemIsFontListItem(WORD itemId) { return itemId && CfgIsValidValueAt(kListFontItems, itemId); }

// Selected applies this as its last test and under no flag condition, so no combination of
// transfer flags brings these items into the section walk. The key list of a plain export uses the
// same walk and leaves them out as well.
BOOL ItemIsSecret(WORD itemId) {
  // The ids are listed singly because ordinary items sit right beside them: 208 is held back,
  // while 209 (PrnMethod) must still pass.
  switch (itemId) {
    case 207:   // qdmJOBPassword
    case 208:   // qdmStoredPassword
    case 610:   // qdmSavePrintPassword
    case 682:   // qdmPrintAndSavePassword
    case 1142:  // wdmAuthenticationPassword
    case 1143:  // wdmAuthenticationNetworkKey
    case 1144:  // wdmChkAuthenticationPassword
    case 1145:  // wdmJOBPassword
    case 1146:  // wdmStoredPassword
    case 1147:  // wdmChkAuthenticationNetworkKey
      return TRUE;
    default:
      // An id not named above counts as ordinary, so a new password or key item stays out of the
      // files only once it has a case here.
      return FALSE;
  }
}

// A fixed test on ids that does not consult list 5, so its answer can differ from
// ItemIsPrinterLevel for the same id. The two single-id gaps matter: 10274 is accepted, while its
// neighbours 10273 and 10275 are not.
BOOL ItemIsBidiDeviceItem(WORD itemId) {
  // 10012-10272: memory, installed options, tray presence, orientation,
  // paper, media and tray locks, system and emulation versions; 10274 the
  // device text; 10276-10353 cover, mark-paper and chapter trays and the
  // second set of output options. Not the user code (10273), logging
  // (10275), printer functions and authentication (10354-10385) or the
  // administrator's locks (10386-10434).
  return (itemId >= 10012 && itemId <= 10272) || itemId == 10274 || (itemId >= 10276 && itemId <= 10353);
}

// Three independent conditions must hold together, and one that is off is enough to turn the
// feature off.
BOOL CustomMediaFeatureOn(DriverContext *context) {
  // The tests run left to right and stop at the first that fails; the context is used by the last
  // one alone, after the switch and the build feature have both passed.
  return CfgIsFeatureOn(5) && BuildFeatureEnabled(12) && DriverHasFlag(context, 1);
}
