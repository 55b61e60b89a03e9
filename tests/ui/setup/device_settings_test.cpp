// Device settings in printer data: the font substitution tables with their
// exact values, the default table load, and items under their key names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "model/model_font_lists.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"
#include "setup_fixture.h"
#include "storage/item_persistence.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/device_settings.h"

namespace vorntest {
namespace {

// One 128-byte record: the TrueType name, then the device name.
std::string Record(const std::u16string &trueType, const std::u16string &device) {
  // The names are UTF-16, two bytes a character, and the rest of each 64-byte half stays zero.
  // "TT1" fills bytes 0 to 5 and its device name starts at byte 64. A name may have at most 31
  // characters if a terminator is to remain.
  std::string r(128, '\0');
  std::memcpy(r.data(), trueType.data(), trueType.size() * 2);
  std::memcpy(r.data() + 64, device.data(), device.size() * 2);
  return r;
}

// The expected content of one printer data value: the writer splits a record into "TTFontTable<n>"
// and "DevFontTable<n>", each holding a full 64-byte half with its zero padding.
std::string Half(const std::u16string &name) {
  std::string h(64, '\0');
  std::memcpy(h.data(), name.data(), name.size() * 2);
  return h;
}

std::string Table(int count) {
  std::string t;
  // The number is a single digit added to '0', so the count must not go above 9. Table(2) gives
  // TT1/Dev1 and TT2/Dev2.
  for (int i = 1; i <= count; ++i) t += Record(u"TT" + std::u16string(1, char16_t(u'0' + i)), u"Dev" + std::u16string(1, char16_t(u'0' + i)));
  return t;
}

class DeviceSettingsTest : public SetupTest {
 protected:
  // The raw two bytes of the count as they are stored. Comparing them as a string checks the size
  // as well, so a count written as four bytes would not match.
  std::string Count(WORD n) { return std::string(reinterpret_cast<const char *>(&n), 2); }
};

TEST_F(DeviceSettingsTest, AShorterLastTableReplacesALongerOne) {
  const std::string five = Table(5), three = Table(3);
  // The longer table goes in first, so that entries 4 and 5 exist and their absence after the
  // second call is the writer's doing.
  EXPECT_EQ(UiFontsWriteTableEntries(printer_, reinterpret_cast<const BYTE *>(five.data()), 5, 0), 1);
  EXPECT_EQ(Data(u"TTFontTable5"), Half(u"TT5"));
  EXPECT_EQ(UiFontsWriteTableEntries(printer_, reinterpret_cast<const BYTE *>(three.data()), 3, 0), 1);
  EXPECT_EQ(Data(u"LastFontTableNum"), Count(3));
  EXPECT_EQ(Data(u"TTFontTable1"), Half(u"TT1"));
  EXPECT_EQ(Data(u"DevFontTable3"), Half(u"Dev3"));
  for (const char16_t *gone : {u"TTFontTable4", u"DevFontTable4", u"TTFontTable5", u"DevFontTable5"})
    EXPECT_TRUE(Data(gone).empty()) << plat::WideToUtf8(gone);
  // The default set keeps its own names and deletes nothing.
  EXPECT_EQ(UiFontsWriteTableEntries(printer_, reinterpret_cast<const BYTE *>(three.data()), 0, FONTS_DEFAULT_SET),
            1);
  EXPECT_EQ(Data(u"DefFontTableNum"), Count(0));
  EXPECT_EQ(Data(u"TTFontTable1"), Half(u"TT1"));
  // Null records are refused even with a count of 0, unlike the call above, which passes a valid
  // pointer with the same count.
  EXPECT_EQ(UiFontsWriteTableEntries(printer_, nullptr, 0, 0), 0);
}

TEST_F(DeviceSettingsTest, TheLibrarysTableStoreGoesThroughThisWriter) {
  // The library's store reaches the UI's writer only while the variants are installed, and they
  // are removed again once the loop is done.
  UiVariantsInstall();
  const std::string five = Table(5), two = Table(2);
  for (const std::string *t : {&five, &two}) {
    auto *records = static_cast<BYTE *>(GlobalAlloc(GPTR, t->size()));
    std::memcpy(records, t->data(), t->size());
    // Item 10005 holds the number of the context's font list and item 10004 its record count. The
    // old list is freed through that number before the number is replaced, otherwise nothing would
    // refer to it any more.
    ContextFontListFree(context_, DWORD(ItemGetValue(context_, 10005)));
    ItemSetValue(context_, 10005, ContextFontListAdd(context_, records));
    // The count follows from the record size: 640 bytes give 5 records, 256 bytes give 2.
    ItemSetValue(context_, 10004, t->size() / 128);
    EXPECT_EQ(FontsStoreTable(printer_, context_, 0), 1);
  }
  UiVariantsRemove();
  EXPECT_EQ(Data(u"FontTableNum"), Count(2));
  EXPECT_EQ(Data(u"LastFontTableNum"), Count(2));
  EXPECT_TRUE(Data(u"TTFontTable3").empty());
}

TEST_F(DeviceSettingsTest, DefaultTableIsWrittenOnlyWhenItsCountIsAbsent) {
  DWORD modelCount = 0;
  void *model = MdFontTable(context_, &modelCount);
  // The model's table is needed only for its count and for whether there is one at all, as a model
  // may have none.
  GlobalFree(model);
  EXPECT_EQ(UiStoreDefaultFontTable(printer_, context_), 1);
  if (model) {
    EXPECT_EQ(Data(u"DefFontTableNum"), Count(WORD(modelCount)));
    EXPECT_FALSE(Data(u"TTFontDefTable1").empty());
  }
  // Present, even as 0: nothing more is written.
  const SHORT zero = 0;
  SetData(u"DefFontTableNum", REG_BINARY, &zero, 2);
  WString first = u"TTFontDefTable1";
  // The first entry is removed so that it would show up again if the call wrote the table despite
  // the count of 0.
  DeletePrinterDataW(printer_, first.data());
  EXPECT_EQ(UiStoreDefaultFontTable(printer_, context_), 1);
  EXPECT_EQ(Data(u"DefFontTableNum"), Count(0));
  EXPECT_TRUE(Data(u"TTFontDefTable1").empty());
}

TEST_F(DeviceSettingsTest, DefaultTableLoadTakesOnlyASaneCount) {
  const std::string two = Table(2);
  // These two stored records serve all the cases below, which change only the count.
  UiFontsWriteTableEntries(printer_, reinterpret_cast<const BYTE *>(two.data()), 2, FONTS_DEFAULT_SET);
  // The count is read as a signed 16-bit number: FF FF is -1 and 30 75 is 30000, and both fail. A
  // value of four bytes is treated like an absent one, which succeeds with no items. A count of 4
  // with only two records stored fails as a whole and does not load the two. The lengths are given
  // because the literals contain zero bytes.
  struct Case {
    const char *what;
    std::string count;  // bytes of "DefFontTableNum", empty: absent
    int result;
    ULONG_PTR items;
  } cases[] = {
      {"two records", std::string("\x02\x00", 2), 1, 2},
      {"absent", "", 1, 0},
      {"zero", std::string("\x00\x00", 2), 1, 0},
      {"negative", std::string("\xFF\xFF", 2), 0, 0},
      {"oversized", std::string("\x30\x75", 2), 0, 0},
      {"too long a value", std::string("\x02\x00\x00\x00", 4), 1, 0},
      {"more than stored", std::string("\x04\x00", 2), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WString name = u"DefFontTableNum";
    DeletePrinterDataW(printer_, name.data());
    if (!c.count.empty()) SetData(name, REG_BINARY, c.count.data(), DWORD(c.count.size()));
    EXPECT_EQ(UiFontsLoadDefaultTable(printer_, context_), c.result);
    // The first case leaves two items in the context, so the later ones also show that an empty or
    // failed load clears what was there.
    EXPECT_EQ(ItemGetValue(context_, 10004), c.items);
    const void *records = ContextFontListGet(context_, DWORD(ItemGetValue(context_, 10005)));
    EXPECT_EQ(records != nullptr, c.items != 0);
    if (records) {
      EXPECT_EQ(std::memcmp(records, two.data(), two.size()), 0);
    }
  }
}

TEST_F(DeviceSettingsTest, ItemsUnderTheirKeyNames) {
  ItemRuntimeDescriptor *owner = ItemFindDescriptor(context_, 204);  // no storage name
  ItemSetString(context_, owner, u"Owner");
  // Without a storage name the plain store reports success but writes nothing. The Alt form uses
  // the item's key name instead.
  EXPECT_EQ(ItemStoreToPrinterData(printer_, context_, owner), 1);
  EXPECT_TRUE(Data(u"qdmOwnerName").empty());
  EXPECT_EQ(ItemStoreToPrinterDataAlt(printer_, context_, owner), 1);
  // The text goes out as single bytes, five for "Owner" and twelve zeros after them.
  std::string expected(17, '\0');  // the item's own bytes
  std::memcpy(expected.data(), "Owner", 5);
  EXPECT_EQ(Data(u"qdmOwnerName"), expected);
  // The item is emptied first, so the text read below can only come from the printer data.
  ItemSetString(context_, owner, u"");
  EXPECT_EQ(ItemLoadFromPrinterDataAlt(printer_, context_, owner), 1);
  char16_t text[16] = {};
  ItemGetString(context_, owner, text, 16);
  EXPECT_EQ(std::u16string(text), u"Owner");

  ItemRuntimeDescriptor *use = ItemFindDescriptor(context_, 10002);  // storage name "UserCodeUse"
  ItemSetValue(context_, 10002, 1);
  EXPECT_TRUE(PrnWriteItem(printer_, context_, use));
  EXPECT_EQ(ItemStoreToPrinterDataAlt(printer_, context_, use), 1);
  EXPECT_EQ(Data(u"UserCodeUse"), std::string("\x01", 1));
  EXPECT_EQ(Data(u"qdmLogCodeUse"), std::string("\x01", 1));
  // If the key name stayed in the descriptor, a later PrnWriteItem would write to "qdmLogCodeUse"
  // instead of "UserCodeUse".
  EXPECT_EQ(std::u16string(use->storageKey), u"UserCodeUse");  // put back
  EXPECT_EQ(ItemStoreToPrinterDataAlt(printer_, context_, nullptr), 0);
  EXPECT_FALSE(PrnWriteItem(printer_, context_, nullptr));
}


TEST_F(DeviceSettingsTest, StoreAndReloadOfTheDeviceSettings) {
  // A class-2 item goes out under its storage name and comes back.
  ItemSetValue(context_, 10002, 1);
  EXPECT_EQ(UiStoreDeviceSettings(printer_, context_), 1);
  EXPECT_EQ(Data(u"UserCodeUse"), std::string("\x01", 1));
  const BYTE off = 0;
  // The stored value is changed behind the context's back from 1 to 0, so the item shows whether
  // the reload really read it.
  SetData(u"UserCodeUse", REG_BINARY, &off, 1);
  EXPECT_TRUE(UiReloadDeviceSettings(printer_, context_));
  EXPECT_EQ(ItemGetValue(context_, 10002), 0u);
  // The model's default lists at initialisation.
  WString count = u"DeviceFontNum";
  // With the count deleted, the value checked below must have been written by this call.
  DeletePrinterDataW(printer_, count.data());
  EXPECT_EQ(UiStoreDefaultDeviceSettings(printer_, context_), 1);
  DWORD modelCount = 0;
  void *model = MdDeviceFontList(context_, &modelCount);
  GlobalFree(model);
  if (model) {
    EXPECT_EQ(Data(u"DeviceFontNum"), Count(WORD(modelCount)));
  }
}

}  // namespace
}  // namespace vorntest
