// Captions of the push buttons that show a string instead of their own
// text: looked up into the work area's ButtonCaptionId, which the button
// handlers read.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;

struct ButtonCaptionRow {
  WORD controlId;
  WORD captionId;
};
// A button that shows a fixed text instead of a string.
constexpr WORD kButtonFixedText = 0xFFFF;
// Ended by control id 0.
extern const ButtonCaptionRow kButtonCaptionTable[];

// ButtonCaptionId = the caption of the control's row (0 when none).
void ButtonCaptionLookup(DriverContext *context, const ItemControl *control);
void ButtonCaptionClear(DriverContext *context);
