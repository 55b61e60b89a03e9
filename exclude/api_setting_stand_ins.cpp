// Stand-ins for the settings whose handlers a later version of this library
// brings (colour and quality, stamps and fonts, chapters, trays and the
// other settings not handled yet): their rows are in the table, and a set
// or get of them is refused with error 100 here, in one place.
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"

LONG ApiSetNotYet(DriverContext *context, DWORD, void *, BYTE *, DWORD) {
  ApiStoreError(context, VORN_API_GENERAL);
  return -1;
}

LONG ApiGetNotYet(DriverContext *, DWORD, void *, DWORD) { return -1; }
