// Value maps of the items: for each mapped item one array named
// kValueMap_<key name>, referenced from the item's row of the item table.
// Each run ends with option id 0. qdmNUPType and qdmDuplexType keep a
// second run (used in landscape) right after the first terminator, and so
// do qdmPunchType and qdmStapleType (used when the paper-orientation
// condition answers 1).
#pragma once

#include "data/item_descriptor.h"

extern const ValueMapEntry kValueMap_dmOrientation[];
