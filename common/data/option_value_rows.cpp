// Named values of the items' controls, in two tables searched in order.
#include "data/model_tables.h"

// The rows are authored with the model's data file.
const OptionValueTable kOptionValueTable1 = {0, nullptr};
const OptionValueTable kOptionValueTable2 = {0, nullptr};
