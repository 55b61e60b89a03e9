// A device reset in the middle of a document: the engine enables a new
// device for the application's new devmode and hands it the old one, so
// that the document goes on as one job on the same output.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_device.h"

// Moves the document (page count, output binding, job name, colour
// transform, glyph-cache generation) from the old device to the new one.
// FALSE with ERROR_INVALID_PARAMETER for an invalid device; FALSE when the
// old device's records could not be sent.
BOOL DrvResetPDEV(DHPDEV oldDevice, DHPDEV newDevice);

// The new device keeps the old devmode, with the settings a reset may
// change taken from the new one, when both print in the same colour,
// quality and duplex selection. 1 when the old devmode was taken over.
// The new devmode's block is never written past its own size.
int GrCarryDevmode(const void *oldDevmode, void *newDevmode);
// 1 when both devmodes have the same dmColor, dmPrintQuality and duplex
// selection bit; 0 otherwise, also when one is too short to hold them.
int GrSameColourAndQuality(const void *devmode, const void *other);
// Puts the settings a reset may change back into `carried` from
// `settings`, a unit at a time and only where it differs; a single bit is
// set or cleared alone in its word. Units beyond the carried devmode's own
// size are left out. 1 always.
int GrCarryDevmodeChanges(void *carried, const void *settings);
// Writes the old context's user, owner, document, telephone and password
// items into the new context.
void GrCopyUserIdentity(struct DriverContext *newContext, struct DriverContext *oldContext);
