// The four settings summaries of the page data, entry by entry, against
// the lists the summaries are specified with. An entry is written as its
// label, then the key of the item of its value control; "switch/value"
// where it has both, "switch/-" where it has only a switch, "-" where it
// has neither (a heading). The quality and version dialogs' controls are
// bound to the items named here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "settings/item_store.h"

namespace {

// One line of a summary. A symbol of 0 means that the entry has no such control, so a heading has
// 0 in both. The defaulted comparison covers all three members.
struct Entry {
  uint16_t label, switchSymbol, valueSymbol;
  bool operator==(const Entry &) const = default;
};

// Lets a failed comparison print readable entries. The symbols appear as numbers, not as the key
// names used in the lists below.
std::ostream &operator<<(std::ostream &out, const Entry &e) {
  return out << e.label << " " << e.switchSymbol << "/" << e.valueSymbol;
}

// Turns a key of the lists into its control symbol by looking up the name with "QMD_" in front:
// "qdmSmoothing" is searched as "QMD_qdmSmoothing". An unknown key is reported and then yields 0,
// the same as "-", so parsing carries on and the later comparison may fail as well.
uint16_t Symbol(const std::string &key) {
  if (key == "-") return 0;
  const NamedControlRow *row = ControlFindByName(("QMD_" + key).c_str());
  EXPECT_NE(row, nullptr) << key;
  return row ? row->symbol : 0;
}

// Reads a list text into entries, in order. "253 qdmFuncSelectScale/qdmScaleType" gives label 253
// with both symbols, "1101 qdmCharBlack/-" gives a switch and value 0, and "1202 -" gives 0 for
// both.
std::vector<Entry> Parse(const std::string &text) {
  std::vector<Entry> entries;
  std::stringstream in(text);
  std::string item;
  // The last entry needs no semicolon. A trailing "; " would leave a piece holding only a space,
  // which would become an extra entry with label 0.
  while (std::getline(in, item, ';')) {
    std::stringstream words(item);
    // Extraction with >> skips the space after each semicolon, so only the semicolons separate
    // entries. The key must hold no blanks, as the second word is all that is read.
    int label = 0;
    std::string controls;
    words >> label >> controls;
    const size_t slash = controls.find('/');
    // Without a slash the single key is the value control, not the switch; a switch alone
    // therefore has to be written with "/-".
    if (slash == std::string::npos) entries.push_back({uint16_t(label), 0, Symbol(controls)});
    else entries.push_back({uint16_t(label), Symbol(controls.substr(0, slash)), Symbol(controls.substr(slash + 1))});
  }
  return entries;
}

// Reads a summary back from the page table, as the actual side of the comparison. It finds the
// control by page and control id and decodes the word array attached to it.
std::vector<Entry> PageList(uint16_t pageId, uint16_t controlId) {
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    if (page.PageId != pageId) continue;
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      // The id alone is not enough: the control must also have type data whose first word is 4,
      // the kind that is decoded here. Other matches are passed over and the search goes on. The
      // null test has to come before the first word is read.
      if (c.ControlId != controlId || !c.TypeData || c.TypeData[0] != 4) continue;
      std::vector<Entry> entries;
      for (int e = 0; e < c.TypeData[1]; ++e) {
        // Word 1 holds the entry count and the entries follow from word 2, three words each:
        // label, switch, value. Entry 0 takes words 2 to 4, entry 1 words 5 to 7; the last of 176
        // entries starts at 2 + 3 * 175 = 527.
        const uint16_t *w = c.TypeData + 2 + 3 * e;
        entries.push_back({w[0], w[1], w[2]});
      }
      return entries;
    }
  }
  // The empty result makes the caller's size check stop the test before any entry is indexed.
  ADD_FAILURE() << "no status list " << controlId << " on page " << pageId;
  return {};
}

// Labels 244, 1114 and 1115 come four times, first with the general items and then with the Text,
// Line and Image ones. Only the position tells them apart, so the order is part of what is tested.
const char kStatusList[] =
    "240 qdmDstResolutionBoth; 388 qdmSmoothing; 241 qdmResBorder; 1101 qdmCharBlack/-; "
    "1105 qdmImagePrint/-; 1106 qdmColorProcess/-; 1149 qdmFuncSelectTonerSave/qdmTonerSave; "
    "13041 qdmQualityFuncTextBitmap/-; 1202 -; 1112 -; 244 qdmDitherType; 1114 qdmBrightness; "
    "1115 qdmContrast; 1121 -; 1122 -; 244 wdmDitherTypeText; 1114 wdmBrightnessText; "
    "1115 wdmContrastText; 1123 -; 244 wdmDitherTypeLine; 1114 wdmBrightnessLine; 1115 wdmContrastLine; "
    "1124 -; 244 wdmDitherTypeImage; 1114 wdmBrightnessImage; 1115 wdmContrastImage";

