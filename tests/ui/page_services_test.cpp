// Services of the pages: the font lists and the substitution table, file
// and user-size questions, the HTML help binding and the page-form texts
// sent to the rendering library.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model_printer.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/gdi.h"
#include "plat/handles.h"
#include "plat/memory.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/ui_surface.h"
#include "ui_printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/graphics_string_row.h"
#include "settings/item_store.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "ui/framework/page_form_strings.h"
#include "ui/framework/page_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "storage/item_persistence.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

// Exercises the services behind the pages against a model printer and a driver context. SetFonts
// and Pairs build raw tables in zeroed global memory; the context keeps the tables, while items
// hold their ids and counts, and the font functions read both. The remaining tests ask about files
// and paper sizes, bind the HTML help control from modules registered in process, and capture the
// escape that carries the page-form texts. PageFormStringsTest adds Send, which runs the service
// on a fresh printer DC and returns the recorded escapes. The substitution test is one chain of
// steps, so their order matters.
class PageServicesTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
  }
  // A list of 68-byte font records with the faces at byte 4.
  void SetFonts(WORD countItem, WORD listItem, const std::vector<std::u16string> &faces, WORD claimed) {
    // GPTR zeroes the block, which terminates the shorter names, and the extra byte keeps the size
    // above zero for an empty list.
    auto *list = static_cast<BYTE *>(GlobalAlloc(GPTR, faces.size() * 68 + 1));
    for (size_t i = 0; i < faces.size(); ++i)
      std::memcpy(list + i * 68 + 4, faces[i].c_str(), faces[i].size() * 2);
    // The item receives the id returned by the context, not a pointer. The count item is set
    // separately, so a test can claim more entries than the list holds.
    ItemSetValue(context_, listItem, ContextFontListAdd(context_, list));
    ItemSetValue(context_, countItem, claimed);
  }
  static BYTE *Pairs(const std::vector<std::pair<std::u16string, std::u16string>> &pairs) {
    // Each pair takes 128 bytes, the requested face at 0 and its substitute at 64. The zeroed
    // block supplies the terminators, so a name may have up to 31 characters.
    auto *table = static_cast<BYTE *>(GlobalAlloc(GPTR, pairs.size() * 128 + 1));
    for (size_t i = 0; i < pairs.size(); ++i) {
      std::memcpy(table + i * 128, pairs[i].first.c_str(), pairs[i].first.size() * 2);
      std::memcpy(table + i * 128 + 64, pairs[i].second.c_str(), pairs[i].second.size() * 2);
    }
    return table;
  }
};

TEST_F(PageServicesTest, CombinedFontListDeviceFontsFirst) {
  SetFonts(10006, 10007, {u"Courier", u"Letter Gothic"}, 2);
  // The option list claims three entries but holds two.
  SetFonts(10008, 10009, {u"Barcode", std::u16string(32, u'W')}, 3);
  // The count adds the claimed numbers, 2 + 3 = 5, although only four records exist.
  EXPECT_EQ(FontListCount(context_), 5u);
  struct Case {
    DWORD index;
    std::u16string face;
  };
  // Index 3 is a name of 32 characters that fills bytes 4 to 67 of its record and leaves no room
  // for a terminator, yet it must come back with exactly that length. Index 4 is claimed but has
  // no record, and 5 and 1000 are past the count; all three give an empty name.
  for (const Case &c : {Case{0, u"Courier"}, Case{1, u"Letter Gothic"}, Case{2, u"Barcode"},
                        Case{3, std::u16string(32, u'W')}, Case{4, u""}, Case{5, u""}, Case{1000, u""}})
    EXPECT_EQ(std::u16string(FontListNameAt(context_, c.index)), c.face) << c.index;
}

