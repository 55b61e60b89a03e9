// Alert messages of the model.
#include "data/model_tables.h"

// The rows are authored with the model's data file.
const MessageTable kMessageTable = {0, nullptr};
