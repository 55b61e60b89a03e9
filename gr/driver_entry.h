// The library's entry: attach and detach, the engine's driver query and
// the table of drawing entry points.
#pragma once

#include "plat/engine_device.h"

constexpr ULONG GR_DRIVER_VERSION = 0x30101;
constexpr ULONG GR_ENTRY_COUNT = 30;

void GrProcessAttach(HMODULE module);
void GrProcessDetach();
BOOL GrQueryDriverInfo(DWORD query, void *buffer, DWORD bufferSize, DWORD *needed);
BOOL GrEnableDriver(ULONG engineVersion, ULONG dataSize, DRVENABLEDATA *data);
// The table handed to the engine, in the engine's order.
const DRVFN *GrEntryTable();
