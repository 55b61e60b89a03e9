/*
 * Both functions do nothing, and the message hook answers 0.
 */
#include "ui/pages/h52a_stand_ins.h"

LONG_PTR MarginFontControls(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
void StatusTextBuild(DriverContext *, PageRecord *, ItemControl *) {}