TEST_F(PageServicesTest, SubstitutionTableLookupAndReplacement) {
  // Without device fonts the first option font answers a name without a pair.
  ItemSetValue(context_, 10006, 0);
  SetFonts(10008, 10009, {u"Barcode"}, 1);
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"No Such Face")), u"Barcode");
  SetFonts(10006, 10007, {u"Courier"}, 1);
  const DWORD original = DWORD(ItemGetValue(context_, 10005));
  ASSERT_TRUE(FontSubstSetTable(context_, 2, Pairs({{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Times"}})));
  // Remembers the table that was in place before the first replacement, and must keep that id
  // through the later replacements too.
  EXPECT_EQ(context_->work->priorFontTable, original);
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Times New Roman")), u"Times");
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Arial")), u"Helvetica");
  // A pair matches only on the whole name with the same case, so both "Arial Black" and "arial"
  // fall back to the first device font.
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Arial Black")), u"Courier");
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"arial")), u"Courier");
  // The second replacement frees only the first one's table.
  const DWORD first = DWORD(ItemGetValue(context_, 10005));
  ASSERT_TRUE(FontSubstSetTable(context_, 1, Pairs({{u"Arial", u"Univers"}})));
  EXPECT_EQ(context_->work->priorFontTable, original);
  EXPECT_EQ(ContextFontListGet(context_, first), nullptr);
  EXPECT_EQ(ItemGetValue(context_, 10004), 1u);
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Arial")), u"Univers");
  // A null table takes the printer's default table.
  BYTE *defaults = Pairs({{u"Arial", u"Optima"}});
  ASSERT_EQ(UiFontsWriteTableEntries(printer_, defaults, 1, FONTS_DEFAULT_SET), 1);
  // The local table can be released here: the lookup below relies on the entries stored with the
  // printer, not on this memory.
  GlobalFree(defaults);
  ASSERT_TRUE(FontSubstSetTable(context_, 0, nullptr));
  // The count passed in was 0, so this 1 comes from the printer's stored table.
  EXPECT_EQ(ItemGetValue(context_, 10004), 1u);
  EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Arial")), u"Optima");
  EXPECT_EQ(context_->work->priorFontTable, original);
}

TEST_F(PageServicesTest, FileExistsByItsWidePath) {
  // A name the ANSI code page (1252) cannot write.
  const std::u16string wide = u"C:\\Temp\\\u65E5\u672C.txt";
  WriteFile(wide, "x");
  // Succeeds only if the path stays wide all the way; a conversion to the ANSI code page would
  // lose the two characters and miss the file.
  EXPECT_EQ(UiFileExists(wide.c_str()), 1);
  EXPECT_EQ(UiFileExists(u"C:\\Temp\\missing.txt"), 0);
  EXPECT_EQ(UiFileExists(nullptr), 0);
}

TEST_F(PageServicesTest, UserSizeInMillimetreNeedsBoth) {
  auto *dm = reinterpret_cast<DEVMODEW *>(context_->settings);
  // The unit is read, not set, so the expected answer for the user size follows whatever the
  // printer is configured for.
  const BOOL millimetre = IsDisplayUnitMillimetre(context_);
  dm->dmPaperSize = 256;
  EXPECT_EQ(UiIsUserSizeInMillimetre(context_), millimetre ? 1 : 0);
  // 9 is A4, so the answer must be 0 in either unit.
  dm->dmPaperSize = 9;
  EXPECT_EQ(UiIsUserSizeInMillimetre(context_), 0);
}

// A help control that records its calls.
int gHelpCalls = 0;
UINT gHelpCommand = 0;
HWND RecordingHelp(HWND, LPCWSTR, UINT command, ULONG_PTR) {
  ++gHelpCalls;
  gHelpCommand = command;
  // A recognisable non-null handle shows that the binding passes the control's own result back to
  // the caller.
  return reinterpret_cast<HWND>(0x15);
}
// The function is offered as ordinal 15, so it is found only by a caller that asks for that
// ordinal.
const plat::ModuleExport kHelpExports[] = {{"#15", reinterpret_cast<FARPROC>(&RecordingHelp)}};

void SetClassKey(const char16_t *library) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The null value name writes the key's default value. The size is in bytes with the terminator:
  // "helpctl.ocx" has 11 characters, which gives (11 + 1) * 2 = 24.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(library),
                           DWORD((std::char_traits<char16_t>::length(library) + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(PageServicesTest, HtmlHelpThroughTheClassKeyElseByNameFailingForGood) {
  gHelpCalls = 0;
  {
    // The class key names the control; the key lives under Software\Classes.
    ASSERT_TRUE(plat::ModuleRegisterInProcess(u"helpctl.ocx", kHelpExports, 1));
    SetClassKey(u"helpctl.ocx");
    HKEY machine = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID", 0, KEY_READ, &machine), ERROR_SUCCESS);
    RegCloseKey(machine);
    // Each block uses a new binding, because a binding holds on to the outcome of its first
    // attempt.
    HtmlHelpBinding binding;
    EXPECT_EQ(binding.Call(nullptr, u"x.chm", 15, 0), reinterpret_cast<HWND>(0x15));
    EXPECT_EQ(gHelpCommand, 15u);
    // Unregistered so that the next block cannot reach this control.
    plat::ModuleUnregisterInProcess(u"helpctl.ocx");
  }
  {
    // A key naming a missing library: the control found by its name.
    SetClassKey(u"missing.ocx");
    ASSERT_TRUE(plat::ModuleRegisterInProcess(u"hhctrl.ocx", kHelpExports, 1));
    HtmlHelpBinding binding;
    EXPECT_EQ(binding.Call(nullptr, u"x.chm", 2, 0), reinterpret_cast<HWND>(0x15));
    plat::ModuleUnregisterInProcess(u"hhctrl.ocx");
  }
  EXPECT_EQ(gHelpCalls, 2);
  {
    // Nothing to bind: the failure holds even once a control appears.
    HtmlHelpBinding binding;
    EXPECT_EQ(binding.Call(nullptr, u"x.chm", 1, 0), nullptr);
    ASSERT_TRUE(plat::ModuleRegisterInProcess(u"hhctrl.ocx", kHelpExports, 1));
    // The control could be found by name now, but this binding has already failed and must not try
    // again.
    EXPECT_EQ(binding.Call(nullptr, u"x.chm", 1, 0), nullptr);
    plat::ModuleUnregisterInProcess(u"hhctrl.ocx");
  }
  // Still 2, so neither call of the failed binding reached the control.
  EXPECT_EQ(gHelpCalls, 2);
}

class PageFormStringsTest : public PageServicesTest {
 protected:
  std::vector<plat::ui::PrinterEscape> Send(HANDLE printer, const std::u16string &printerName) {
    HDC dc = CreateDCW(nullptr, printerName.c_str(), nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    UiSendStringsToGraphics(printer, dc);
    // The escapes are recorded with the DC, so they are fetched before it is deleted.
    std::vector<plat::ui::PrinterEscape> sent = plat::ui::PrinterDCEscapes(dc);
    DeleteDC(dc);
    return sent;
  }
  static GraphicsStringRow Row(const plat::ui::PrinterEscape &e, int index) {
    GraphicsStringRow row{};
    // Rows lie 526 bytes apart: row 3 starts at 1578 and ends at 2104. Copying the bytes avoids
    // reading a structure at an address that may not be aligned for it.
    std::memcpy(&row, e.input.data() + index * 526, sizeof row);
    return row;
  }
};

TEST_F(PageFormStringsTest, OneEscapeWithThreeRowsAndTheEndRow) {
  SetHelpFileName(printer_, kModelHelpFile);
  const auto sent = Send(printer_, kUiTestPrinter);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].escape, 122);
  // Four rows of 526 bytes: three texts and the end row.
  ASSERT_EQ(sent[0].input.size(), 2104u);
  struct Case {
    WORD option, string;
    size_t length;
    std::u16string start;
  };
  const Case cases[] = {{731, 15000, 7, u"Page %d"}, {733, 15001, 260, u"Page %d - printed"}, {735, 15002, 5, u"P. %d"}};
  for (int i = 0; i < 3; ++i) {
    const GraphicsStringRow row = Row(sent[0], i);
    EXPECT_EQ(row.optionId, cases[i].option);
    EXPECT_EQ(row.stringId, cases[i].string);
    const std::u16string text(row.text);
    EXPECT_EQ(text.size(), cases[i].length) << i;
    // Only the beginning is compared, because the second text is 260 characters long and its
    // length has its own check.
    EXPECT_EQ(text.substr(0, cases[i].start.size()), cases[i].start) << i;
  }
  const GraphicsStringRow end = Row(sent[0], 3);
  EXPECT_EQ(end.optionId, 0);
  EXPECT_EQ(end.stringId, 0);
  EXPECT_EQ(end.text[0], 0);
}

// A help file named without an extension: its help-string library is
// named "dll", the whole name replaced, which the loader finds as "dll.dll".
TEST_F(PageFormStringsTest, AHelpFileWithoutAnExtensionNamesTheLibraryDll) {
  const std::u16string directory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  ASSERT_TRUE(CopyFileW(kModelHelpStringLibrary, (directory + u"dll.dll").c_str(), FALSE));
  SetHelpFileName(printer_, u"KT5AE1us");
  const auto sent = Send(printer_, kUiTestPrinter);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::u16string(Row(sent[0], 0).text), u"Page %d");
  EXPECT_EQ(std::u16string(Row(sent[0], 2).text), u"P. %d");
}

TEST_F(PageFormStringsTest, WithoutALoadableLibraryTheTextsStayEmpty) {
  // None stored; one naming another folder; one without an extension.
  const std::u16string names[] = {u"", u"..\\3\\KT5AE1us.chm", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE1us.chm",
                                  u"KT5AE1us"};
  for (const std::u16string &name : names) {
    std::u16string value = u"HelpFileName";
    // The empty name stands for a value that does not exist, so it is deleted instead of being
    // stored as an empty string.
    if (name.empty()) DeletePrinterDataW(printer_, value.data());
    else SetHelpFileName(printer_, name);
    const auto sent = Send(printer_, kUiTestPrinter);
    ASSERT_EQ(sent.size(), 1u) << plat::WideToUtf8(name);
    ASSERT_EQ(sent[0].input.size(), 2104u);
    for (int i = 0; i < 3; ++i) {
      // The rows still carry their option ids 731, 733 and 735; a library that cannot be loaded
      // empties the texts but does not shorten the escape.
      EXPECT_EQ(Row(sent[0], i).optionId, 731 + 2 * i);
      EXPECT_EQ(Row(sent[0], i).text[0], 0) << plat::WideToUtf8(name) << " " << i;
    }
  }
}

}  // namespace
}  // namespace vorntest
