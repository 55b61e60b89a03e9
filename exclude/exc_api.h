// The bodies of the PJL command family's exports (the exports themselves
// take the interface lock and forward here). Pointers that the library did
// not issue, or issued and freed, act as null handles.
#pragma once

#include <cstdint>

struct ExcHandle;

namespace exc {

ExcHandle *ExcGetExclusive(const char *printerName);
void ExcFreeExclusive(void *handle);
int32_t ExcSetCommandBase(void *handle, const char *text, int32_t *changeSize);
int32_t ExcGetCommandBase(void *handle, int32_t size, char *buffer, int32_t *needed);
int32_t ExcUpdateCommand(void *handle, const char *line, int32_t *changeSize);
int32_t ExcGetCommandChange(void *handle, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetCommandValue(void *handle, const char *name, int32_t filter, int32_t size, char *buffer,
                           int32_t *needed);
int32_t ExcGetPrinterOption(void *handle, const char *name, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetPrinterValue(void *handle, const char *name, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetWaterMarkList(void *handle, int32_t kind, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetDriverDevmode(const char *printerName, int32_t mode, int32_t size, void *record, int32_t *needed);
int32_t ExcGetIniFileName(const char *printerName, int32_t size, char *buffer, int32_t *needed);

// Issued handles not yet freed (tests and the harness).
int ExcHandleCount();

// Copies a list or text of `length` bytes into the caller's buffer when it
// fits: 0, else 1 with nothing copied; *needed takes the length.
int32_t ExcHandOut(const char *bytes, int32_t length, int32_t size, char *buffer, int32_t *needed);

}  // namespace exc
