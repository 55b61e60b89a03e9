// A context of the printer-interface library (its own record made before
// the load) is served from the kept load of the last one like any other:
// the same settings, copies and record as a full load, and a full load as
// soon as another process changed what the load read, the batch-install
// mark included.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

using Bytes = std::vector<BYTE>;

constexpr char16_t kPrinter[] = u"Kept Ui Printer";
constexpr WORD kDataItem = 10175;  // Tray1Paper, a printer-data value

struct Facts {
  Bytes settings, copies, record;
  DWORD value = 0;
  bool operator==(const Facts &) const = default;
};

void Append(Bytes &to, const void *from, size_t n) {
  const auto *p = static_cast<const BYTE *>(from);
  to.insert(to.end(), p, p + n);
}

class UiContextSnapshotTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(kPrinter);
    ASSERT_NE(printer_, nullptr);
    WCHAR system[260] = {};
    ASSERT_GT(GetSystemDirectoryW(system, 260), 0u);
    batchIni_ = std::u16string(system) + u"\\VORN.ini";
    ContextSnapshotForgetAll();
  }
  void TearDown() override {
    ContextSnapshotForgetAll();
    PrinterTest::TearDown();
  }
  // Facts of a document-properties context opened now, and whether it was
  // served from a kept load.
  bool Open(Facts &f) {
    const DWORD hits = ContextSnapshotHits();
    DriverContext *c = UiContextOpenMatch(printer_, printer_, nullptr, UI_KIND_DOCPROPS, 0);
    EXPECT_NE(c, nullptr);
    f = Facts{};
    if (c) {
      const WorkArea *w = c->work;
      Append(f.settings, c->settings, w->settingsBytes);
      Append(f.copies, w->baseCopy, w->settingsBytes);
      Append(f.copies, w->lockedCopy, w->settingsBytes);
      for (BYTE *h : w->history) Append(f.copies, h, w->settingsBytes);
      Append(f.record, w->ui, GlobalSize(w->ui));
      f.value = DWORD(ItemGetValue(c, kDataItem));
      UiContextClose(c, UI_RELEASE_NOW);
    }
    return ContextSnapshotHits() != hits;
  }
  Facts Full() {
    ContextSnapshotForgetAll();
    Facts f;
    EXPECT_FALSE(Open(f));
    return f;
  }
  // The platform vouches for a file only once it has not changed for a
  // while; the open after the pause leaves the load the next one may take.
  void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Facts f;
    Open(f);
  }
  HANDLE printer_ = nullptr;
  std::u16string batchIni_;
};

TEST_F(UiContextSnapshotTest, AKeptLoadGivesWhatAFullLoadGivesAndAChangeIsSeen) {
  Facts first;
  Open(first);  // writes what a new printer lacks: that load is not kept
  Settle();
  Facts kept;
  ASSERT_TRUE(Open(kept));
  EXPECT_TRUE(kept == Full());
  EXPECT_FALSE(kept.record.empty());

  // Printer data set by another process.
  Settle();
  ASSERT_TRUE(Open(kept));
  ASSERT_EQ(RunInChild([] {
              HANDLE h = nullptr;
              std::u16string n = kPrinter;
              if (!OpenPrinterW(n.data(), &h, nullptr)) return 1;
              BYTE value[2] = {5, 0};
              int rc = int(SetPrinterDataW(h, const_cast<LPWSTR>(u"Tray1Paper"), REG_BINARY, value, 2));
              ClosePrinter(h);
              return rc;
            }),
            0);
  Facts after;
  EXPECT_FALSE(Open(after));
  EXPECT_EQ(after.value, 5u);
  EXPECT_TRUE(after == Full());

  // The batch-install mark set by another process: the step runs again.
  Settle();
  ASSERT_TRUE(Open(kept));
  const std::u16string ini = batchIni_;
  ASSERT_EQ(RunInChild([&] { return WritePrivateProfileStringW(kPrinter, u"DrvInstSet", u"1", ini.c_str()) ? 0 : 1; }),
            0);
  EXPECT_FALSE(Open(after));
  // The step ran: it clears the mark when it is done.
  EXPECT_EQ(GetPrivateProfileIntW(kPrinter, u"DrvInstSet", 7, ini.c_str()), 0u);
}

}  // namespace
}  // namespace vorntest
