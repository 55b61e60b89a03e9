// Value maps of the items: for each mapped item one array of runs, each run
// ended by option id 0. Items whose map has a second run (the landscape or
// paper-orientation variant) keep it right after the first terminator.
#pragma once

#include "data/item_descriptor.h"

extern const ValueMapEntry kValueMap_dmOrientation[];
