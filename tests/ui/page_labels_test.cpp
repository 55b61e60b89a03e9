// What a person sees of the pages' captions: every label, check box, radio
// button and push button of every page shows its whole text on one line in
// the dialog's font, so that the distinct captions of the model stay
// distinct on the screen.
#include <gtest/gtest.h>

#include <string>

#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include "plat/resource_file.h"
#include "settings/resource_strings.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

class PageLabelsTest : public UiPrinterTest {};

// Room a button's own drawing takes beside its caption.
int Decoration(const plat::DialogItemTemplate &item) {
  if (item.className != u"BUTTON") return 0;
  switch (item.style & 0xF) {
    case 0x2: case 0x3: case 0x5: case 0x6: case 0x9: case 0x4: return 18;  // box or circle and a gap
    case 0x7: return 12;                                                     // a group's frame
    default: return 6;                                                       // a push button's edges
  }
}

TEST_F(PageLabelsTest, EveryCaptionFitsOnItsControl) {
  HMODULE library = ResLoadDll(context_);
  ASSERT_NE(library, nullptr);
  const plat::ResourceTable *resources = plat::ModuleResources(library);
  ASSERT_NE(resources, nullptr);
  int measured = 0;
  for (int p = 0; p < kPageTable.count; ++p) {
    const WORD id = kPageTable.rows[p].PageId;
    HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(id), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr) << id;
    HDC dc = GetDC(dialog);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    for (const plat::DialogItemTemplate &item : resources->dialogs.at(id).items) {
      if (item.text.empty() || item.text[0] == u'#') continue;
      if (item.className != u"STATIC" && item.className != u"BUTTON") continue;
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32W(dc, item.text.c_str(), int(item.text.size()), &size));
      EXPECT_LE(size.cx + Decoration(item), item.cx)
          << id << " " << item.id << ": \"" << plat::WideToUtf8(item.text) << "\" is cut on the screen";
      ++measured;
    }
    if (font) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
  }
  EXPECT_GT(measured, 500);
}

}  // namespace
}  // namespace vorntest
