// Administrator lock data in printer data: the locked-default settings as
// one whole settings buffer, the individual locked values of trays, media,
// print method, colour, N-up, duplex, resolution and header/footer, the
// user-defined media names, and the table that tells the application
// interface's option lists which locked value replaces a whole list.
#pragma once

#include <cstdint>

#include "plat/base.h"

struct DriverContext;

// One user medium as "CustomMediaData" stores it (little-endian).
struct CustomMediaRecord {
  uint32_t quotient;
  uint32_t charSet;
  char name[260];  // ANSI, terminated
};
static_assert(sizeof(CustomMediaRecord) == 268);

struct OptFixedValueRow {
  WORD optionItem;  // 0: none
  WORD lockFlagItem;
  WORD lockedValueItem;
  WORD zero;
};
static_assert(sizeof(OptFixedValueRow) == 8);

// A locked value: its printer-data name and the item it belongs to; text
// values are wide in printer data and ANSI in the item.
struct LockDataValue {
  LPCWSTR name;
  WORD item;
  bool text;
};
// The header and footer lock's values, in the order they are kept.
const LockDataValue *LockHeaderFooterValues(int *count);

const OptFixedValueRow *OptFixedValueTable();
int OptFixedValueCount();

// "LockDefaultData" into / from the context's locked-default copy; 0 when
// there is no copy or the printer data cannot be read or written. A stored
// value of any other size than the settings buffer's is not taken.
int LockDefaultDataLoad(HANDLE printer, DriverContext *context);
int LockDefaultDataStore(HANDLE printer, DriverContext *context);
// The locked values of every group whose lock flag is set; 1 when all were
// read, 0 at the first value that cannot be read.
int LockDataLoad(HANDLE printer, DriverContext *context);

void CustomMediaReset(DriverContext *context);
int CustomMediaStore(HANDLE printer, DriverContext *context);
int CustomMediaLoad(HANDLE printer, DriverContext *context);
