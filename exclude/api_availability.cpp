/*
 * Answers whether items, options and page controls can be offered under the current settings, and
 * lists the API numbers or names of an item's options. The tests combine the model's keyword nodes
 * and their conditions with the option groups of the pages. The list routines walk the same option
 * chain and use one filter, so a caller can ask for the count with a null buffer first and fill it
 * in a second call.
 */
#include <cstring>

#include "data/model_tables.h"
#include "exclude/api_merge.h"
#include "exclude/api_shared.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/fixed_tables.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"

namespace {

constexpr DWORD kFilterOffered = 0x1;
constexpr LONG kNoPickOne = -65536;

// Must hold before FirstOption is called, which reads the keyword without a null test.
bool IsPickOneWithOptions(const MdImKeyword *keyword) {
  return keyword && (MdTypeForm(keyword->type) & 0xFF) == MD_TYPE_PICKONE && keyword->options;
}

const void *FirstOption(const MdImKeyword *keyword) { return MdPtr<const void>(keyword->options); }

// The keyword node's option lies in an option group (on a page) and the
// keyword's own rule does not hold; pageId 0 looks on every page.
int Offered(DriverContext *context, WORD itemId, WORD pageId) {
  const MdImKeyword *node = MdFindKeywordPaper(itemId, context);
  if (!node) return 0;
  const PageRecord *page = nullptr;
  // The page stays null for pageId 0, which searches every group; a page id that is not found
  // answers 0 instead of widening the search.
  if (pageId) {
    page = GroupFind(context, pageId);
    if (!page) return 0;
  }
  if (!GroupFindOptionById(context, page, WORD(node->symbol))) return 0;
  return MdEvalOptionCond(node, 0, context) ? 0 : 1;
}

// Whether an option counts under the filter.
bool Counts(const MdImKeyword *keyword, WORD optionId, DWORD filter, DriverContext *context) {
  // Without the offered bit no condition is evaluated and each option counts.
  if (!(filter & kFilterOffered)) return true;
  DWORD hidden = 0, disabled = 0;
  MdOptionConds(keyword, optionId, context, &hidden, &disabled);
  return !hidden && !disabled;
}

}  // namespace

int ItemAvailable(DriverContext *context, WORD itemId, WORD optionId, DWORD flags) {
  if (!CapsIsAvailable(context, 0, itemId)) return 0;
  const MdImKeyword *node = ApiFindConstraintNode(itemId, context);
  if (!node) return 0;
  DWORD hidden = 0, disabled = 0;
  // The flags choose the conditions: 0x1 asks for hidden, 0x2 for disabled. A condition not asked
  // for stays 0, so a disabled option still answers 1 under flags 0x1.
  MdOptionConds(node, optionId, context, flags & 0x1 ? &hidden : nullptr, flags & 0x2 ? &disabled : nullptr);
  return hidden || disabled ? 0 : 1;
}

int ApiItemOffered(DriverContext *context, WORD itemId) { return Offered(context, itemId, 0); }

int ApiItemOfferedInGroup(DriverContext *context, WORD itemId, WORD pageId) {
  // Page 0 is refused here because Offered would take it as "every page".
  return pageId ? Offered(context, itemId, pageId) : 0;
}

int ApiGroupOptionAvailable(DriverContext *context, WORD pageId, WORD controlKey, DWORD flags) {
  const PageRecord *page = GroupFind(context, pageId);
  const ItemControl *control = page ? GroupFindOptionByKey(context, page, controlKey) : nullptr;
  if (!control) return 0;
  const WORD symbol = WORD(control->Symbol);
  // Bit 0x1 tests the first condition and bit 0x2 the second; with both set, either one makes the
  // control unavailable. Only results above 0 count as holding.
  if ((flags & 0x1) && MdEvalCondNode(symbol, 0, context) > 0) return 0;
  if (flags & 0x2) return MdEvalCondNode2(symbol, 0, context) > 0 ? 0 : 1;
  return 1;
}

LONG ApiOptionIdForValue(DriverContext *context, WORD itemId, LONG apiNumber) {
  if (!ApiFindConstraintNode(itemId, context)) return 0;
  const MdImKeyword *keyword = MdFindKeywordPaper(itemId, context);
  // A keyword that is not a pick list has no option to return: type bit 0x8000 answers -65536,
  // everything else 0, the same answer as for a number that is not found.
  if (!IsPickOneWithOptions(keyword)) return keyword && (keyword->type & 0x8000) ? kNoPickOne : 0;
  for (const void *option = FirstOption(keyword); option; option = MdNextOption(option)) {
    const WORD id = MdOptionId(option);
    const OptionValueRow *row = OptionValueFind(itemId, id);
    // Rows that are not enabled are passed over, and the first match in option order wins when
    // numbers repeat.
    if (row && row->one && row->value == apiNumber) return id;
  }
  return 0;
}

LONG ApiOptionValuesWork(DriverContext *context, SHORT *values, WORD itemId, DWORD filter) {
  const MdImKeyword *keyword = MdFindKeywordPaper(itemId, context);
  if (!IsPickOneWithOptions(keyword)) return -1;
  const LONG limit = MdListCount(FirstOption(keyword));
  LONG counted = 0, seen = 0;
  for (const void *option = FirstOption(keyword); option && seen < limit; option = MdNextOption(option), ++seen) {
    const WORD id = MdOptionId(option);
    const OptionValueRow *row = OptionValueFind(itemId, id);
    // Tested before the filter, so even an option that the filter would drop makes the whole list
    // fail when its row is missing.
    if (!row || !row->one) return -1;  // every option needs its enabled row
    if (!Counts(keyword, id, filter, context)) continue;
    // The index counts only accepted options, so the values stand without gaps. They are narrowed
    // to 16 bits.
    if (values) values[counted] = SHORT(row->value);
    ++counted;
  }
  // An empty result is reported as -1, so callers never see 0 from here.
  return counted ? counted : -1;
}

LONG ApiOptionValuesAll(DriverContext *context, SHORT *values, WORD itemId) {
  return ApiOptionValuesWork(context, values, itemId, 0);
}

LONG ApiOptionNamesWork(DriverContext *context, LPWSTR slots, DWORD slotChars, WORD itemId, DWORD filter) {
  const MdImKeyword *keyword = MdFindKeywordPaper(itemId, context);
  if (!IsPickOneWithOptions(keyword)) return -1;
  LONG counted = 0;
  for (const void *option = FirstOption(keyword); option; option = MdNextOption(option)) {
    const WORD id = MdOptionId(option);
    if (!Counts(keyword, id, filter, context)) continue;
    // Names are packed like the values: the second accepted option starts slotChars characters
    // into the buffer, whatever was skipped before it. Unlike the value list, no value row is
    // needed.
    if (slots && slotChars) ResGetString(context, id, slots + size_t(counted) * slotChars, slotChars, TRUE);
    ++counted;
  }
  return counted ? counted : -1;
}

LONG ApiOptionNamesAll(DriverContext *context, LPWSTR slots, DWORD slotChars, WORD itemId) {
  return ApiOptionNamesWork(context, slots, slotChars, itemId, 0);
}
