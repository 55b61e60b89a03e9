// Colour-matching selections: re-validation against the quality set in use
// when entries disappear, and the snapshot that a cancelled nested sheet
// puts back.
#include <gtest/gtest.h>

#include <string>

#include "cmm_fixture.h"
#include "model/cmm_profiles.h"
#include "model/hook_modules.h"
#include "plat/files.h"
#include "settings/hook_dispatch.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

using namespace cmmtest;

constexpr WORD kDefaultSource = 13;

class CmmSelectionsTest : public CmmTest {
 protected:
  void SetUp() override {
    CmmTest::SetUp();
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context), 0u);
    CreateDirectoryW(folder, nullptr);
    qualityFile = std::u16string(folder) + u"\\q0.rsd";
    Write(GetIniSectionName(context), u"QualityCount", u"1");
    Write(GetIniSectionName(context), u"QualityList0", qualityFile.c_str());
  }
  // Quality set 0 as its companion file would give the four items.
  void WriteQualityCompanion(DWORD mode, DWORD text, DWORD line, DWORD image) {
    // The companion file carries the colour-matching items with the set.
    for (WORD id : {kMode, kText, kLine, kImage}) ItemFindDescriptor(context, id)->flags |= kClassQuality;
    Set(kMode, mode);
    Set(kText, text);
    Set(kLine, line);
    Set(kImage, image);
    WCHAR work[260], companion[260];
    ASSERT_TRUE(RstWorkCopyPath(work, qualityFile.c_str(), 260, context));
    ASSERT_TRUE(PathWithQualityExtension(companion, work, context));
    // The companion is read from the language-code section: it is written there.
    ASSERT_EQ(RstSaveSettingsFile(context->printer, companion, LIST_CLASS_QUALITY_COMPANION | RST_LANGUAGE_SECTION,
                                  context),
              1);
  }
  void UseQualitySet(DWORD use) {
    Set(kUseUserMacro, use);
    ItemSetByOptionId(context, kUserPrintMacro, 135);
  }
  std::u16string qualityFile;
};

TEST_F(CmmSelectionsTest, SelectionsOfMissingEntriesTakeTheQualitySetsValues) {
  ThreeEntries();
  WriteQualityCompanion(5, 6, 7, 8);
  Set(kMode, 203);   // beyond the three entries
  Set(kText, 202);   // an existing entry
  Set(kLine, 1);     // not a profile
  Set(kImage, 250);
  Set(kDefaultSource, 4);

  UseQualitySet(0);  // no set in use: nothing to learn from
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  EXPECT_EQ(Get(kMode), 203u);

  UseQualitySet(1);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  EXPECT_EQ(Get(kMode), 5u);
  EXPECT_EQ(Get(kText), 202u);
  EXPECT_EQ(Get(kLine), 1u);
  EXPECT_EQ(Get(kImage), 8u);
  // The trial load of the set left every other setting as it was.
  EXPECT_EQ(Get(kDefaultSource), 4u);
  EXPECT_EQ(ItemGetOptionId(context, kUserPrintMacro), 135u);
}

TEST_F(CmmSelectionsTest, DeletingAnEntryRevalidatesAtOnce) {
  InstallDialogs();
  ThreeEntries();
  WriteQualityCompanion(9, 9, 9, 9);
  UseQualitySet(1);
  Set(kMode, 201);   // the selection being deleted
  Set(kImage, 202);  // the last entry: gone after the deletion
  Set(kText, 200);
  HookBroadcastCommand(context, 112);
  EXPECT_EQ(CmmGetCount(context), 2);
  EXPECT_EQ(Get(kMode), 201u);  // entry 1 still exists (it is the old entry 2)
  EXPECT_EQ(Get(kImage), 9u);
  EXPECT_EQ(Get(kText), 200u);
}

TEST_F(CmmSelectionsTest, CancelledNestedSheetPutsTheRecordedSelectionsBack) {
  InstallDialogs();
  ThreeEntries();
  Set(kAdjustMode, 0);
  Set(kMode, 201);
  CmmSaveSnapshot(context);
  Set(kAdjustMode, 1);
  Set(kAdjustObject, 2);
  Set(kImage, 202);
  CmmSaveSnapshot(context);
  Set(kAdjustObject, 7);  // no object kind: nothing recorded
  CmmSaveSnapshot(context);
  EXPECT_EQ(context->work->cmmSnapshot.held, 0x09);

  Set(kMode, 1);
  Set(kImage, 2);
  Set(kText, 3);
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_CANCEL, &rows[1]);  // not a nested sheet
  EXPECT_EQ(Get(kMode), 1u);
  EXPECT_EQ(context->work->cmmSnapshot.held, 0x09);

  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_CANCEL, &rows[0]);
  EXPECT_EQ(Get(kMode), 201u);
  EXPECT_EQ(Get(kImage), 202u);
  EXPECT_EQ(Get(kText), 3u);
  EXPECT_EQ(context->work->cmmSnapshot.held, 0);  // cleared through event 35

  // OK forgets the record without putting anything back.
  CmmSaveSnapshot(context);  // qdmAdjustObject 7: nothing
  Set(kAdjustObject, 0);
  CmmSaveSnapshot(context);
  Set(kText, 4);
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_OK, &rows[1]);
  EXPECT_EQ(context->work->cmmSnapshot.held, 0x02);
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_OK, &rows[0]);
  EXPECT_EQ(context->work->cmmSnapshot.held, 0);
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_CANCEL, &rows[0]);
  EXPECT_EQ(Get(kText), 4u);
}

TEST_F(CmmSelectionsTest, RestoringSavesTheQualitySetInUse) {
  InstallDialogs();
  ThreeEntries();
  UseQualitySet(1);
  ASSERT_FALSE(FileExists(qualityFile.c_str()));
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_CANCEL, &rows[0]);
  EXPECT_TRUE(FileExists(qualityFile.c_str()));
}

}  // namespace
