// Least body of ctl_window_proc_stand_ins.h; it goes when its own code
// lands.
#include "ui/framework/ctl_window_proc_stand_ins.h"

DWORD FreeSizeValueRange(DriverContext *, const ItemControl *, LONG *, LONG *) { return 0; }
