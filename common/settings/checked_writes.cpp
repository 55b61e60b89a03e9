#include "settings/checked_writes.h"

#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "settings/item_store.h"

DWORD ItemRunRules(DriverContext *context, WORD itemId) {
  if (context == nullptr || ItemFindDescriptor(context, itemId) == nullptr) return 0;
  const MdImKeyword *keyword = MdFindKeyword(itemId, context);
  if (keyword == nullptr) return 0;
  return MdRunRules(keyword, context);
}
