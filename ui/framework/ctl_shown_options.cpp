/*
 * Finds the next option a page may show by walking the keyword's list and passing over options
 * whose condition holds; callers loop by handing back the last result.
 */
#include "ui/framework/ctl_shown_options.h"

#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "settings/item_services.h"
#include "ui/framework/ctl_enable_state.h"

const void *CtlNextShownOption(DriverContext *context, const MdImKeyword *keyword, const void *after, WORD *id) {
  if (id) *id = 0;
  if (!keyword) return nullptr;
  const void *option = after ? MdNextOption(keyword, after) : MdPtr<const void>(keyword->options);
  for (; option; option = MdNextOption(keyword, option)) {
    const void *conditions = nullptr;
    const WORD value = CtlNodeValueId(keyword, option, &conditions);
    // A zero value id ends the walk at once, even with options left in the list.
    if (!value) return nullptr;
    if (conditions && MdEvalOptionCond(keyword, value, context)) continue;
    if (id) *id = value;
    return option;
  }
  return nullptr;
}
