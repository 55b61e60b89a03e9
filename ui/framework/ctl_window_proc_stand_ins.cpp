// Least bodies of ctl_window_proc_stand_ins.h; each goes when its own code
// lands.
#include "ui/framework/ctl_window_proc_stand_ins.h"

void CtlPictureListPaint(DriverContext *, PageRecord *, ItemControl *, HDC, const RECT *) {}
void CtlSliderPaintNormal(DriverContext *, PageRecord *, ItemControl *) {}
void CtlSliderPaintMirrored(DriverContext *, PageRecord *, ItemControl *) {}
int UiArrowWidth() { return 0; }
DWORD FreeSizeValueRange(DriverContext *, const ItemControl *, LONG *, LONG *) { return 0; }
