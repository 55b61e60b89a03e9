// Typed and pasted text is outside input: any UTF-16 code units typed into
// a number edit and a text edit of a page under the controls' window
// procedure, and pasted into the text edit, in code page 1252 or 932. The
// number edit keeps only what its filter lets through; the text edit never
// holds more ANSI bytes than its item (less its terminator); a paste into
// a full edit without a selection is refused. The first byte chooses the
// code page and whether the text is pasted; the rest are the code units.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/model_tables.h"
#include "fuzz_machine.h"
#include "plat/codepage.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/page_hooks.h"

namespace {

constexpr UINT kNumber = 3001, kText = 3002;

struct Page {
  HWND window = nullptr;
  ItemControl controls[2]{};
  size_t textRoom = 0;
};

void Bind(DriverContext *context, ItemControl &c, const char *name) {
  const NamedControlRow *row = ControlFindByName(name);
  if (!row) return;
  c.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context, row->symbol));
  c.Node = MdFindKeywordBySymbol(context, row->symbol);
}

// A page window with the two edits, standing in for the first page of the
// context's table (as a sheet's page would), each edit subclassed.
Page &ThePage() {
  static Page page = [] {
    Page p;
    DriverContext *context = vornfuzz::ModelContext();
    plat::ui::SystemModulesRegister();
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 300;
    t.cy = 100;
    t.items.push_back({u"EDIT", u"", kNumber, WS_CHILD | WS_VISIBLE, 0, 10, 10, 200, 20});
    t.items.push_back({u"EDIT", u"", kText, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 10, 40, 200, 20});
    p.window = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
    int count = 0;
    PageRecord *pages = UiPages(context, &count);
    vornfuzz::Check(p.window && pages && count > 0);
    p.controls[0].ControlId = kNumber;
    p.controls[0].Type = 63;
    p.controls[1].ControlId = kText;
    p.controls[1].Type = 61;
    Bind(context, p.controls[0], "QMD_dmCopies");
    Bind(context, p.controls[1], "QMD_qdmJOBPassword");
    pages[0].Controls = p.controls;
    pages[0].ControlCount = 2;
    pages[0].PageWindow = p.window;
    SetWindowLongPtrW(p.window, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
    for (ItemControl &c : p.controls) {
      c.Window = GetDlgItem(p.window, c.ControlId);
      CtlInitControl(context, &pages[0], &c);
    }
    const ItemRuntimeDescriptor *item = ItemFindDescriptor(context, ItemId(*p.controls[1].Item));
    vornfuzz::Check(item && ItemSize(*item) > 1);
    p.textRoom = ItemSize(*item) - 1;
    return p;
  }();
  return page;
}

std::u16string Text(UINT id) {
  char16_t buffer[512] = {};
  GetWindowTextW(GetDlgItem(ThePage().window, int(id)), buffer, 512);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ThePage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Page &page = ThePage();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  plat::MachineProfile profile = plat::MachineGet();
  const UINT codePage = (selector & 1) ? 932 : 1252;
  if (profile.ansiCodePage != codePage) {
    profile.ansiCodePage = codePage;
    plat::MachineSave(profile);
  }
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  HWND number = GetDlgItem(page.window, kNumber), text = GetDlgItem(page.window, kText);
  SetWindowTextW(number, u"");
  SetWindowTextW(text, u"");
  DriverContext *context = vornfuzz::ModelContext();
  ItemSetValue(context, 169, (selector & 2) ? 2 : 1);  // a language with a decimal comma, or not
  for (char16_t u : units) {
    SendMessageW(number, WM_CHAR, u, 0);
    // Ctrl+V typed is a paste: the paste below holds what it may do.
    if (!(selector & 4) && u != 0x16) SendMessageW(text, WM_CHAR, u, 0);
  }
  for (char16_t u : Text(kNumber))
    vornfuzz::Check(CtlNumericKeyFilter(context, u) == 1 && u != 8);
  if (selector & 4) {
    // The whole text pasted, again and again: the edit's own limit is not
    // the item's, the paste refusal is.
    std::u16string clip = units;
    clip.erase(std::find(clip.begin(), clip.end(), u'\0'), clip.end());
    plat::ui::ScriptAction paste;
    paste.kind = plat::ui::ScriptAction::Paste;
    paste.text = clip;
    SetFocus(text);
    for (int i = 0; i < 3 && !clip.empty(); ++i) {
      const size_t before = plat::WideToAnsi(Text(kText)).size();
      plat::ui::ScriptPerform(paste);
      if (before >= page.textRoom) vornfuzz::Check(plat::WideToAnsi(Text(kText)).size() == before);
    }
  } else {
    vornfuzz::Check(plat::WideToAnsi(Text(kText)).size() <= page.textRoom);
  }
  return 0;
}
