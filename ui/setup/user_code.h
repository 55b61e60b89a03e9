// User codes from the printer-interface library's side.
#pragma once

struct DriverContext;

// 0 for a queue that is a connection to a print server; 1 when the queue's
// printer data carried the user-code settings ("ServerUse" non-zero) and
// they were taken into items 10002 and 10003; otherwise the defaults of
// KT00C170.ini (UserCodeLoad's answer).
int UserCodeFromServer(DriverContext *context);
// Their build switch is off: 0, nothing done.
int UserCodeInit(DriverContext *context);
int UserCodeReload(DriverContext *context);
