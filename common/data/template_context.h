// The read-only root of the model database, from which every context is
// deep-copied. It has the field order of the driver context.
#pragma once

#include <cstdint>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/model_tables.h"

struct TemplateContext {
  void *printerHandle;                         // null
  void *printerHandle2;                        // null
  uintptr_t activePageId;                      // 0
  const ItemTable *itemTable;                  // 2033 rows
  const PageTable *pageTable;                  // 80 pages
  const NamedControlTable *namedControlTable;  // 1925 rows
  const OptionValueTable *optionValueTable1;   // 2992 rows
  const OptionValueTable *optionValueTable2;   // 2037 rows
  const MessageTable *messageTable;            // 62 rows
  const ModelConstants *modelConstants;
  const uint8_t *settingsBuffer;               // all zero
  const void *modelImage;                      // null
  const void *workArea;                        // null: contexts get a zeroed one
  void *languageLibrary;                       // null
  void *secondModule;                          // null
};
static_assert(sizeof(TemplateContext) == 15 * sizeof(void *));

const TemplateContext *CfgGetTemplateContext();
