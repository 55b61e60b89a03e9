// Copying a devmode of another public size, spec version or private part
// into a buffer of this driver's shape (public part followed by the private
// part).
#pragma once

#include "plat/base.h"

struct DEVMODEW;

// The dmSpecVersion implied by the devmode's public size (188: 0x320,
// 212: 0x400, 220: 0x401, else the stored field); 0 for none.
WORD DmSpecVersionFromSize(const DEVMODEW *devmode);

// Copies a source of this driver's public size, or of spec version 0x320,
// into the target; the private part is copied whatever driver wrote it.
// Returns the bytes copied (public plus private) or -1 with the target
// untouched.
int DevmodeConvertVersion(const DEVMODEW *source, DEVMODEW *target);

// The copy of the merge: old 0x320 devmodes are converted; any other source
// has its public part copied and its private part only when it is this
// driver's size and driver version. Returns the bytes copied, or -1 (after
// the public part was copied when the private part was refused).
int DevmodeCopyChecked(const DEVMODEW *source, DEVMODEW *target);
