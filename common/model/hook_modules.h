// The setting-hook modules: ten rows, each with an optional state block and
// command, message and event hooks. The settings library reaches them only
// through the broadcasts of settings/hook_dispatch.h (first answer wins).
#pragma once

#include "plat/base.h"

struct DriverContext;

using HookCommandFn = DWORD (*)(DriverContext *context, WORD code, void *state);
using HookMessageFn = LONG_PTR (*)(DriverContext *context, void *page, void *control, UINT message,
                                   ULONG_PTR wParam, LONG_PTR lParam, void *state);
using HookEventFn = DWORD (*)(DriverContext *context, DWORD code, void *record, void *state);

struct HookModule {
  ULONGLONG stateSize;  // bytes of private state; 0 = none
  void *state;          // per context; null in the static table
  HookCommandFn command;
  HookMessageFn message;
  HookEventFn event;
};

// Rows of the table.
enum HookModuleRow : DWORD {
  HOOK_ROW_PRESETS = 0,
  HOOK_ROW_STAMPS = 1,
  HOOK_ROW_CMM = 2,
  HOOK_ROW_CUSTOM_SIZE = 3,
  HOOK_ROW_CHAPTER = 4,
  HOOK_ROW_OPTION_TRAYS = 5,
  HOOK_ROW_TRUETYPE = 6,
  HOOK_ROW_STATUS = 7,
  HOOK_ROW_LOCK = 8,
  HOOK_ROW_LIMIT = 9,
  HOOK_MODULE_COUNT = 10,
};

constexpr ULONGLONG CHAPTER_MODULE_STATE_SIZE = 8;

// Command codes.
enum HookCommandCode : WORD {
  HOOK_CMD_CMM_FIRST = 111,
  HOOK_CMD_CMM_LAST = 124,
  HOOK_CMD_COPY_COVER_MEDIA = 303,
  HOOK_CMD_COPY_BACK_COVER_MEDIA = 304,
  HOOK_CMD_COPY_MP_INPUT_MEDIA = 305,
  HOOK_CMD_COPY_CHAPTER_MEDIA = 306,
  HOOK_CMD_COPY_REVERSE_COVER_MEDIA = 307,
  HOOK_CMD_LOCK_CAPTURE = 312,
  HOOK_CMD_STAMP_RESAVE = 327,
  HOOK_CMD_LOCK_HF_FONT = 328,
  HOOK_CMD_CLAMP_AJST_POS_VER = 329,
  HOOK_CMD_CLAMP_AJST_POS_HOR = 330,
  HOOK_CMD_CLAMP_CUT_POS = 331,
  HOOK_CMD_COPIES_TO_SEPARATION = 901,
  HOOK_CMD_LOCK_FIRST = 10000,
  HOOK_CMD_LOCK_LAST = 11993,
};

// Event codes.
enum HookEventCode : DWORD {
  HOOK_EVT_INIT = 1,
  HOOK_EVT_TERM = 2,
  HOOK_EVT_CONTROL_ENABLE = 3,
  HOOK_EVT_PICTURE_OVERLAY = 7,
  HOOK_EVT_STORE_ITEM = 4,
  HOOK_EVT_LOAD_ITEM = 5,
  HOOK_EVT_SECTION_ITEM = 6,
  HOOK_EVT_TRAY_DEFAULT_TEST = 8,
  HOOK_EVT_TRAY_DEFAULT_STORE = 9,
  HOOK_EVT_TRAY_ANSWER_BEGIN = 10,
  HOOK_EVT_SETTINGS_APPLIED = 11,
  HOOK_EVT_CHAPTERS_NEEDED = 12,
  HOOK_EVT_PUBLIC_APPLIED = 13,
  HOOK_EVT_LISTS_CARRY_OVER = 15,
  HOOK_EVT_VALUE_TEXT = 16,
  HOOK_EVT_DEVICE_REFRESH = 17,
  HOOK_EVT_LOAD_PASS_END = 18,
  HOOK_EVT_OPTION_ANSWER = 21,
  HOOK_EVT_FULL_ANSWER = 22,
  HOOK_EVT_STORE_PASS_END = 23,
  HOOK_EVT_SECTION_END = 24,
  HOOK_EVT_HISTORY_PUSH = 26,
  HOOK_EVT_HISTORY_RESTORED = 27,
  HOOK_EVT_LIST_RESOLUTIONS = 30,
  HOOK_EVT_LIST_PAPERS_BINS = 33,
  HOOK_EVT_QUALITY_IMPORT = 32,
  HOOK_EVT_PICTURE_PAINTED = 29,
  HOOK_EVT_SUBDIALOG_CANCEL = 34,
  HOOK_EVT_SUBDIALOG_OK = 35,
  HOOK_EVT_CMM_REVALIDATE = 36,
  HOOK_EVT_CUSTOM_SIZE_FIRST = 38,
  HOOK_EVT_CUSTOM_SIZE_LAST = 47,
  HOOK_EVT_CUSTOM_SIZE_51 = 51,
  HOOK_EVT_DEVMODE_MERGE = 52,
  HOOK_EVT_ITEMS_PREPARED = 53,
  HOOK_EVT_STANDARD_PAPER_CLASS = 54,
  HOOK_EVT_CUSTOM_SIZE_55 = 55,
  HOOK_EVT_DENSITY_PICTURE = 56,
  HOOK_EVT_JOB_CONTROL_ITEM = 57,
  HOOK_EVT_DENSITY_SCROLL = 58,
  HOOK_EVT_SAVE_LOCKED_PRESETS = 59,
  HOOK_EVT_SAVE_RESOLUTION_LOCK = 60,
  HOOK_EVT_PAGE_REFRESH = 66,
  HOOK_EVT_COMBO_CHANGED = 67,
};

