// The printer-interface library's part of a context's work area.
#pragma once

#include "plat/base.h"
#include "ui/framework/sheet_state.h"
#include "ui/setup/install_defaults.h"

constexpr UINT kUiPathCapacity = 260;

// A kept load copies this record as bytes: every field that holds an
// address or a handle is named in RecordPlain (ui_context.cpp).
struct UiWorkArea {
  // The batch-install INI's path.
  WCHAR batchIniPath[kUiPathCapacity];
  // The install INI's path (InstIniPath).
  WCHAR installIniPath[kUiPathCapacity];
  // Brushes of the pages, made at page-set set-up and deleted with the
  // context.
  void *faceBrush;
  void *whiteBrush;
  // The font substitution table was replaced once in this context (the
  // table in force before is kept for the settings history).
  DWORD fontTableSaved;
  // The request or sheet the context serves.
  UiSheetState sheet;
  // While a control's WM_PAINT runs, the DC of that paint (the drawing
  // routines draw into it instead of a window DC); null otherwise.
  void *paintDC;
  // The caption string id of the push button being drawn: 0 "...",
  // 0xFFFF none.
  WORD buttonCaptionId;
  // What the last capability call's merge took and left (device_caps.cpp);
  // freed with the context.
  struct UiCapsMerge *capsMerge;

  // The pages. ApplyPageId: the first page initialised in the sheet, where
  // the sheet-wide apply runs. LayoutPending: a page is initialised but not
  // laid out yet (refreshes wait for it). RefreshBusy: a refresh runs.
  WORD applyPageId;
  DWORD layoutPending;
  DWORD refreshBusy;
  BYTE firstRunOptionDialog;
  WORD lastCommandId;
  DWORD applyInProgress;
  // The keyword whose action dialog is open: a change inside that dialog
  // does not open it again (cleared when the dialog closes).
  DWORD actionDialogOpen;
  const void *actionDialogNode;
  DWORD deviceSettingsChanged;
  DWORD comInitialized;
  // Chapter names, (wdmChapterMax + 1) x 38 bytes (GlobalAlloc).
  void *chapterBuffer;
  // Loaded from the language library at the page set's set-up.
  void *cursor8000;
  void *cursor8001;
  void *cursor3;
  DWORD faceColor;
  // The context-help menu of HTML-help mode and the window it was shown for.
  void *helpMenu;
  void *helpMenuTarget;
  // The help tip (the tip code owns the window and the timer).
  void *tipWindow;
  WORD tipControlId;
  ULONG_PTR tipTimer;
  void *tipTarget;
  // The tip's position key inside its control (an entry, or the anchor's
  // x, or its y on the printer pictures).
  DWORD tipValue;
  // The cursor shown before the hand over a clickable spot; null when none.
  void *savedCursor;
  // The context's own copies of the type-data lists that name items (a
  // kind-1 list of 9 words and a kind-8 list of 15).
  WORD kind1List[9];
  WORD kind8List[15];
  // Sub-dialogs: the button chosen in the settings-file dialog (0, or 5001
  // save, 5002 load, 5003 delete).
  DWORD fileDialogResult;
  // Batch install: the identity bits the last InstUserIdentity set
  // (batch_install.h), whether "SetUserCode" set or cleared the code, and
  // whether a batch user code is in force (read by the user-code code).
  BYTE batchIdentityBits;
  DWORD batchCodeFlag;
  DWORD batchUserCodeApplied;
  // The printer's first-run values (ui/setup/install_defaults.h).
  InstallDefaults installDefaults;
  // Pictures: the off-screen buffer of one control's drawing (its DC, the
  // bitmap that buffer replaced, and the size to stretch from), the
  // preview bitmap a feature page hands over, and the colour adjustment of
  // the next pictures (lightness, contrast, saturation, red, green, blue;
  // 50 = no change) with its one-shot switch.
  DWORD offscreenPending;
  void *offscreenDC;
  void *offscreenSavedBitmap;
  DWORD offscreenStretch;
  DWORD offscreenWidth;
  DWORD offscreenHeight;
  // Some drawing covered the whole buffer from its own pixels: nothing of
  // what the control showed before is left in it.
  DWORD offscreenWhole;
  void *previewBitmap;
  DWORD adjustOnce;
  DWORD colorAdjust[6];

  // The version dialogs: the real driver version while a dummy one is
  // shown (empty when none is kept).
  WCHAR keptDriverVersion[32];
  // The path chosen in the last file dialog (several files: the folder,
  // then the names, blank-separated).
  WCHAR lastFilePath[1025];
  // The device values the preset dialog's refresh kept for its opener
  // (GlobalAlloc pairs of item row and option id, ended by a zero pair).
  void *presetDeviceValues;
  // The pixels of owner-drawn list entries and of tray lines kept for
  // drawing them again (drawn_cell_memo.h); freed with the pictures.
  void *drawnCells;
};
