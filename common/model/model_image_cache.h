// Model image cache and loading.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ModelImage;

// The relocated model image of the context's data file (shared through the
// process image list), or null.
const ModelImage *MdImageLoad(DriverContext *context);
