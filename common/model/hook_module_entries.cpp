// Entry points of the ten setting-hook modules. Each answers the codes it
// owns; a module whose work lives elsewhere answers nothing yet.
#include "model/hook_modules.h"

DWORD StampCommandHook(DriverContext *context, WORD code, void *state) {
  // Re-saving the selected stamp is answered whenever the code is sent.
  return code == HOOK_CMD_STAMP_RESAVE ? 1 : 0;
}

DWORD CmmCommandHook(DriverContext *context, WORD code, void *state) { return 0; }
DWORD CmmEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD CustomSizeCommandHook(DriverContext *context, WORD code, void *state) { return 0; }
DWORD CustomSizeEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD ChapterCmdHook(DriverContext *context, WORD code, void *state) { return 0; }

DWORD TrueTypeEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD LockCommandHook(DriverContext *context, WORD code, void *state) { return 0; }
DWORD LockEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD LimitEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case HOOK_EVT_OPTION_ANSWER:  // fetch the extended tray answers too
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    case HOOK_EVT_LIST_RESOLUTIONS:  // list only the resolutions the rules allow
      if (record) static_cast<HookPointerEvent *>(record)->word = nullptr;
      return 1;
    case HOOK_EVT_STANDARD_PAPER_CLASS:  // this model's standard size class
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    default:
      return 0;
  }
}

DWORD ChapterEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD LimitCommandHook(DriverContext *context, WORD code, void *state) { return 0; }

DWORD HookGetVirtualItemValue(DriverContext *context, WORD itemId) { return 0; }
