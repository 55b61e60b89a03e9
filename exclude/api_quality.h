// The handle's quality snapshot: the settings saved by VORNDrvEnable or
// VORNDrvSaveQualityData, and the quality-class items put back from it.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

LONG ApiSaveQualityData(DrvApiHandle handle);
LONG ApiRestoreQualityData(DrvApiHandle handle);
// An item's value read from a settings image of the context's layout: the
// number, or the address of a text or block inside the image; 0 when the
// item does not lie wholly inside it.
ULONG_PTR ApiSnapshotItemValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, BYTE *image);
