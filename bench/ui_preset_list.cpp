// A repaint of the Presets tab's preset list: sixteen cells, each loading
// its preset inside a push and a restore of the settings and drawing its
// caption and the Basic tab's preview, beside its floor: the sixteen pushes,
// preset loads and restores called directly. Each iteration times one
// repaint and one floor pass; "x_ref" is the ratio. Goal: at most 1.3.
// The machine settles before the first measured repaint.
#include <benchmark/benchmark.h>

#include "bench_beside.h"

#include <chrono>
#include <string>
#include <thread>

#include "bench_model_printer.h"
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace {


constexpr WORD kPagePresets = 1001;
constexpr WORD kPresetList = 2001;
constexpr int kCells = 16;
constexpr int kCellWidth = 108, kCellHeight = 107;

struct List {
  DriverContext *context = nullptr;
  PageRecord *page = nullptr;
  ItemControl *list = nullptr;
  HWND window = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

bool Open(List &l) {
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer) return false;
  UiVariantsInstall();
  l.context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!l.context) return false;
  PagePropertyList(l.context, nullptr);
  const std::u16string ini = GetDriverIniPath(l.context);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  // The presets name one preset file of this printer in its settings folder.
  WCHAR folder[260];
  if (!GetSettingsDirectory(folder, 260, l.context)) return false;
  const std::u16string file = std::u16string(folder) + u"\\preset.rsr";
  if (!RstSaveSettingsFile(printer, file.c_str(), LIST_CLASS_PRESET, l.context)) return false;
  while (PresetGetCount(l.context) < kCells)
    if (!SetListAppend(l.context, file.c_str(), u"Preset", u"")) return false;
  int count = 0;
  PageRecord *pages = UiPages(l.context, &count);
  for (int i = 0; i < count; ++i)
    if (pages[i].PageId == kPagePresets) l.page = &pages[i];
  l.list = l.page ? const_cast<ItemControl *>(GroupFindOptionByKey(l.context, l.page, kPresetList)) : nullptr;
  if (!l.list) return false;
  l.window = CreateWindowExW(0, u"LISTBOX", u"", WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 0, 0, 440, 230,
                             nullptr, nullptr, nullptr, nullptr);
  l.list->Window = l.window;
  CtlPresetListInit(l.context, l.page, l.list);
  HDC screen = GetDC(nullptr);
  l.dc = CreateCompatibleDC(screen);
  l.bitmap = CreateCompatibleBitmap(screen, kCellWidth, kCellHeight);
  ReleaseDC(nullptr, screen);
  l.old = SelectObject(l.dc, l.bitmap);
  return SendMessageW(l.window, LB_GETCOUNT, 0, 0) == kCells;
}

void Close(List &l) {
  if (l.dc) {
    SelectObject(l.dc, l.old);
    DeleteObject(l.bitmap);
    DeleteDC(l.dc);
  }
  if (l.list) l.list->Window = nullptr;
  if (l.window) DestroyWindow(l.window);
  if (l.context) UiContextClose(l.context, UI_RELEASE_NOW);
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}

void Repaint(const List &l) {
  for (UINT i = 0; i < kCells; ++i) {
    DRAWITEMSTRUCT item{ODT_LISTBOX, kPresetList, i, ODA_DRAWENTIRE, 0, l.window, l.dc,
                        {0, 0, kCellWidth, kCellHeight}, ULONG_PTR(SendMessageW(l.window, LB_GETITEMDATA, i, 0))};
    CtlPresetListMessage(l.context, l.page, l.list, WM_DRAWITEM, kPresetList, reinterpret_cast<LPARAM>(&item));
  }
}

void Floor(const List &l) {
  WCHAR key[LIST_KEY_CHARS];
  for (int i = 0; i < kCells; ++i) {
    HistoryPush(l.context);
    PresetLoad(l.context, PresetFormatKey(key, i, PRESET_KEY_PATH));
    HistoryPop(l.context, TRUE);
  }
}

void BM_PresetListRepaint(benchmark::State &state) {
  List l;
  if (!Open(l)) {
    Close(l);
    return state.SkipWithError("the preset list or its sixteen presets could not be had");
  }
  // The presets and their names were just written: the platform trusts
  // what it keeps of a file on its stamp alone once the file has not
  // changed for a second, as a user's stored presets usually have not.
  Repaint(l);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  bench::TimeBeside(state, {"ours_us", "ref_us", "x_ref"}, [&] { Repaint(l); }, [&] { Floor(l); });
  Close(l);
}
BENCHMARK(BM_PresetListRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
