// The user lists of the document sheet drawn and filled, each beside the
// settings reads it cannot do without, in the same run:
// - a repaint of the quality tab's list of 8 user quality sets beside its
//   8 loads of the sets by key (each row draws its picture and the set's
//   stored name under a settings-history bracket);
// - the preset choices of seven open tabs refreshed with 16 presets stored,
//   beside one read of the printer's section per refreshed choice;
// - the stamp list of the layout tab filled with 32 stamps through the
//   page's initialisation, beside 32 loads of the stamps.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_beside.h"
#include "bench_model_printer.h"
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/control_types.h"
#include "plat/resource_file.h"
#include "plat/ui_script.h"
#include "settings/resource_strings.h"
#include "settings/item_store.h"
#include "ui/pages/feature_services.h"
#include "ui/framework/ui_variants.h"
#include "ui/pages/quality_module.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr int kSets = 8, kPresets = 16, kStamps = 32;
constexpr WORD kTabs[] = {1001, 1002, 1003, 1004, 1005, 1006, 1042};
constexpr WORD kLayoutTab = 1003, kStampList = 2089;
constexpr UINT kList = 2134;
constexpr int kRowWidth = 240, kRowHeight = 28;

struct Bench {
  DriverContext *context = nullptr;
  HWND window = nullptr;
  ItemControl list{};
  PageRecord page{};
  HDC dc = nullptr;
  std::vector<std::u16string> keys;
  std::vector<HWND> tabs;
  std::u16string ini, section;
};

std::u16string Numbered(const char16_t *prefix, int n) {
  std::u16string text = prefix;
  for (char c : std::to_string(n)) text += char16_t(c);
  return text;
}

Bench *Prepare() {
  static Bench bench;
  if (bench.context) return &bench;
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer) return nullptr;
  CreateDirectoryW(u"C:\\_vorn", nullptr);
  UiVariantsInstall();
  bench.context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!bench.context || !bench.context->settings) return nullptr;
  DriverContext *c = bench.context;
  for (int n = 0; n < kSets; ++n) {
    const std::u16string file = Numbered(u"C:\\_vorn\\quality", n) + u".rst";
    RstSaveSettingsFile(printer, file.c_str(), LIST_CLASS_QUALITY, c);
    QualityAdd(c, file.c_str(), Numbered(u"Quality ", n).c_str());
    bench.keys.push_back(Numbered(u"QualityList", n));
  }
  bench.ini = GetDriverIniPath(c);
  bench.section = GetIniSectionName(c);
  for (int n = 0; n < kPresets; ++n) {
    const std::u16string file = Numbered(u"C:\\_vorn\\preset", n) + u".rsd";
    RstSaveSettingsFile(printer, file.c_str(), LIST_CLASS_PRESET, c);
    WritePrivateProfileStringW(bench.section.c_str(), Numbered(u"PresetList", n).c_str(), file.c_str(), bench.ini.c_str());
    WritePrivateProfileStringW(bench.section.c_str(), (Numbered(u"PresetList", n) + u"Name").c_str(),
                               Numbered(u"Preset ", n).c_str(), bench.ini.c_str());
  }
  WritePrivateProfileStringW(bench.section.c_str(), u"Count", u"16", bench.ini.c_str());
  for (int n = 0; n < kStamps; ++n) StampSave(c, n);
  StampSetCount(c, kStamps);
  // The seven tabs of the document sheet, each shown as the sheet shows it.
  for (WORD id : kTabs) {
    const plat::DialogTemplate *page = plat::ResourceDialog(ResLoadDll(c), MAKEINTRESOURCEW(id));
    if (!page) return nullptr;
    plat::DialogTemplate shown = *page;
    shown.style = (shown.style | WS_VISIBLE) & ~WS_CHILD;
    c->activePageId = id;
    HWND tab = plat::ui::DialogCreateIndirect(shown, ResLoadDll(c), nullptr, PageDialogProc, reinterpret_cast<LPARAM>(c));
    plat::ui::ScriptPump();
    if (!tab) return nullptr;
    bench.tabs.push_back(tab);
  }
  plat::DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 300;
  t.cy = 300;
  t.items.push_back({u"LISTBOX", u"", kList, WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 0, 10, 10, kRowWidth, 260});
  bench.window = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
  if (!bench.window) return nullptr;
  HWND box = GetDlgItem(bench.window, int(kList));
  for (int n = 0; n < kSets; ++n) {
    const LRESULT row = SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(box, LB_SETITEMDATA, WPARAM(row), LPARAM(135 + n));
  }
  bench.list.ControlId = kList;
  bench.list.Type = 47;
  bench.list.Window = box;
  bench.page.PageId = 1006;
  bench.page.Controls = &bench.list;
  bench.page.ControlCount = 1;
  bench.page.PageWindow = bench.window;
  HDC screen = GetDC(nullptr);
  bench.dc = CreateCompatibleDC(screen);
  SelectObject(bench.dc, CreateCompatibleBitmap(screen, kRowWidth, kRowHeight * kSets));
  ReleaseDC(nullptr, screen);
  return &bench;
}

