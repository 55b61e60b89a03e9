// A repaint of the quality tab's list of 8 user quality sets beside its
// 8 loads of the sets by key, in the same run: each row draws its picture
// and the set's stored name under a settings-history bracket, and the
// bracket and the drawing must stay small beside the loads themselves.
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
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/pages/quality_module.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr int kSets = 8;
constexpr UINT kList = 2134;
constexpr int kRowWidth = 240, kRowHeight = 28;

struct Bench {
  DriverContext *context = nullptr;
  HWND window = nullptr;
  ItemControl list{};
  PageRecord page{};
  HDC dc = nullptr;
  std::vector<std::u16string> keys;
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

void BM_QualityListRepaint(benchmark::State &state) {
  Bench *b = Prepare();
  if (!b) return state.SkipWithError("the model's printer could not be prepared");
  bench::TimeBeside(state, {"ours_us", "loads_us", "x_loads"}, [b] { Repaint(*b); }, [b] { Loads(*b); });
}
BENCHMARK(BM_QualityListRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
