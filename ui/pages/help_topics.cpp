// The topic of a help id inside the HTML help file.
#include "data/model_tables.h"
#include "ui/framework/ui_environment.h"
#include "ui/pages/feature_services.h"

// Help ids are 16-bit; the table's end row (id 0) stops the walk, so id 0
// itself is never found.
LPCWSTR HelpTopicFind(ULONGLONG helpId) {
  const WORD id = WORD(helpId);
  for (const HelpTopicRow *row = UiGetHelpTopicTable(); row && WORD(row->helpId); ++row)
    if (WORD(row->helpId) == id) return row->path;
  return nullptr;
}
