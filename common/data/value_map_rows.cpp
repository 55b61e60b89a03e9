// Stored values and the data-file option numbers they stand for.
#include "data/value_maps.h"

const ValueMapEntry kValueMap_dmOrientation[] = {
    {1, 2026, 0},
    {2, 2027, 0},
    {0, 0, 0},
};
