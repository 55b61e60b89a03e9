// The item defaults kept beside a model image write exactly what working
// each item out again writes: the settings bytes, the rows' change marks and
// the context's own state, whatever state the context was in (a lock that
// keeps an item, a row whose value map is not the one the table was made
// from), and never before a model has been asked for its defaults twice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/item_descriptor.h"
#include "model/model_image_cache.h"
#include "printer_fixture.h"
#include "settings/context_cache.h"
#include "settings/context_snapshot.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_defaults_table.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/work_area.h"

namespace {

using Bytes = std::vector<BYTE>;

// What a defaults pass leaves in a context.
struct Outcome {
  Bytes settings;
  std::vector<uint64_t> flags;
  ContextPlainState plain;
  bool operator==(const Outcome &) const = default;
};

class ItemDefaultsTableTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // As a new process: no model listed, nothing kept.
    ContextCachePurge(TRUE);
    ContextSnapshotForgetAll();
    MdImageCacheFreeAll();
    printer_ = InstallPrinter(u"Defaults table printer");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    ContextCachePurge(TRUE);
    PrinterTest::TearDown();
  }
  DriverContext *Create() { return ContextCreateEx(printer_, printer_, nullptr, 0, 0, 0, nullptr); }
  HANDLE printer_ = nullptr;
};

// What the context starts each pass from: its settings (the private header
// with its area offsets included) and the rows' flags.
struct Start {
  Bytes settings;
  std::vector<uint64_t> flags;
};
std::vector<uint64_t> FlagsOf(const DriverContext *c) {
  std::vector<uint64_t> flags;
  for (int i = 0; i < c->items->count; ++i) flags.push_back(c->items->rows[i].flags);
  return flags;
}

// Puts the context in the case's state, runs the defaults and returns what
// they left.
Outcome DefaultsPass(DriverContext *c, const Start &start, const std::vector<std::pair<WORD, ULONG_PTR>> &state,
                     bool keptTable) {
  std::memcpy(c->settings, start.settings.data(), start.settings.size());
  for (int i = 0; i < c->items->count; ++i) c->items->rows[i].flags = start.flags[size_t(i)];
  for (const auto &[id, value] : state) ItemSetValue(c, id, value);
  DmSetItemDefaultsWith(c, keptTable);
  Outcome o;
  const auto *s = c->settings;
  o.settings.assign(s, s + ContextSettingsBytes(c));
  o.flags = FlagsOf(c);
  ContextPlainStateOf(c, o.plain);
  return o;
}

TEST_F(ItemDefaultsTableTest, TheKeptTableWritesWhatEachItemWorkedOutAgainWrites) {
  DriverContext *c = Create();  // the model's first defaults: the plain way
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(MdImageDefaultsTable(c->image), nullptr);
  const Start start{Bytes(c->settings, c->settings + ContextSettingsBytes(c)), FlagsOf(c)};
  ItemRuntimeDescriptor *orientation = ItemFindDescriptor(c, dmi::Orientation);
  ItemRuntimeDescriptor *nup = ItemFindDescriptor(c, kItemNUPType);
  ASSERT_TRUE(orientation && orientation->extension && nup && nup->extension);
  const ValueMapEntry *orientationMap = orientation->extension->valueMap;
  const Outcome usual = DefaultsPass(c, start, {}, false);
  // Each lock keeps its item at what it holds: a value other than the
  // model's default. (The resolution lock's bit comes after its item in
  // the rows and is written first, so a defaults pass never sees it.)
  auto locked = [&](WORD lockBit, WORD item) {
    return std::vector<std::pair<WORD, ULONG_PTR>>{{lockBit, 1}, {item, ItemGetValue(c, item) ^ 1}};
  };
  struct Case {
    const char *name;
    std::vector<std::pair<WORD, ULONG_PTR>> state;
    bool otherMap;  // the orientation row shows another row's value map
    bool differs;   // the plain way writes other bytes than with no state
  };
  const Case cases[] = {
      {"nothing set", {}, false, false},
      {"tray lock", locked(10419, dmi::DefaultSource), false, true},
      {"media lock", locked(10420, dmi::QdmMediaType), false, true},
      {"page-layout kind lock", locked(10421, dmi::NUPPOSTKind), false, true},
      {"duplex lock", locked(10423, dmi::FuncSelectDuplex), false, true},
      {"print type lock", locked(10424, dmi::LockPrnMethod), false, true},
      {"colour lock", locked(10426, dmi::Color), false, true},
      {"header and footer lock", locked(10427, dmi::FuncSelectMargin), false, true},
      {"landscape", {{dmi::Orientation, 2}}, false, false},
      {"a row with another value map", {}, true, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    orientation->extension->valueMap = k.otherMap ? nup->extension->valueMap : orientationMap;
    const Outcome plain = DefaultsPass(c, start, k.state, false);
    const Outcome built = DefaultsPass(c, start, k.state, true);  // asked again: worked out and kept
    ASSERT_NE(MdImageDefaultsTable(c->image), nullptr);
    const Outcome kept = DefaultsPass(c, start, k.state, true);
    EXPECT_TRUE(built == plain);
    EXPECT_TRUE(kept == plain);
    // The case shows something the table must not decide.
    if (k.differs) {
      EXPECT_NE(plain.settings, usual.settings);
    }
  }
  orientation->extension->valueMap = orientationMap;
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

TEST_F(ItemDefaultsTableTest, ContextsOfAModelWhoseTableIsKeptHoldWhatTheFirstHeld) {
  // Each creation runs the defaults (no kept load): the first the plain way,
  // the second works the table out, the third takes it.
  std::vector<Bytes> settings;
  for (int i = 0; i < 3; ++i) {
    ContextSnapshotForgetAll();
    DriverContext *c = Create();
    ASSERT_NE(c, nullptr);
    settings.emplace_back(c->settings, c->settings + ContextSettingsBytes(c));
    EXPECT_EQ(MdImageDefaultsTable(c->image) != nullptr, i > 0) << "creation " << i;
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  EXPECT_TRUE(settings[1] == settings[0]);
  EXPECT_TRUE(settings[2] == settings[0]);
}

}  // namespace