// Neither label nor item is unique here. Label 1201 stands for both qdmNUPPOSTKind and wdmNUPType,
// while qdmShiftMarginX serves labels 1047 and 1048. Each literal but the last must end with a
// semicolon, as adjacent literals are joined into one text.
const char kMaintenanceList[] =
    "1001 dmDefaultSource; 1002 qdmMediaType; 1003 qdmOutputTrayID; 1004 qdmPrnMethod; "
    "253 qdmFuncSelectScale/qdmScaleType; 1006 qdmScaleV; 1007 qdmScaleH; 1008 qdmScaleH; "
    "1009 qdmFuncSelectCover/-; 1010 qdmCoverInputTray; 1011 qdmCoverType; 1145 qdmCoverMediaType; "
    "1015 qdmFuncSelectMark/-; 1016 qdmMPInputTray; 1017 qdmMarkPaperType; 1145 qdmMPInputMediaType; "
    "1126 qdmFuncSelectBack/-; 1127 qdmBackCoverInputTray; 1128 qdmBackCoverType; "
    "1145 qdmBackCoverMediaType; 1129 qdmFuncSelectChapter/-; 1145 qdmChapterMediaType; "
    "254 qdmFuncSelectNup/-; 1201 qdmNUPPOSTKind; 1201 wdmNUPType; 1020 qdmNUPLine/-; "
    "255 qdmFuncSelectDuplex/wdmDuplexType; 256 qdmFuncSelectWaterMark/-; 1021 qdmWmID; 1022 wdmWmChar; "
    "1023 wdmWmFontName; 1024 wdmWmFontStyle; 1025 wdmWmEffect; 1026 wdmWmColor; 1027 wdmWmDensity; "
    "1028 wdmWmFontPoint; 1029 wdmWmAngle; 1030 wdmWmPosi; 1031 wdmWmPosiTile/-; 1032 wdmWmOpaque/-; "
    "1033 wdmWmPage/-; 13075 wdmWMFuncSelectOrder/-; 1021 qdmWmID; 1030 wdmWmPosi; 1034 wdmWmFontScale; "
    "1031 wdmWmPosiTile/-; 1032 wdmWmOpaque/-; 1033 wdmWmPage/-; 13076 wdmWMFuncSelectOrder/-; "
    "1035 qdmWmID; 1036 wdmWmOpaque/-; 1033 wdmWmPage/-; 258 qdmFuncSelectMargin/-; 1037 -; "
    "1038 qdmHFFontName; 1039 qdmHFFontPoint; 1040 qdmHFFuncSelectDate/-; 1043 qdmHFDatePosi; "
    "1044 qdmHFDateForm; 1041 qdmHFFuncSelectPage/-; 1043 qdmHFPagePosi; 1044 qdmHFPageForm; "
    "1042 qdmHFFuncSelectString/-; 1043 qdmHFStrPosi; 1044 qdmHFStrForm; 1045 -; 1046 qdmShiftDir; "
    "1047 qdmShiftMarginX; 1048 qdmShiftMarginX; 1049 qdmShiftMarginY; 1050 qdmShiftMarginY; 1051 -; "
    "1052 qdmMarginOdd; 1053 qdmMarginEven; 13077 qdmHFFuncSelectOrder/-; "
    "13163 qdmFuncSelectCopyProtect/-; 13164 qdmCopyProtectDensity; "
    "13167 qdmCopyProtectFuncSelectMaskPattern/wdmCopyProtectTileMask; "
    "13166 qdmCopyProtectFuncSelectSwitchPattern/-; 13179 qdmCopyProtectFuncSelectCopyGuard/-; "
    "13168 qdmCopyProtectChar; 13169 qdmCopyProtectFontName; 13170 qdmCopyProtectFontStyle; "
    "13173 qdmCopyProtectPosi; 13171 qdmCopyProtectFontPoint; 13172 qdmCopyProtectAngle; "
    "13178 qdmCopyProtectLinePitch; 13176 qdmCopyProtectFuncSelectRepeat/-; "
    "13177 qdmCopyProtectFuncSelectReverse/-; 13174 qdmCopyProtectFuncSelectOutline/-; "
    "13175 qdmCopyProtectFuncSelectWhiteBackground/-; 257 qdmFuncSelectSort/-; "
    "259 qdmFuncSelectStaple/wdmStapleType; 260 qdmFuncSelectPunch/wdmPunchType; "
    "1054 qdmExtOutputDirection/-; 1055 qdmExtOutputOrderly/-; 1056 qdmExtOutputWhitePaper/-; "
    "13040 qdmExtOutput2WhitePaperSuppress/-; 1057 qdmExtOutputEMFSpool/-";

