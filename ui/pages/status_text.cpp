// The settings summaries of the STATUS, MAINTENANCE, LIMITATION_STATUS and
// VERSION2 dialogs. Every append is bounded by the room left, keeping back
// enough for a separator and the overflow mark, so that a long value cuts
// its own line and the mark still comes where the summary stops.
#include "ui/pages/status_text.h"

#include "data/model_tables.h"
#include "data/ui_tables.h"
#include "model/chapter_table.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/memory.h"
#include "plat/window.h"
#include "plat/wstr.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "storage/registry_access.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/item_format_value.h"
#include "ui/framework/ui_environment.h"
#include "ui/pages/status_conditions.h"

namespace {

constexpr WORD kPageStatus = 1020;         // QMD_IDD_DIALOG_STATUS
constexpr WORD kControlStatusList = 2248;  // QMD_IDC_STATUS_LIST
constexpr WORD kPageOption = 1011;         // QMD_IDD_DIALOG_OPTION
constexpr WORD kControlTrayTable = 2166;   // QMD_IDC_OPTION_CHOICE_SOURCE

constexpr WORD kLabelInstalledOptions = 13442;
constexpr WORD kLabelTrays = 13444;
constexpr WORD kLabelRegion = 13440;
constexpr WORD kLabelRegionLetter = 13628;
constexpr WORD kLabelProduct = 13420;
constexpr WORD kStringTrayPaper = 13446;
constexpr WORD kStringTrayMedia = 13447;
constexpr WORD kStringTrayLock = 13448;
constexpr WORD kStringOn = 370;
constexpr WORD kStringOff = 371;

constexpr WORD kItemTrayPaperFirst = 10175;  // qdmTray1Paper
constexpr WORD kItemTrayMediaFirst = 10207;  // qdmTray1Media
constexpr WORD kItemTrayLockFirst = 10239;   // qdmTrayLock0

// Five KATAKANA MIDDLE DOTs and "etc".
constexpr char16_t kOverflow[] = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";
constexpr DWORD kOverflowChars = sizeof kOverflow / sizeof kOverflow[0] - 1;
constexpr char16_t kSeparator[] = u"\r\n";
// A separator is followed by the overflow mark when fewer are free.
constexpr DWORD kLowWater = 256;
// Held back from line content: a separator, the mark and the terminator.
constexpr DWORD kReserve = 2 + kOverflowChars + 1;

struct StatusEntry {
  WORD label;
  WORD switchSymbol;
  WORD valueSymbol;
};

// The text under construction in a buffer of `capacity` characters.
class StatusText {
 public:
  StatusText(DriverContext *context, LPWSTR buffer, DWORD capacity)
      : context_(context), buffer_(buffer), capacity_(capacity) {
    buffer_[0] = 0;
  }

  // Room for line content, the reserve kept back.
  DWORD Room() const { return length_ + kReserve < capacity_ ? capacity_ - kReserve - length_ : 0; }
  LPWSTR End() { return buffer_ + length_; }

  void String(DWORD stringId) {
    if (const DWORD room = Room(); room > 1) {
      ResGetString(context_, stringId, End(), room, TRUE);
      Settle(room);
    }
  }
  void Value(WORD symbol) {
    if (const DWORD room = Room(); room > 1) {
      ItemFormatValue(context_, symbol, End(), room);
      Settle(room);
    }
  }
  // The separator and the overflow mark may use the reserve.
  void Raw(const char16_t *text, DWORD count) {
    for (DWORD i = 0; i < count && length_ + 1 < capacity_; ++i) buffer_[length_++] = text[i];
    buffer_[length_] = 0;
  }
  // A line break inside an entry's own lines, kept out of the reserve.
  void Break() {
    if (Room() > 2) Raw(kSeparator, 2);
  }
  // A separator after a line; false when the buffer ran short and the text
  // ends with the overflow mark.
  bool NextLine() {
    Raw(kSeparator, 2);
    if (capacity_ - length_ >= kLowWater) return true;
    Raw(kOverflow, kOverflowChars);
    return false;
  }

  void Line(WORD label, const StatusEntry &entry) {
    String(label);
    const ULONG_PTR s = entry.switchSymbol ? ItemGetOptionIdByControlId(context_, entry.switchSymbol, nullptr) : 1;
    if (s == 1 && entry.valueSymbol)
      Value(entry.valueSymbol);
    else if (entry.switchSymbol)
      Value(entry.switchSymbol);
  }

 private:
  // What a writer put at End(), cut to the room it was given.
  void Settle(DWORD room) {
    DWORD n = 0;
    while (n + 1 < room && End()[n]) ++n;
    length_ += n;
    buffer_[length_] = 0;
  }

