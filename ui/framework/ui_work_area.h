// The printer-interface library's part of a context's work area.
#pragma once

#include "plat/base.h"
#include "ui/framework/sheet_state.h"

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
};