// The last 26 entries, from label 240 on, repeat kStatusList in the same order, so a change there
// may be needed here too. It shares much with kMaintenanceList but does not contain all of it:
// 1026 wdmWmColor and 1145 qdmChapterMediaType, for example, are absent.
const char kLimitationList[] =
    "1001 dmDefaultSource; 1002 qdmMediaType; 1003 qdmOutputTrayID; 13377 dmOrientation; "
    "13378 dmPaperSize; 13379 -; 13380 qdmPaperFreeSizeTray; 13381 qdmPaperFreeSizeOrient; "
    "13382 qdmOutPaperSize; 13383 -; 13384 qdmPrintFreeSizeTray; 13385 qdmPrintFreeSizeOrient; "
    "13617 dmCopies; 1004 qdmPrnMethod; 13400 qdmMergeFileName; 13386 qdmUserID; 13387 qdmUserID; "
    "13391 qdmOwnerName; 13388 qdmUserID; 13393 qdmDocumentName; 13389 qdmUserID; 13394 qdmDocumentName; "
    "13401 qdmSharedPrnData/-; 13390 qdmUserID; 13395 qdmDocumentName; 13402 qdmSharedPrnData/-; "
    "253 qdmFuncSelectScale/qdmScaleType; 13403 qdmScaleH; 13404 qdmScaleCentering/-; "
    "1009 qdmFuncSelectCover/-; 1010 qdmCoverInputTray; 1011 qdmCoverType; 1145 qdmCoverMediaType; "
    "1015 qdmFuncSelectMark/-; 1016 qdmMPInputTray; 1017 qdmMarkPaperType; 1145 qdmMPInputMediaType; "
    "1126 qdmFuncSelectBack/-; 1127 qdmBackCoverInputTray; 1128 qdmBackCoverType; "
    "1145 qdmBackCoverMediaType; 1129 qdmFuncSelectChapter/-; 254 qdmFuncSelectNup/-; "
    "1201 qdmNUPPOSTKind; 1201 wdmNUPType; 1020 qdmNUPLine/-; 255 qdmFuncSelectDuplex/wdmDuplexType; "
    "256 qdmFuncSelectWaterMark/-; 1021 qdmWmID; 1022 wdmWmChar; 1023 wdmWmFontName; "
    "1024 wdmWmFontStyle; 1025 wdmWmEffect; 1027 wdmWmDensity; 1028 wdmWmFontPoint; 1029 wdmWmAngle; "
    "1030 wdmWmPosi; 1031 wdmWmPosiTile/-; 1032 wdmWmOpaque/-; 1033 wdmWmPage/-; "
    "13405 wdmWMFuncSelectOrder/-; 1021 qdmWmID; 13406 wdmWmImage; 1030 wdmWmPosi; 1034 wdmWmFontScale; "
    "1031 wdmWmPosiTile/-; 1032 wdmWmOpaque/-; 1033 wdmWmPage/-; 1035 qdmWmID; 1036 wdmWmOpaque/-; "
    "1033 wdmWmPage/-; 258 qdmFuncSelectMargin/-; 1037 -; 1038 qdmHFFontName; 1039 qdmHFFontPoint; "
    "1040 qdmHFFuncSelectDate/-; 1043 qdmHFDatePosi; 1044 qdmHFDateForm; 1041 qdmHFFuncSelectPage/-; "
    "1043 qdmHFPagePosi; 1044 qdmHFPageForm; 1042 qdmHFFuncSelectString/-; 1043 qdmHFStrPosi; "
    "1044 qdmHFStrForm; 1045 -; 1046 qdmShiftDir; 1047 qdmShiftMarginX; 1048 qdmShiftMarginX; "
    "1049 qdmShiftMarginY; 1050 qdmShiftMarginY; 1051 -; 1052 qdmMarginOdd; 1053 qdmMarginEven; "
    "13405 qdmHFFuncSelectOrder/-; 13163 qdmFuncSelectCopyProtect/-; 13164 qdmCopyProtectDensity; "
    "13167 qdmCopyProtectFuncSelectMaskPattern/wdmCopyProtectTileMask; "
    "13166 qdmCopyProtectFuncSelectSwitchPattern/-; 13179 qdmCopyProtectFuncSelectCopyGuard/-; "
    "13168 qdmCopyProtectChar; 13169 qdmCopyProtectFontName; 13170 qdmCopyProtectFontStyle; "
    "13173 qdmCopyProtectPosi; 13171 qdmCopyProtectFontPoint; 13172 qdmCopyProtectAngle; "
    "13178 qdmCopyProtectLinePitch; 13176 qdmCopyProtectFuncSelectRepeat/-; "
    "13177 qdmCopyProtectFuncSelectReverse/-; 13174 qdmCopyProtectFuncSelectOutline/-; "
    "13175 qdmCopyProtectFuncSelectWhiteBackground/-; 257 qdmFuncSelectSort/-; "
    "259 qdmFuncSelectStaple/wdmStapleType; 260 qdmFuncSelectPunch/wdmPunchType; "
    "1054 qdmExtOutputDirection/-; 1055 qdmExtOutputOrderly/-; 1056 qdmExtOutputWhitePaper/-; "
    "13040 qdmExtOutput2WhitePaperSuppress/-; 1057 qdmExtOutputEMFSpool/-; 1202 -; "
    "13410 qdmUIModeChange; 13411 qdmUserID; 13414 qdmRotationMode; 13415 qdmExtOutputPaperRotation/-; "
    "13416 qdmNupLayout; 13417 qdmBookLayout; 13418 qdmLoadShare; 13419 -; 13420 qdmActionMarge/-; "
    "13421 qdmActionProof/-; 13422 qdmActionSecurity/-; 13423 qdmActionStored/-; "
    "13424 qdmActionOverlay/-; 13425 qdmActionPause/-; 13426 qdmActionSave/-; "
    "13427 qdmActionPrintAndSave/-; 13428 qdmSortType; "
    "13439 qdmExtOutput2OrientationManualTray/qdmOrientationManualTray; 13441 qdmExtPrintArea; "
    "13619 qdmExtOutput2NearStandard/-; 13442 -; 13443 qdmPrinterMemory; "
    "13449 qdmFunc2SelectJobComplete/-; 13450 qdmFunc2SelectJobErr/-; 13455 qdmPreviewPrint/-; "
    "13458 qdmPrnFuncTakeOver/-; 13571 qdmPrnFuncReduceFont/-; 1202 -; 13459 qdmPrintMacro; "
    "13460 qdmBalanceMacro; 13461 wdmUserSetName; 240 qdmDstResolutionBoth; 388 qdmSmoothing; "
    "241 qdmResBorder; 1101 qdmCharBlack/-; 1105 qdmImagePrint/-; 1106 qdmColorProcess/-; "
    "1149 qdmFuncSelectTonerSave/qdmTonerSave; 13041 qdmQualityFuncTextBitmap/-; 1202 -; 1112 -; "
    "244 qdmDitherType; 1114 qdmBrightness; 1115 qdmContrast; 1121 -; 1122 -; 244 wdmDitherTypeText; "
    "1114 wdmBrightnessText; 1115 wdmContrastText; 1123 -; 244 wdmDitherTypeLine; "
    "1114 wdmBrightnessLine; 1115 wdmContrastLine; 1124 -; 244 wdmDitherTypeImage; "
    "1114 wdmBrightnessImage; 1115 wdmContrastImage";

