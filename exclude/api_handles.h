// The handles of the application interface: the table of open handles, the
// process-wide lock every export holds, the last error kept per handle, the
// printer that each operation opens for its time, and the load-share rows.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;
struct ApiState;
struct PRINTER_DEFAULTSW;

constexpr int kApiLoadShareRows = 6;

// One row of the load-share table: the value the application sees, the
// qdmLoadShare value it stands for, and whether the printer offers it.
struct ApiLoadShareRow {
  LONG apiValue;
  DWORD loadShare;
  DWORD usable;
};

// Held by every export for its whole call; re-entrant for its thread.
class ApiLock {
 public:
  ApiLock();
  ~ApiLock();
  ApiLock(const ApiLock &) = delete;
  ApiLock &operator=(const ApiLock &) = delete;
};

// Enters a context; answers its new identifier (never 0), or 0 when the
// table cannot grow.
DrvApiHandle ApiHandleAdd(DriverContext *context, const DWORD usable[kApiLoadShareRows]);
void ApiHandleRemove(DrvApiHandle handle);
// The context of an open handle; none for 0, an identifier never issued or
// one already disabled.
DriverContext *ApiContextOf(DrvApiHandle handle);
ApiState *ApiStateOf(DrvApiHandle handle);
ApiState *ApiStateOfContext(DriverContext *context);
// The open handle whose context it is; 0 for none.
DrvApiHandle ApiHandleOfContext(DriverContext *context);
// The size of a list that the handle's last size query reported: a caller
// that names its buffer by a 32-bit address gets no more than that.
DWORD ApiReportedListBytes(DriverContext *context);
void ApiSetReportedListBytes(DriverContext *context, DWORD bytes);
// Open handles (tests and the harness).
int ApiHandleCount();

// Stores a code from effective level 9 on; 1 when stored.
int ApiSetLastError(DrvApiHandle handle, DWORD code);
int ApiStoreError(DriverContext *context, DWORD code);

// Opens the printer named in the work area and puts the handle into both
// printer-handle fields of the context; 1 on success.
int ApiOpenPrinter(DriverContext *context, HANDLE *printer, PRINTER_DEFAULTSW *defaults);
// Closes it and clears the context's fields that held it.
void ApiClosePrinter(DriverContext *context, HANDLE printer);

// What the questions of one aggregate capability record share while it is
// built (exclude/api_allcaps.h): set by the aggregate for its time, null
// for a context of no handle or outside an aggregate.
struct ApiAggregateShare;
void ApiSetAggregateShare(DriverContext *context, ApiAggregateShare *share);
ApiAggregateShare *ApiAggregateShareOf(DriverContext *context);

// The six load-share rows with the usable flags of the handle that owns the
// context (all 0 for a context of no handle); answers 6.
int ApiGetLoadShareTable(DriverContext *context, ApiLoadShareRow rows[kApiLoadShareRows]);
// The option ids of keyword 227 that the rows stand for, in row order of
// the qdmLoadShare values 0, 16, 1, 17, 2, 18.
WORD ApiLoadShareOptionId(int row);
