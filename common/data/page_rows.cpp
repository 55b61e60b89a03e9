// Property pages and dialogs of the model with their controls.
#include "data/model_tables.h"

// The rows are authored with the user-interface resources.
const PageTable kPageTable = {0, nullptr};
