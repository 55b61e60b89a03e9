// Dithering is the engine's halftoning, for every colour.
#include "brush.h"

ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG *) { return DCR_HALFTONE; }