// Six of the ten entries have no control, and the other four have a value only. Label 1202 comes
// twice in a row, and both count as entries.
const char kVersionList[] =
    "13331 -; 13332 wdmDriverVersion; 1202 -; 13001 -; 13002 -; 1202 -; 1202 -; 13333 qdmSystemVersion; "
    "13334 qdmEmulationVersion; 13335 qdmUserCode";

TEST(StatusListsTest, PageDataListsAreTheSummariesEntryByEntry) {
  const struct {
    uint16_t page, control;
    // Number of entries written out by hand, kept apart from the text so that an entry lost or
    // split while editing a list is noticed before the page data is looked at.
    size_t count;
    const char *list;
  } lists[] = {
      {1020, 2248, 26, kStatusList},
      {1007, 2148, 99, kMaintenanceList},
      {4032, 3164, 176, kLimitationList},
      {4027, 3086, 10, kVersionList},
  };
  for (const auto &l : lists) {
    // Adds page and control id to each failure below, since the same checks run for all four
    // summaries.
    SCOPED_TRACE(std::to_string(l.page) + " " + std::to_string(l.control));
    const std::vector<Entry> expected = Parse(l.list);
    ASSERT_EQ(expected.size(), l.count);
    const std::vector<Entry> actual = PageList(l.page, l.control);
    // Equal sizes are required before the loop, which indexes both vectors by the same i. Within
    // the loop a mismatch does not stop the test, so all differing entries of a summary are
    // reported in one run.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "entry " << i;
  }
}

}  // namespace
