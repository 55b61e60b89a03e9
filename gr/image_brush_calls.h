// What the transfer calls take from brush realisation, mixes and clipping.
#pragma once

#include "brush.h"
#include "clip_select.h"
