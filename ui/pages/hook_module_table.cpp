// Each row starts as the library's and takes the interface's hooks for the
// pages its module drives. Every hook keeps the library's form, so a row's
// command hook is reached the same way from the library and from a page.
#include "ui/pages/hook_module_table.h"

#include <initializer_list>

#include "model/hook_modules.h"
#include "plat/window.h"
#include "ui/pages/chapter_module.h"
#include "ui/pages/font_subst.h"
#include "ui/pages/free_size_module.h"
#include "ui/pages/lock_module.h"
#include "ui/pages/option_module.h"
#include "ui/pages/preset_module.h"
#include "ui/pages/print_type_module.h"
#include "ui/pages/quality_module.h"
#include "ui/pages/stamp_module.h"
#include "ui/pages/status_text.h"

namespace {

// Starts from the library's row and replaces only the hooks named for it, so the rest keep working
// as in the library: the custom-size row, for example, keeps the library's event hook. Rows
// without a case are copied unchanged.
HookModule BuildRow(LONG row, const HookModule &library) {
  HookModule copy = library;
  switch (row) {
    case HOOK_ROW_PRESETS: copy.message = PresetModuleMessage; copy.event = PresetModuleEvent; break;
    case HOOK_ROW_STAMPS: copy.message = StampModuleMessage; copy.event = StampModuleEvent; break;
    case HOOK_ROW_CMM: copy.command = QualityModuleQuery; copy.message = QualityModuleMessage; break;
    case HOOK_ROW_CUSTOM_SIZE: copy.command = FreeSizeModuleQuery; copy.message = FreeSizeModuleMessage; break;
    case HOOK_ROW_CHAPTER: copy.command = ChapterModuleQuery; copy.message = ChapterModuleMessage; copy.event = ChapterModuleEvent; break;
    case HOOK_ROW_OPTION_TRAYS: copy.message = OptionModuleMessage; break;
    case HOOK_ROW_TRUETYPE: copy.message = FontSubstModuleMessage; break;
    case HOOK_ROW_STATUS: copy.message = StatusModuleMessage; break;
    // Row names and hook names do not pair up here: HOOK_ROW_LOCK takes the limitation dialog's
    // message hook, and HOOK_ROW_LIMIT takes the print-type hooks.
    case HOOK_ROW_LOCK: copy.command = LockModuleQuery; copy.message = LimitationModuleMessage; copy.event = LockModuleEvent; break;
    case HOOK_ROW_LIMIT: copy.command = PrintTypeModuleQuery; copy.message = PrintTypeModuleMessage; copy.event = PrintTypeModuleEvent; break;
    default: break;
  }
  return copy;
}

// Each row sets the bit of its own number, so rows 1 and 3 give 2 | 8 = 10.
constexpr unsigned Rows(std::initializer_list<HookModuleRow> rows) {
  unsigned bits = 0;
  for (HookModuleRow row : rows) bits |= 1u << row;
  return bits;
}

}  // namespace

// This must be kept in step with the message hooks: a hook that starts to act on a new message of
// a control needs its row added here, or the chain may pass it by.
unsigned UiHookRowsTakingControlMessage(unsigned message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_PASTE:
    case 2985:  // the advanced dialog's key buttons
    case 2986: return Rows({HOOK_ROW_LIMIT});
    case WM_PAINT:
      // The lock row is here for the limitation summary page, whose list gets its text when it is
      // painted.
      return Rows({HOOK_ROW_PRESETS, HOOK_ROW_CHAPTER, HOOK_ROW_OPTION_TRAYS, HOOK_ROW_STATUS, HOOK_ROW_LOCK,
                   HOOK_ROW_LIMIT});
    case WM_ERASEBKGND: return Rows({HOOK_ROW_CHAPTER, HOOK_ROW_LIMIT});
    case WM_DRAWITEM:
      return Rows({HOOK_ROW_CMM, HOOK_ROW_CUSTOM_SIZE, HOOK_ROW_CHAPTER, HOOK_ROW_OPTION_TRAYS, HOOK_ROW_TRUETYPE});
    case WM_MEASUREITEM: return Rows({HOOK_ROW_CMM});
    case WM_NOTIFY:
    case WM_LBUTTONUP: return Rows({HOOK_ROW_OPTION_TRAYS});
    case WM_CHAR: return Rows({HOOK_ROW_OPTION_TRAYS, HOOK_ROW_LIMIT});
    case WM_INITDIALOG:
      // The lock row is absent because its hook acts on WM_INITDIALOG only when no control is
      // given, and this mask concerns messages of controls.
      return Rows({HOOK_ROW_PRESETS, HOOK_ROW_STAMPS, HOOK_ROW_CMM, HOOK_ROW_CUSTOM_SIZE, HOOK_ROW_CHAPTER,
                   HOOK_ROW_OPTION_TRAYS, HOOK_ROW_TRUETYPE, HOOK_ROW_LIMIT});
    case WM_COMMAND: return Rows({HOOK_ROW_PRESETS, HOOK_ROW_STAMPS, HOOK_ROW_CMM, HOOK_ROW_CUSTOM_SIZE,
                                  HOOK_ROW_CHAPTER, HOOK_ROW_OPTION_TRAYS, HOOK_ROW_TRUETYPE, HOOK_ROW_LOCK,
                                  HOOK_ROW_LIMIT});
    // The spins of the saved-sizes dialog need this one.
    case WM_VSCROLL: return Rows({HOOK_ROW_CUSTOM_SIZE});
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case kMsgPresetDuplicate: return Rows({HOOK_ROW_PRESETS});
    case kMsgPresetFocusEdit: return Rows({HOOK_ROW_PRESETS, HOOK_ROW_CMM, HOOK_ROW_LIMIT});
    default: return 0;
  }
}

const HookModule *UiHookModuleTable() {
  // The table is built on the first call, which C++ guarantees happens once even with several
  // threads, and the same rows are returned from then on.
  static const struct Table {
    HookModule rows[HOOK_MODULE_COUNT];
    Table() { HookModuleTableAdjusted(rows, BuildRow); }
  } table;
  return table.rows;
}