  DriverContext *context_;
  LPWSTR buffer_;
  DWORD capacity_;
  DWORD length_ = 0;
};

// Every installed option whose rule is on, one line each.
void InstalledOptions(DriverContext *context, StatusText &text) {
  for (const OptionRule *rule = OptionRuleTableGet(); rule && rule->key; ++rule) {
    if (ItemGetOptionId(context, rule->item) != ULONG_PTR(LONG_PTR(rule->value))) continue;
    if (rule->item2 && ItemGetOptionId(context, rule->item2) != ULONG_PTR(LONG_PTR(rule->value2))) continue;
    text.String(rule->key);
    text.Break();
  }
}

// The shown trays of the OPTION dialog's tray table: name, paper, media
// and lock of each.
void Trays(DriverContext *context, StatusText &text) {
  const PageRecord *page = GroupFind(context, kPageOption);
  const ItemControl *table = page ? GroupFindOptionByKey(context, page, kControlTrayTable) : nullptr;
  const auto *keyword = static_cast<const MdImKeyword *>(table ? table->Node : nullptr);
  if (!keyword) return;
  WORD id = 0;
  for (const void *option = CtlNextShownOption(context, keyword, nullptr, &id); option;
       option = CtlNextShownOption(context, keyword, option, &id)) {
    const TrayMapEntry *row = TrayMapRow(id);
    if (row->stringId == 0 || row->tray > 31) continue;
    const WORD t = WORD(row->tray);
    text.String(row->stringId);
    text.Break();
    text.String(kStringTrayPaper);
    text.String(DWORD(ItemGetOptionId(context, WORD(kItemTrayPaperFirst + t))));
    text.Break();
    text.String(kStringTrayMedia);
    text.String(DWORD(ItemGetOptionId(context, WORD(kItemTrayMediaFirst + t))));
    text.Break();
    text.String(kStringTrayLock);
    text.String(ItemGetOptionId(context, WORD(kItemTrayLockFirst + t)) ? kStringOn : kStringOff);
    text.Break();
  }
}

// True when the version item of the label has an empty text.
bool VersionEmpty(DriverContext *context, WORD item) {
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, item);
  WCHAR first[2] = {};
  return !descriptor || !ItemGetString(context, descriptor, first, 2) || first[0] == 0;
}

// The lines of the status list: count, then the entries.
void BuildFromList(DriverContext *context, const WORD *list, StatusText &text) {
  const WORD count = list[1];
  const auto *entries = reinterpret_cast<const StatusEntry *>(list + 2);
  StatusOccurrences occurrences;
  for (WORD w = 0; w < count; ++w) {
    const StatusEntry &entry = entries[w];
    const WORD label = entry.label;
    if (StatusValueLeavesOut(context, label, entry.valueSymbol, occurrences)) continue;
    if (const WORD item = StatusVersionItem(label); item && VersionEmpty(context, item)) {
      text.Break();
      continue;
    }
    if (label == kLabelInstalledOptions) {
      text.String(label);
      text.Break();
      InstalledOptions(context, text);
      continue;
    }
    if (label == kLabelTrays) {
      text.String(label);
      text.Break();
      Trays(context, text);
      continue;
    }
    if (label == kLabelRegion || label == kLabelRegionLetter) {
      text.Line(LetterRegionActive(context) ? kLabelRegionLetter : kLabelRegion, entry);
    } else {
      if (label == kLabelProduct && ProductSuiteCheck(PRODUCT_JOB_BINDER, context) != 1) continue;
      if (StatusKeywordHides(context, label)) continue;
      text.Line(label, entry);
    }
    if (w + 1 < count && !text.NextLine()) return;
  }
}

// "\" followed by "n" becomes CR LF, in place (same length).
void BreakLines(LPWSTR text) {
  for (; text[0] && text[1]; ++text) {
    if (text[0] == u'\\' && text[1] == u'n') {
      text[0] = u'\r';
      text[1] = u'\n';
      ++text;
    }
  }
}

struct Buffers {
  LPWSTR text = nullptr;
  LPWSTR shown = nullptr;
  ~Buffers() {
    if (text) GlobalFree(text);
    if (shown) GlobalFree(shown);
  }
};

}  // namespace

void StatusTextBuild(DriverContext *context, PageRecord *, ItemControl *control) {
  if (!context || !control) return;
  const WORD *list = CtlGetTypeData(control, 4);
  const DWORD capacity = list ? kStatusTextChars : kStatusPlainTextChars;
  Buffers b;
  b.text = static_cast<LPWSTR>(GlobalAlloc(GMEM_FIXED, capacity * sizeof(WCHAR)));
  b.shown = static_cast<LPWSTR>(GlobalAlloc(GMEM_FIXED, capacity * sizeof(WCHAR)));
  if (!b.text || !b.shown) return;
  HWND window = static_cast<HWND>(control->Window);
  b.text[0] = 0;
  if (list) {
    StatusText text(context, b.text, capacity);
    BuildFromList(context, list, text);
  } else if (ItemRuntimeDescriptor *item = ControlItem(context, control);
             !item || !ItemGetString(context, item, b.text, capacity)) {
    if (!window || GetWindowTextW(window, b.text, int(capacity)) <= 0) b.text[0] = 0;
  }
  if (!window) return;
  if (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) BreakLines(b.text);
  if (GetWindowTextW(window, b.shown, int(capacity)) <= 0) b.shown[0] = 0;
  if (lstrcmpW(b.text, b.shown) != 0) SetWindowTextW(window, b.text);
}

LONG_PTR StatusModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR, LONG_PTR,
                             void *) {
  auto *p = static_cast<PageRecord *>(page);
  auto *c = static_cast<ItemControl *>(control);
  if (p && c && p->PageId == kPageStatus && c->ControlId == kControlStatusList && message == 15)
    StatusTextBuild(context, p, c);
  return 0;
}
