// The colour-matching profile module: the profile list in the driver INI,
// the selections that refer to it, its commands, events and judge items.
#include <gtest/gtest.h>

#include <string>

#include "cmm_fixture.h"
#include "data/model_tables.h"
#include "model/cmm_profiles.h"
#include "model/hook_modules.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/names.h"

namespace {

using namespace cmmtest;

// The profile list keeps its counters in the INI section named after the language, and each
// profile in a section of its own made of ColorMatching, the entry number and the language.
// Missing keys read as count 0, maximum 16 and default 4, so a fresh INI is a valid empty list.
// CmmSetCount writes the key that CmmGetCount reads back. The section name takes numbers of more
// than one digit, as with 12.
TEST_F(CmmTest, CountersHaveDefaultsAndLiveInTheLanguageSection) {
  EXPECT_EQ(CmmGetCount(context), 0);
  EXPECT_EQ(CmmGetMax(context), 16);
  EXPECT_EQ(CmmGetDefault(context), 4);
  WriteCount(u"CmmMax", u"9");
  WriteCount(u"CmmDefault", u"2");
  CmmSetCount(context, 5);
  EXPECT_EQ(Read(language, u"CmmCount"), u"5");
  EXPECT_EQ(CmmGetCount(context), 5);
  EXPECT_EQ(CmmGetMax(context), 9);
  EXPECT_EQ(CmmGetDefault(context), 2);
  WCHAR section[CMM_SECTION_CHARS];
  EXPECT_EQ(std::u16string(CmmFormatSection(context, section, 12)), u"ColorMatching12" + language);
}

// Entries run from 0 to the count less one. At or past the count the load falls back to entry 0,
// while a negative number empties both texts. The case without a count has to come first, because
// the entries written by the later ones stay in the INI.
TEST_F(CmmTest, LoadingTakesEntryZeroBeyondTheCountAndEmptiesForNegative) {
  InstallDialogs();
  struct Case {
    const char16_t *count;  // null: no count key
    int n;
    const char16_t *name;
  } cases[] = {
      {nullptr, 5, u""},      // count 0, no section: entry 0 is empty
      {u"3", 1, u"Soft"},
      {u"3", 3, u"Vivid"},    // at the count: entry 0
      {u"3", 40, u"Vivid"},
      {u"3", -1, u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    if (c.count) ThreeEntries();
    // Both texts start out as something no entry holds, so an empty result proves that the load
    // wrote it.
    SetText(kNameItem, u"old");
    SetText(kPathItem, u"old");
    CmmLoadEntry(context, c.n);
    EXPECT_EQ(Text(kNameItem), c.name);
    EXPECT_EQ(Text(kPathItem).empty(), std::u16string(c.name).empty());
  }
}

// There are two ways to the text items: through the controls of the dialogs, or by looking for the
// items whose main control is the name or path edit. If neither leads to an item, loading leaves
// the text alone and storing leaves the INI alone.
TEST_F(CmmTest, LoadAndStoreDoNothingWithoutTheirControls) {
  ThreeEntries();
  SetText(kNameItem, u"mine");
  CmmLoadEntry(context, 1);  // no dialogs: the items stay
  CmmLoadEntryByItemId(context, 1);  // no item names the controls
  EXPECT_EQ(Text(kNameItem), u"mine");
  CmmStoreEntry(context, 1);
  EXPECT_EQ(EntryName(1), u"Soft");

  // The lookup form needs no dialog, only the items' main controls.
  BindByControlSymbol();
  CmmLoadEntryByItemId(context, 2);
  EXPECT_EQ(Text(kNameItem), u"Proof");
  EXPECT_EQ(Text(kPathItem), u"C:\\p\\proof.icm");

  // A dialog without the path edit stores the name only.
  InstallDialogs(false);
  SetText(kNameItem, u"Renamed");
  SetText(kPathItem, u"C:\\other.icm");
  CmmStoreEntry(context, 0);
  EXPECT_EQ(EntryName(0), u"Renamed");
  EXPECT_EQ(EntryPath(0), u"C:\\p\\vivid.icm");
}

// Storing never appends. With a count of 3, entry 3 is one past the last, so no section appears
// for it; adding an entry is the work of command 111, which also raises the count.
TEST_F(CmmTest, StoringWritesOnlyExistingEntries) {
  InstallDialogs();
  ThreeEntries();
  SetText(kNameItem, u"New");
  SetText(kPathItem, u"C:\\new.icm");
  for (int n : {-1, 3, 4}) CmmStoreEntry(context, n);
  EXPECT_EQ(Read(Section(3), u"qdmColorMatchingMode"), u"<none>");
  CmmStoreEntry(context, 2);
  EXPECT_EQ(EntryName(2), u"New");
  EXPECT_EQ(EntryPath(2), u"C:\\new.icm");
}

// Deleting entry 1 of three copies entry 2 over it and lowers the count to 2. Numbers outside 0 to
// 2 change nothing.
TEST_F(CmmTest, DeletingMovesLaterEntriesDown) {
  InstallDialogs();
  ThreeEntries();
  for (int n : {-1, 3}) {
    CmmDeleteEntry(context, n);
    EXPECT_EQ(CmmGetCount(context), 3) << n;
  }
  CmmDeleteEntry(context, 1);
  EXPECT_EQ(CmmGetCount(context), 2);
  EXPECT_EQ(EntryName(0), u"Vivid");
  EXPECT_EQ(EntryName(1), u"Proof");
  EXPECT_EQ(EntryPath(1), u"C:\\p\\proof.icm");
  // The old last section stays beyond the count.
  EXPECT_EQ(EntryName(2), u"Proof");
}

// A selection value names a profile as 200 plus its index, and it is valid only below the count:
// with three entries 202 gives 2, while 203 and anything under 200 give -1.
TEST_F(CmmTest, IndexFunctions) {
  ThreeEntries();
  const struct {
    LONG value;
    int index;
  } cases[] = {{200, 0}, {202, 2}, {203, -1}, {199, -1}, {0, -1}, {1, -1}, {-200, -1}};
  for (const auto &c : cases) EXPECT_EQ(CmmIndexFromValue(context, c.value), c.index) << c.value;

  // CmmIndexOfItem reads the given item directly, but CmmSelectedIndex goes through the selection
  // control of the quality dialog. That is why 202 in the item still gives -1 until the dialogs
  // are installed.
  Set(kLine, 201);
  EXPECT_EQ(CmmIndexOfItem(context, kLine), 1);
  Set(kMode, 202);
  EXPECT_EQ(CmmSelectedIndex(context), -1);  // no selection control
  InstallDialogs();
  EXPECT_EQ(CmmSelectedIndex(context), 2);
  Set(kMode, 5);
  EXPECT_EQ(CmmSelectedIndex(context), -1);
}

// The answer says that the code belongs to this module, not that anything was done: 111 to 124
// give 1 even though the list is empty and no dialog has been installed by the test.
TEST_F(CmmTest, CommandHookAnswersItsCodesOnly) {
  for (WORD code = 100; code < 130; ++code) {
    DWORD expected = code >= 111 && code <= 124 ? 1 : 0;
    EXPECT_EQ(CmmCommandHook(context, code, nullptr), expected) << code;
  }
}

// Three entries with a maximum of 4 leave one place. The first add writes section 3 and raises the
// count to 4, at which point judge item 1334 turns to 1 and a further add is dropped without
// touching the INI.
TEST_F(CmmTest, AddAppendsTheDialogTextsUntilTheListIsFull) {
  InstallDialogs();
  ThreeEntries();
  WriteCount(u"CmmMax", u"4");
  SetText(kNameItem, u"Added");
  SetText(kPathItem, u"C:\\added.icm");
  HookBroadcastCommand(context, 111);
  EXPECT_EQ(CmmGetCount(context), 4);
  EXPECT_EQ(EntryName(3), u"Added");
  EXPECT_EQ(HookGetVirtualItemValue(context, 1334), 1u);
  SetText(kNameItem, u"Again");
  HookBroadcastCommand(context, 123);  // add through 111 again: full now
  EXPECT_EQ(CmmGetCount(context), 4);
  EXPECT_EQ(Read(Section(4), u"qdmColorMatchingMode"), u"<none>");
}

// The value 201 selects entry 1, so command 112 removes Soft and Proof moves into its place. The
// next modify therefore changes the former third entry, now number 1.
TEST_F(CmmTest, DeleteAndModifyTheSelectedEntry) {
  InstallDialogs();
  ThreeEntries();
  Set(kMode, 201);
  HookBroadcastCommand(context, 112);
  EXPECT_EQ(CmmGetCount(context), 2);
  EXPECT_EQ(EntryName(1), u"Proof");
  // The deletion recorded the selection in force for a later cancel.
  EXPECT_EQ(context->work->cmmSnapshot.held, 0x01);
  EXPECT_EQ(context->work->cmmSnapshot.values[0], 201);

  SetText(kNameItem, u"Changed");
  HookBroadcastCommand(context, 122);  // modify through 113
  EXPECT_EQ(EntryName(1), u"Changed");

  // Without a selection nothing is deleted or modified.
  Set(kMode, 7);
  HookBroadcastCommand(context, 112);
  HookBroadcastCommand(context, 113);
  EXPECT_EQ(CmmGetCount(context), 2);
  EXPECT_EQ(EntryName(0), u"Vivid");
}

// Commands 114 to 117 load and 118 to 121 store, one pair for each of the four items in the order
// of the array. For the image item, at position 3, that is 117 and 121.
TEST_F(CmmTest, LoadAndStoreByTheColourMatchingItems) {
  InstallDialogs();
  BindByControlSymbol();
  ThreeEntries();
  const WORD items[] = {kMode, kText, kLine, kImage};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Set(items[i], 202);
    SetText(kNameItem, u"x");
    HookBroadcastCommand(context, WORD(114 + i));
    EXPECT_EQ(Text(kNameItem), u"Proof");
    SetText(kNameItem, u"Stored");
    HookBroadcastCommand(context, WORD(118 + i));
    EXPECT_EQ(EntryName(2), u"Stored");
    // Puts entry 2 back, so that the next item starts from the same list and Proof can again be
    // told from a stored text.
    WriteEntry(2, u"Proof", u"C:\\p\\proof.icm");
    // An item that selects no entry loads the empty texts and stores nothing.
    Set(items[i], 3);
    HookBroadcastCommand(context, WORD(114 + i));
    EXPECT_EQ(Text(kNameItem), u"");
    SetText(kNameItem, u"Lost");
    HookBroadcastCommand(context, WORD(118 + i));
    EXPECT_EQ(EntryName(2), u"Proof");
  }
}

// Command 124 picks the item itself. Adjust mode 0 takes item 133 whatever the object is; mode 1
// takes the text, line or image item for object 0, 1 or 2. With these values that gives entries 0,
// 1 and 2, and none for the image item.
TEST_F(CmmTest, LoadTheEntryInForce) {
  BindByControlSymbol();
  ThreeEntries();
  Set(kMode, 200);
  Set(kText, 201);
  Set(kLine, 202);
  Set(kImage, 1);
  SetText(kNameItem, u"x");
  Set(kAdjustMode, 7);  // not an allowed value: nothing
  HookBroadcastCommand(context, 124);
  EXPECT_EQ(Text(kNameItem), u"x");
  const struct {
    DWORD mode, object;
    const char16_t *name;
  } cases[] = {{0, 2, u"Vivid"}, {1, 0, u"Soft"}, {1, 1, u"Proof"}, {1, 2, u"x"}, {1, 9, u"x"}};
  // The text is reset for each case, so an x left over means nothing was loaded. Here a selection
  // without an entry keeps the old text, whereas commands 114 to 117 empty it.
  for (const auto &c : cases) {
    SetText(kNameItem, u"x");
    Set(kAdjustMode, c.mode);
    Set(kAdjustObject, c.object);
    HookBroadcastCommand(context, 124);
    EXPECT_EQ(Text(kNameItem), c.name) << c.mode << "/" << c.object;
  }
}

// The maximum is copied from the source in each case. The count is kept when the event asks for it
// and the destination has one; otherwise it becomes the source's CmmDefault, 3 here.
TEST_F(CmmTest, CarryOverCopiesCountersAtInstall) {
  const std::u16string source = u"C:\\src.ini", destination = u"C:\\dst.ini";
  IniWriteString(language.c_str(), u"CmmMax", u"12", source.c_str());
  IniWriteString(language.c_str(), u"CmmDefault", u"3", source.c_str());
  const struct {
    DWORD keep;
    const char16_t *existing;  // count already in the destination
    const char16_t *count;
  } cases[] = {{1, u"7", u"7"}, {0, u"7", u"3"}, {1, nullptr, u"3"}};
  for (const auto &c : cases) {
    // Null for key and value removes the whole section, so the count from the case before cannot
    // pass for an existing one. The third case relies on this.
    IniWriteString(language.c_str(), nullptr, nullptr, destination.c_str());
    if (c.existing) IniWriteString(language.c_str(), u"CmmCount", c.existing, destination.c_str());
    HookListsCarryOverEvent event{source.c_str(), destination.c_str(), c.keep};
    EXPECT_EQ(CmmEventHook(context, HOOK_EVT_LISTS_CARRY_OVER, &event, nullptr), 1u);
    char16_t text[16] = {};
    IniGetString(language.c_str(), u"CmmCount", u"", text, 16, destination.c_str());
    EXPECT_EQ(std::u16string(text), c.count) << c.keep;
    IniGetString(language.c_str(), u"CmmMax", u"", text, 16, destination.c_str());
    EXPECT_EQ(std::u16string(text), u"12");
  }
}

// String ids 565 to 580 stand for entries 0 to 15, so 566 gives entry 1. The neighbours 564 and
// 581 are not answered at all. An id past the count follows the same fallback to entry 0 as
// loading does.
TEST_F(CmmTest, ValueTextOfProfileStrings) {
  ThreeEntries();
  char16_t buffer[8] = u"keep";
  HookValueTextEvent event{566, buffer, 8};
  // Without the name edit the ids are answered but nothing is written.
  EXPECT_EQ(CmmEventHook(context, HOOK_EVT_VALUE_TEXT, &event, nullptr), 1u);
  EXPECT_EQ(std::u16string(buffer), u"keep");
  InstallDialogs();
  EXPECT_EQ(CmmEventHook(context, HOOK_EVT_VALUE_TEXT, &event, nullptr), 1u);
  EXPECT_EQ(std::u16string(buffer), u"Soft");
  event.stringId = 580;  // entry 15 is beyond the count: entry 0
  EXPECT_EQ(CmmEventHook(context, HOOK_EVT_VALUE_TEXT, &event, nullptr), 1u);
  EXPECT_EQ(std::u16string(buffer), u"Vivid");
  // The text is cut to the sender's buffer.
  event.stringId = 565;
  // The capacity includes the terminator, so 4 leaves room for three characters of Vivid.
  event.capacity = 4;
  CmmEventHook(context, HOOK_EVT_VALUE_TEXT, &event, nullptr);
  EXPECT_EQ(std::u16string(buffer), u"Viv");
  for (WORD id : {564, 581}) {
    event.stringId = id;
    EXPECT_EQ(CmmEventHook(context, HOOK_EVT_VALUE_TEXT, &event, nullptr), 0u) << id;
  }
}

// The value starts at -5 so that an untouched event can be recognised. Options 0, 1 and 2 give 25,
// 13 and 0; option 3 and picture 6991 leave -5, although the hook still answers 1.
TEST_F(CmmTest, DensityDialogEvents) {
  ItemControl sample{};
  sample.ControlId = 3039;
  const struct {
    WORD picture, item;
    DWORD option;
    LONGLONG value;
  } cases[] = {{6990, 606, 0, 25}, {6982, 604, 1, 13}, {7668, 605, 2, 0}, {7668, 605, 3, -5}, {6991, 606, 0, -5}};
  for (const auto &c : cases) {
    ItemSetByOptionId(context, c.item, c.option);
    HookControlPictureEvent event{&sample, c.picture, -5};
    EXPECT_EQ(CmmEventHook(context, HOOK_EVT_DENSITY_PICTURE, &event, nullptr), 1u);
    EXPECT_EQ(event.value, c.value) << c.picture << " option " << c.option;
  }
  ItemControl other{};
  other.ControlId = 3040;
  HookControlPictureEvent elsewhere{&other, 6990, -5};
  // Picture 6990 with option 0 would give 25 on control 3039, so it is the control id alone that
  // keeps the value at -5 here.
  ItemSetByOptionId(context, 606, 0);
  CmmEventHook(context, HOOK_EVT_DENSITY_PICTURE, &elsewhere, nullptr);
  EXPECT_EQ(elsewhere.value, -5);

  // Controls 3032, 3035 and 3038 set the value to 1. For 3033 the event is answered as well but
  // its value stays 0, so a sender has to look at the value and not just at the answer.
  for (WORD id : {3032, 3035, 3038, 3033}) {
    ItemControl bar{};
    bar.ControlId = id;
    HookControlValueEvent event{&bar, 0};
    EXPECT_EQ(CmmEventHook(context, HOOK_EVT_DENSITY_SCROLL, &event, nullptr), 1u);
    EXPECT_EQ(event.value, id == 3033 ? 0 : 1) << id;
  }
}

// The codes in the list belong to other modules and must give 0 even with a null record. The
// revalidate event carries no record either, yet is answered with 1.
TEST_F(CmmTest, OnlyTheModulesEventsAreAnswered) {
  for (DWORD code : {1u, 2u, 14u, 17u, 34u, 35u, 37u, 55u, 57u, 59u})
    EXPECT_EQ(CmmEventHook(context, code, nullptr, nullptr), 0u) << code;
  EXPECT_EQ(CmmEventHook(context, HOOK_EVT_CMM_REVALIDATE, nullptr, nullptr), 1u);
}

// The index is the option id less 135, so 140 gives 5. With item 176 at 0 the option is not
// considered and the result is -1.
TEST_F(CmmTest, UserMacroIndex) {
  const struct {
    DWORD use, option;
    int index;
  } cases[] = {{0, 137, -1}, {1, 135, 0}, {1, 140, 5}};
  for (const auto &c : cases) {
    Set(kUseUserMacro, c.use);
    ItemSetByOptionId(context, kUserPrintMacro, c.option);
    EXPECT_EQ(DmUserMacroIndex(context), c.index) << c.use << "/" << c.option;
  }
}

TEST_F(CmmTest, JudgeItems) {
  // 1333: the selection is a built-in entry; without the selection control
  // the index is -1, which counts as built in.
  EXPECT_EQ(HookGetVirtualItemValue(context, 1333), 1u);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1334), 0u);
  // 1335: the add-profile dialog has its path edit (the model's own pages do).
  EXPECT_EQ(HookGetVirtualItemValue(context, 1335), 1u);
  InstallDialogs(false);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1335), 0u);
  InstallDialogs();
  EXPECT_EQ(HookGetVirtualItemValue(context, 1335), 1u);
  // With six entries and no CmmDefault key, the first four count as built in: 203 is index 3 and
  // gives 1, while 204 and 205 give 0. The value 206 is at the count, so its index is -1, which
  // counts as built in again.
  WriteCount(u"CmmCount", u"6");
  const struct {
    DWORD value;
    DWORD builtIn;
  } cases[] = {{203, 1}, {204, 0}, {205, 0}, {206, 1}};
  for (const auto &c : cases) {
    Set(kMode, c.value);
    EXPECT_EQ(HookGetVirtualItemValue(context, 1333), c.builtIn) << c.value;
  }
  // Item 1334 compares the count with the maximum by at least, not by equality, so a count of 7
  // over a maximum of 6 also reads as full.
  WriteCount(u"CmmMax", u"6");
  EXPECT_EQ(HookGetVirtualItemValue(context, 1334), 1u);
  WriteCount(u"CmmCount", u"7");
  EXPECT_EQ(HookGetVirtualItemValue(context, 1334), 1u);
  InstallDialogs(false);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1335), 0u);
  for (WORD item : {1336, 1340, 1348}) EXPECT_EQ(HookGetVirtualItemValue(context, item), 0u) << item;
}

}  // namespace