void Repaint(Bench &b) {
  for (int n = 0; n < kSets; ++n) {
    DRAWITEMSTRUCT item{};
    item.CtlID = kList;
    item.itemID = UINT(n);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = static_cast<HWND>(b.list.Window);
    item.hDC = b.dc;
    item.rcItem = RECT{0, n * kRowHeight, kRowWidth, (n + 1) * kRowHeight};
    item.itemData = ULONG_PTR(135 + n);
    QualityListControls(b.context, &b.page, &b.list, WM_DRAWITEM, kList, reinterpret_cast<LPARAM>(&item));
  }
}

void Loads(Bench &b) {
  for (const std::u16string &key : b.keys) QualityListLoadByKey(b.context, key.c_str());
}

// The preset choices of the open tabs: one read of the printer's section
// for each.
int PresetChoices(Bench &b) {
  const NamedControlRow *row = ControlFindByName("QMD_qdmPresetNo");
  int count = 0;
  for (WORD id : kTabs) {
    const PageRecord *page = GroupFind(b.context, id);
    for (int i = 0; row && page && i < page->ControlCount; ++i)
      if (uint16_t(page->Controls[i].Symbol) == row->symbol && page->Controls[i].Window) ++count;
  }
  return count;
}

void PrinterSectionReads(Bench &b, int reads) {
  static WCHAR buffer[32768];
  for (int i = 0; i < reads; ++i)
    GetPrivateProfileSectionW(b.section.c_str(), buffer, sizeof buffer / sizeof buffer[0], b.ini.c_str());
}

void BM_PresetChoicesRefresh(benchmark::State &state) {
  Bench *b = Prepare();
  if (!b) return state.SkipWithError("the model's printer could not be prepared");
  const int reads = PresetChoices(*b);
  if (reads == 0) return state.SkipWithError("no preset choice on the open tabs");
  bench::TimeBeside(state, {"ours_us", "reads_us", "x_reads"}, [b] { PresetChoicesRefresh(b->context); },
                    [b, reads] { PrinterSectionReads(*b, reads); });
}
BENCHMARK(BM_PresetChoicesRefresh)->Unit(benchmark::kMillisecond);

// The layout tab's stamp list emptied and initialised again, as the stamp
// choice's reset does (a list that holds entries is not filled again).
void StampListFill(Bench &b) {
  PageRecord *page = GroupFind(b.context, kLayoutTab);
  auto *list = page ? const_cast<ItemControl *>(GroupFindOptionByKey(b.context, page, kStampList)) : nullptr;
  b.context->activePageId = kLayoutTab;
  if (!list) return;
  SendMessageW(static_cast<HWND>(list->Window), CB_RESETCONTENT, 0, 0);
  CtlInitControl(b.context, page, list);
}

void StampLoads(Bench &b) {
  for (int n = 0; n < kStamps; ++n) StampLoad(b.context, n);
}

void BM_StampListFill(benchmark::State &state) {
  Bench *b = Prepare();
  if (!b) return state.SkipWithError("the model's printer could not be prepared");
  bench::TimeBeside(state, {"ours_us", "loads_us", "x_loads"}, [b] { StampListFill(*b); }, [b] { StampLoads(*b); });
}
BENCHMARK(BM_StampListFill)->Unit(benchmark::kMillisecond);

void BM_QualityListRepaint(benchmark::State &state) {
  Bench *b = Prepare();
  if (!b) return state.SkipWithError("the model's printer could not be prepared");
  bench::TimeBeside(state, {"ours_us", "loads_us", "x_loads"}, [b] { Repaint(*b); }, [b] { Loads(*b); });
}
BENCHMARK(BM_QualityListRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
