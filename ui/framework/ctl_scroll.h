// The value controls built on scroll-bar windows (spins, the plain scroll
// bar, the drawn slider) and the trackbar: what they share, and the
// slider's drawing that the control window procedure calls.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// The system width of a horizontal scroll-bar arrow.
int UiArrowWidth();

// Steps of the kind-3 type data, used only when the data names a track
// picture; else the defaults given.
struct ScrollSteps {
  int line;
  int page;
};
ScrollSteps CtlScrollSteps(const ItemControl *control, int defaultPage);
// The track picture of kind-3 type data, 0 when none.
WORD CtlScrollPicture(const ItemControl *control);

// The scroll bar's range (SBM_GETRANGE).
void CtlScrollRange(HWND window, int *minimum, int *maximum);
// A disabled control whose window is still enabled is disabled.
void CtlScrollDisableWindow(const ItemControl *control);

// Whether the hook modules say the slider runs mirrored (event 58).
BOOL CtlSliderMirrored(DriverContext *context, const ItemControl *control);

// Draws a type-84 slider: buttons, thumb, marks and its track picture.
void CtlSliderPaint(DriverContext *context, PageRecord *page, ItemControl *control, int mirrored);
void CtlSliderPaintNormal(DriverContext *context, PageRecord *page, ItemControl *control);
void CtlSliderPaintMirrored(DriverContext *context, PageRecord *page, ItemControl *control);
