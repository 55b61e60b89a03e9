// Devmodes that arrive from outside (applications, the spooler, jobs) are
// read only within what they declare: their public size plus their private
// size, and no further than the buffer the caller says it holds.
#pragma once

#include "plat/base.h"

struct DEVMODEW;

// The smallest public part whose fields anything here reads: up to and
// including dmFields.
constexpr WORD kDmSmallestHeader = 76;

// The bytes of the devmode that may be read: dmSize + dmDriverExtra, cut to
// limit when limit is not 0; 0 for a null devmode or a header shorter than
// kDmSmallestHeader (or than the limit allows).
DWORD DmOutsideExtent(const DEVMODEW *devmode, DWORD limit);

// The dmFields bits whose field lies wholly inside the public size.
DWORD DmFieldsWithinSize(DWORD fields, WORD publicSize);

// A private copy (GlobalAlloc, zero-filled beyond the copied bytes up to at
// least the driver's total size) of the readable extent, with dmFields
// reduced to the fields inside dmSize; null for a devmode that counts as
// absent or when memory is short. The caller frees it with GlobalFree.
DEVMODEW *DmOutsideCopy(const DEVMODEW *devmode, DWORD limit);

// The settings-version state of an outside devmode (DmVersionCheck): -1 when
// it counts as absent or is too short to carry the version.
int DmOutsideVersionCheck(const DEVMODEW *devmode, DWORD limit);
