// The settings summaries read every item of a settings buffer that came
// from a devmode or a settings file: texts that need not be terminated,
// option ids with no string, switches of any value. The input is laid over
// the settings buffer (the rest keeps the model's defaults) and the four
// summaries are built into multi-line edits; each text stays inside its
// buffer and ends with the overflow mark or a line of its own.
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/model_tables.h"
#include "data/settings_layout.h"
#include "fuzz_machine.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/ui_modules.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/pages/status_text.h"

namespace {

struct Summary {
  WORD pageId;
  WORD controlId;
};
constexpr Summary kSummaries[] = {{1020, 2248}, {1007, 2148}, {4032, 3164}, {4027, 3086}};
constexpr size_t kCount = sizeof kSummaries / sizeof kSummaries[0];

struct Page {
  HWND window = nullptr;
  ItemControl controls[kCount]{};
  PageRecord *pages[kCount]{};
  std::vector<BYTE> defaults;
};

Page &ThePage() {
  static Page page = [] {
    Page p;
    DriverContext *context = vornfuzz::ModelContext();
    vornfuzz::Check(context && context->settings);
    plat::ui::SystemModulesRegister();
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 400;
    t.cy = 400;
    for (size_t i = 0; i < kCount; ++i)
      t.items.push_back({u"EDIT", u"", UINT(100 + i), WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 10,
                         int(10 + 90 * i), 380, 80});
    p.window = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
    vornfuzz::Check(p.window != nullptr);
    for (size_t i = 0; i < kCount; ++i) {
      p.pages[i] = GroupFind(context, kSummaries[i].pageId);
      const ItemControl *control =
          p.pages[i] ? GroupFindOptionByKey(context, p.pages[i], kSummaries[i].controlId) : nullptr;
      vornfuzz::Check(control && control->TypeData);
      p.controls[i] = *control;
      p.controls[i].Window = GetDlgItem(p.window, int(100 + i));
    }
    p.defaults.assign(context->settings, context->settings + kDmSettingsBufferSize);
    return p;
  }();
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ThePage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Page &page = ThePage();
  DriverContext *context = vornfuzz::ModelContext();
  std::memcpy(context->settings, page.defaults.data(), kDmSettingsBufferSize);
  std::memcpy(context->settings, data, size < kDmSettingsBufferSize ? size : kDmSettingsBufferSize);
  static char16_t text[kStatusTextChars + 2];
  for (size_t i = 0; i < kCount; ++i) {
    HWND edit = static_cast<HWND>(page.controls[i].Window);
    SetWindowTextW(edit, u"");
    StatusTextBuild(context, page.pages[i], &page.controls[i]);
    const int n = GetWindowTextW(edit, text, int(kStatusTextChars + 2));
    vornfuzz::Check(n >= 0 && n < int(kStatusTextChars));
  }
  std::memcpy(context->settings, page.defaults.data(), kDmSettingsBufferSize);
  return 0;
}
