// The control-type table and the routing between the page framework and
// the per-type handlers: hook chain first, then the type's handler, then a
// repaint of the page, always posted.
#pragma once

#include "plat/base.h"
#include "plat/window.h"
#include "ui/framework/sheet_services.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

struct ControlTypeRow {
  WORD Type;
  CtlKeyFn OnKey;
  CtlInitFn OnInit;
  CtlInitFn OnRefresh;
  CtlCommandFn OnCommand;
  CtlMessageFn OnMessage;
  WNDPROC WndProc;
};

constexpr int kControlTypeCount = 34;
extern const ControlTypeRow kControlTypeTable[kControlTypeCount];

// Phase codes the hook chain is asked with.
constexpr UINT kHookPhaseInit = 272;     // WM_INITDIALOG
constexpr UINT kHookPhaseRefresh = 15;   // WM_PAINT
constexpr UINT kHookPhaseCommand = 273;  // WM_COMMAND

const ControlTypeRow *CtlTypeFind(WORD type);
// Subclasses the window once and runs the type's init handler.
LONG_PTR CtlInitControl(DriverContext *context, PageRecord *page, ItemControl *control);
LONG_PTR CtlTypeRefresh(DriverContext *context, PageRecord *page, ItemControl *control);
// The type's command handler alone (feature pages synthesise commands).
LONG_PTR CtlTypeCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam);
// The page's WM_COMMAND route for one control.
LONG_PTR CtlCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam);
LONG_PTR CtlTypeMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                        LPARAM lParam);
// Whether some type's message handler may act on the message; every type
// answers 0 to any other and changes nothing.
bool CtlTypeMayTake(UINT message);
// Whether CtlMouseMessage may act on the message for some control of the
// context: a type's handler or a hook of the chain may take it.
bool CtlRouteMayTake(DriverContext *context, UINT message);
// The page's route for mouse, owner-draw, colour and scroll messages.
LONG_PTR CtlMouseMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                         LPARAM lParam);
// Selects the combo entry whose item data is `data` and runs the control's
// selection-change command; 0 when no control or entry matches.
LONG_PTR CtlComboSelectByData(DriverContext *context, PageRecord *page, WORD controlId, LONG_PTR data);
// The control's type-data list when its kind word is `kind`; else null.
const WORD *CtlGetTypeData(const ItemControl *control, WORD kind);