// Event records (the record's meaning is fixed per code).
struct ItemRuntimeDescriptor;
struct HookPassItemEvent {  // 4, 5
  DWORD passMode;
  const ItemRuntimeDescriptor *item;
  DWORD claimed;  // out
};
struct HookSectionItemEvent {  // 6
  const ItemRuntimeDescriptor *item;
  DWORD skip;  // out
};
struct HookWordEvent {  // 12, 21, 54: one 32-bit in/out word
  DWORD word;
};
struct HookPointerEvent {  // 30, 33: one reference-sized word
  void *word;
};
struct HookDeviceRefreshEvent {  // 17
  void *uiState;    // the user interface's state
  LONGLONG result;  // out
};
struct HookPassEndEvent {  // 18, 23
  DWORD area;
  DWORD passMode;
};
struct HookListsCarryOverEvent {  // 15
  LPCWSTR source;       // INI paths
  LPCWSTR destination;
  DWORD keep;           // keep a count the destination already has
};
struct HookValueTextEvent {  // 16; 57 (no string id: the driver version sent to the job-control plug-in)
  WORD stringId;
  LPWSTR buffer;
  DWORD capacity;  // characters of the buffer, terminator included
};
struct ItemControl;
struct PageRecord;
struct MdImKeyword;
struct DEVMODEW;
struct HookControlValueEvent {  // 38-40, 43, 51, 58: a control and a 64-bit value or flag
  const ItemControl *control;
  LONGLONG value;
};
struct HookControlLengthEvent {  // 41, 55: a length in 1/1200 inch
  const ItemControl *control;
  LONG length;
};
struct HookDevmodeEvent {  // 44 (reads the sizes), 45 (writes them, converted out)
  DEVMODEW *devmode;
  LONGLONG converted;
};
struct HookControlLimitsEvent {  // 46
  const ItemControl *control;
  LONGLONG maximum;  // out
  LONGLONG minimum;  // out
  LONGLONG valid;    // out
};
struct HookPageNodeEvent {  // 47
  const PageRecord *page;
  const MdImKeyword *node;
};
struct HookControlPictureEvent {  // 56
  const ItemControl *control;
  WORD pictureId;
  LONGLONG value;  // out
};
struct RECT;
struct HookPictureOverlayEvent {  // 7: a hook draws its overlay on a picture control
  const ItemControl *control;
  LONG anchorX;
  LONG anchorY;
  void *dc;
  const RECT *rect;
  LONG row;  // the picture's first placement row, 0 when none
};
struct HookControlRectEvent {  // 29: a picture control without dialog id was painted
  const ItemControl *control;
  const RECT *rect;
  LONG_PTR reserved;
};
struct HookTrayTestEvent {  // 8
  DWORD trayFlags;
  DWORD kind;  // chapter default-tray kind 0-3
  WORD result;  // out
};
struct HookTrayStoreEvent {  // 9
  DWORD trayFlags;
  DWORD tray;   // driver tray value
  BYTE *mask;   // the caller's mask of tray kinds found
};
struct HookSectionEndEvent {  // 24
  DWORD transferFlags;  // 1 read, 2 write; 4 with either: preset items only
  LPCWSTR path;         // the settings file
};

struct HookControlEnableEvent {  // 3: a control's enable state is evaluated
  ItemControl *control;
  const PageRecord *page;
  LONGLONG handled;  // out
};
struct HookQualityImportEvent {  // 32: an imported print quality outside the list
  const DEVMODEW *devmode;
  const ItemRuntimeDescriptor *item;
  DWORD value;  // out
};
struct HookPageControlEvent {  // 66: one control of a page is refreshed
  const PageRecord *page;
  ItemControl *control;
};
struct HookControlEvent {  // 67
  ItemControl *control;
};

// The static table and its row count (10).
const HookModule *HookGetModuleTable(LONG *count);
// A deliverable's own table: the library's HOOK_MODULE_COUNT rows, each
// passed through the deliverable's adjustment.
void HookModuleTableAdjusted(HookModule *rows, HookModule (*adjust)(LONG row, const HookModule &library));

// Hooks that answer nothing.
DWORD HookCommandNone(DriverContext *context, WORD code, void *state);
DWORD HookEventNone(DriverContext *context, DWORD code, void *record, void *state);
LONG_PTR HookMessageNone(DriverContext *context, void *page, void *control, UINT message,
                         ULONG_PTR wParam, LONG_PTR lParam, void *state);

// The modules' entry points.
DWORD StampCommandHook(DriverContext *context, WORD code, void *state);
DWORD CmmCommandHook(DriverContext *context, WORD code, void *state);
DWORD CmmEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD CustomSizeCommandHook(DriverContext *context, WORD code, void *state);
DWORD CustomSizeEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD ChapterCmdHook(DriverContext *context, WORD code, void *state);
DWORD ChapterEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD TrueTypeEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD LockCommandHook(DriverContext *context, WORD code, void *state);
DWORD LockEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD LimitCommandHook(DriverContext *context, WORD code, void *state);
DWORD LimitEventHook(DriverContext *context, DWORD code, void *record, void *state);

// Judge-hook virtual items 1301-1460, 16 per module in row order.
constexpr WORD JUDGE_ITEM_FIRST = 1301;
constexpr WORD JUDGE_ITEM_LAST = 1460;
constexpr WORD JUDGE_ITEMS_PER_MODULE = 16;
DWORD HookGetVirtualItemValue(DriverContext *context, WORD itemId);

// Support masks of the application interfaces: 0 capabilities, other
// settings. Id n is bit (0x80 >> ((n-1) mod 8)) of byte (n-1) div 8.
constexpr size_t API_SUPPORT_MASK_BYTES = 64;
const BYTE *ApiBuildSupportMasks(DWORD which);
