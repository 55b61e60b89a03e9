// The document entry points without a dialog: sizes answered before
// anything is opened, the no-dialog request with its output devmode, the
// merge of an application's devmode, and the route from the application
// side through the configuration file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "export_fixture.h"
#include "plat/modules.h"
#include "plat/propsheet.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/sheet_state.h"

namespace vorntest {
namespace {

class ExportsTest : public ExportTest {
 protected:
  LONG NoDialog(DEVMODEW *out, DEVMODEW *in, DWORD mode) {
    DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_, name_.data(), in, out, 0, mode};
    const LONG result = UiDocumentPropertySheets(nullptr, reinterpret_cast<LONG_PTR>(&header));
    if (result != -1) {
      EXPECT_EQ(header.cbOut, DmTotalSize());
    }
    return result;
  }
};

TEST_F(ExportsTest, SizesAreAnsweredWithoutOpeningAnything) {
  std::vector<BYTE> out(DmTotalSize(), 0);
  EXPECT_EQ(UiDocumentProperties(nullptr, printer_, name_.data(), nullptr, nullptr, 2), 1236);
  EXPECT_EQ(UiDocumentProperties(nullptr, printer_, name_.data(), Dm(out), nullptr, 0), 1236);
  EXPECT_EQ(UiAdvancedDocumentProperties(nullptr, printer_, name_.data(), nullptr, nullptr), 1236);
  EXPECT_EQ(NoDialog(nullptr, nullptr, 0), 1236);
  EXPECT_EQ(NoDialog(nullptr, nullptr, 2), 1236);
  EXPECT_TRUE(plat::SpoolerOpenRequests().empty());
  EXPECT_EQ(UiDocumentPropertySheets(nullptr, 0), -1);
}

TEST_F(ExportsTest, ANoDialogCopyWritesTheContextsDevmodeWithItsCapabilities) {
  std::vector<BYTE> out(DmTotalSize() + 8, 0xCD);
  EXPECT_EQ(NoDialog(Dm(out), nullptr, DOCPROP_COPY), 1);
  EXPECT_TRUE(DmIsOwnDevmode(out.data(), DmTotalSize()));
  EXPECT_EQ(out[DmTotalSize()], 0xCD);
  EXPECT_EQ(out[317 + 3], 3);  // the capability record
  EXPECT_EQ(out[317 + 17], 1);
  EXPECT_EQ(out[286], 0);  // no request handed out
  EXPECT_FALSE(SpoolerSetupActive());
  // A refused install check fails the request.
  RefuseUpgradeCheck();
  EXPECT_EQ(NoDialog(Dm(out), nullptr, DOCPROP_COPY), -1);
}

TEST_F(ExportsTest, AnApplicationsDevmodeIsMergedAndItsRequestCarriedOut) {
  std::vector<BYTE> in = DefaultDevmode();
  Dm(in)->dmCopies = 4;
  Dm(in)->dmFields |= DM_COPIES;
  in[285] = 0;                 // apply the request codes
  in[286] = 1;                 // valid
  in[285 + 7] = 3;             // 1200 dpi
  std::vector<BYTE> out(DmTotalSize(), 0);
  EXPECT_EQ(NoDialog(Dm(out), Dm(in), DOCPROP_COPY | DOCPROP_INPUT), 1);
  EXPECT_EQ(Dm(out)->dmCopies, 4);
  EXPECT_EQ(out[286], 0);
  // Without the input bit the caller's devmode is not read.
  std::vector<BYTE> ignored = DefaultDevmode();
  Dm(ignored)->dmCopies = 9;
  EXPECT_EQ(NoDialog(Dm(out), Dm(ignored), DOCPROP_COPY), 1);
  EXPECT_NE(Dm(out)->dmCopies, 9);
}

class IncomingMergeTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    context_ = Open();
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    ContextRelease(context_);
    ExportTest::TearDown();
  }
  DEVMODEW *Own() { return reinterpret_cast<DEVMODEW *>(context_->settings); }
  DriverContext *context_ = nullptr;
};

TEST_F(IncomingMergeTest, AForeignDevmodeGivesItsPublicFieldsOnly) {
  ItemSetValue(context_, 402, 5);
  std::vector<BYTE> in = DefaultDevmode();
  std::memcpy(in.data() + 220, "XXXX", 4);
  in[220 + 300] = 0x77;
  Dm(in)->dmCopies = 3;
  Dm(in)->dmFields |= DM_COPIES;
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO), 1);
  EXPECT_EQ(Own()->dmCopies, 3);
  EXPECT_EQ(ItemGetValue(context_, 402), 5u);
  EXPECT_TRUE(DmIsOwnDevmode(context_->settings, DmTotalSize()));
}

