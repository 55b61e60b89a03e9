// User paper sizes read from the saved free-size slots of a printer.
#include <gtest/gtest.h>

#include "model_context_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "model/paper_geometry.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kOrientation = 7, kLanguageId = 169, kFreeWidth = 936, kFreeLength = 937;

class PaperGeometrySlotTest : public vorntest::ModelContextTest {
 protected:
  void PrepareMachine() override {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));  // the settings directory
  }
  void SetUp() override {
    ModelContextTest::SetUp();
    if (HasFatalFailure()) return;
    Set(kLanguageId, 1);  // "us"
    // Slot 3 (paper code 387): 4 x 6 inch.
    Set(kFreeWidth, 4800);
    Set(kFreeLength, 7200);
    ASSERT_EQ(FreeSizeSave(context, 3), 1);
    Set(kFreeWidth, 1);
    Set(kFreeLength, 1);
  }
  void Set(WORD id, DWORD value) { ItemSetValue(context, id, value); }
  DEVMODEW *Devmode() { return reinterpret_cast<DEVMODEW *>(context->settings); }
};

TEST_F(PaperGeometrySlotTest, SavedSlotInTenthMillimetres) {
  Set(kOrientation, 2);  // no orientation rule for a slot as stored
  PaperSize size{};
  EXPECT_EQ(FreeSizeDimsFromSlot(context, &size, 387), 1);
  EXPECT_EQ(size.width, 1016);
  EXPECT_EQ(size.length, 1524);
  size = {};
  EXPECT_EQ(FreeSizeDimsRaw(context, &size, 387), 1);
  EXPECT_EQ(size.width, 1016);
  EXPECT_EQ(size.length, 1524);
}

TEST_F(PaperGeometrySlotTest, DevmodeFreeSizeTurnedForLandscape) {
  DEVMODEW *dm = Devmode();
  dm->dmFields |= DM_PAPERSIZE;
  dm->dmPaperSize = 387;
  dm->dmPaperWidth = 1;
  dm->dmPaperLength = 1;
  Set(kOrientation, 2);
  PaperSize size{};
  EXPECT_EQ(FreeSizeDimsForDevmode(context, &size, 387), 1);
  EXPECT_EQ(size.width, 1524);
  EXPECT_EQ(size.length, 1016);
  // The output paper takes the slot as stored.
  Set(46, 387);
  ASSERT_EQ(MdOutputPaperSize(context, &size), 1);
  EXPECT_EQ(size.width, 1016);
  EXPECT_EQ(size.length, 1524);
}

}  // namespace