TEST_F(IncomingMergeTest, AnOlderMinorVersionIsUpgradedBeforeItsPrivatePartIsTaken) {
  std::vector<BYTE> in = DefaultDevmode();
  uint32_t older = 325;
  std::memcpy(in.data() + 357, &older, 4);
  ItemSetValue(context_, 402, 5);
  std::vector<BYTE> own(context_->settings, context_->settings + DmTotalSize());
  // The caller's private part carries another gamma value.
  std::memcpy(context_->settings, in.data(), 220);
  ItemSetValue(context_, 402, 7);
  std::memcpy(in.data() + 220 + 200, context_->settings + 220 + 200, 1016 - 200);
  std::memcpy(in.data() + 357, &older, 4);
  std::memcpy(context_->settings, own.data(), DmTotalSize());
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO | MERGE_NO_LOAD), 1);
  uint32_t stamped = 0;
  std::memcpy(&stamped, context_->settings + 357, 4);
  EXPECT_EQ(stamped, 330u);
}

TEST_F(IncomingMergeTest, MergeFlags) {
  std::vector<BYTE> in = DefaultDevmode();
  // Neither merge bit: nothing happens.
  context_->work->mergeFlags = 0x55;
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_PROMPT), 1);
  EXPECT_EQ(context_->work->mergeFlags, 0x55u);
  // The prompt bit sets the prompt item; 0x10000000 leaves it.
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO | MERGE_PROMPT), 1);
  EXPECT_EQ(ItemGetValue(context_, dmi::CtrlWorkPrompt), 1u);
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO | MERGE_NO_LOAD), 1);
  EXPECT_EQ(ItemGetValue(context_, dmi::CtrlWorkPrompt), 1u);
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO), 1);
  EXPECT_EQ(ItemGetValue(context_, dmi::CtrlWorkPrompt), 0u);
  // A request in the block forces the full refresh.
  in[286] = 1;
  EXPECT_EQ(DmApplyIncoming(context_, Dm(in), MERGE_DO), 1);
  EXPECT_TRUE(context_->work->mergeFlags & MERGE_FULL_REFRESH);
  // The image-form job resets the scaling.
  ItemSetValue(context_, dmi::ImageFormJob, 1);
  in[286] = 0;
  std::vector<BYTE> imageJob(context_->settings, context_->settings + DmTotalSize());
  EXPECT_EQ(DmApplyIncoming(context_, Dm(imageJob), MERGE_DO | MERGE_IMAGE_FORM), 1);
  EXPECT_EQ(ItemGetValue(context_, dmi::FuncSelectScale), 0u);
}

TEST_F(ExportsTest, DocumentPropertiesFromTheApplicationReachTheLibrary) {
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vornui.dll"));
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name_.data(), nullptr, nullptr, 0), 1236);
  std::vector<BYTE> out(DmTotalSize(), 0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name_.data(), Dm(out), nullptr, DM_COPY), 1);
  EXPECT_TRUE(DmIsOwnDevmode(out.data(), DmTotalSize()));
  EXPECT_EQ(out[317 + 12], 63);
  EXPECT_EQ(DeviceCapabilitiesW(name_.c_str(), nullptr, 9, nullptr, nullptr), 1016);
  EXPECT_GT(DeviceCapabilitiesW(name_.c_str(), nullptr, 2, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, 9, nullptr, nullptr), -1);
}

TEST_F(ExportsTest, SpoolerKeepsTheConfigurationLibraryUntilItsFileChanges) {
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vornui.dll"));
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name_.data(), nullptr, nullptr, 0), 1236);
  // Loaded once and kept for the calls that follow.
  HMODULE kept = GetModuleHandleW(u"vornui.dll");
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(GetProcAddress(kept, "DrvDocumentPropertySheets"), nullptr);
  EXPECT_GT(DeviceCapabilitiesW(name_.c_str(), nullptr, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetModuleHandleW(u"vornui.dll"), kept);

  // Another file takes the configuration file's place: the next call loads
  // it (the job-control plug-in has no document properties to answer).
  const std::string other = Root() + "/other-config";
  std::filesystem::create_directories(other);
  std::filesystem::copy_file(VORN_BUILD_DIR "/components/TVNJC64.DLL", other + "/vornui.dll");
  ASSERT_TRUE(plat::ModuleInstallComponent(other, "vornui.dll"));
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name_.data(), nullptr, nullptr, 0), -1);
  HMODULE replaced = GetModuleHandleW(u"vornui.dll");
  ASSERT_NE(replaced, nullptr);
  EXPECT_NE(GetProcAddress(replaced, "JCGetInterface"), nullptr);
  EXPECT_EQ(GetProcAddress(replaced, "DrvDocumentPropertySheets"), nullptr);

  // The machine's reload lets every kept file go.
  plat::MachineReload();
  EXPECT_EQ(GetModuleHandleW(u"vornui.dll"), nullptr);
}

}  // namespace
}  // namespace vorntest
