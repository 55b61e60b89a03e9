/*
 * Lends the shared model context to a given image, walks that image's keywords and their options,
 * asks the paper questions, then puts the context back. Answers are discarded, so a run fails only
 * through what happens inside the calls.
 */
#include "fuzz_model.h"

#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "fuzz_machine.h"
#include "model/md_compile.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/paper_geometry.h"
#include "model/rule_walker.h"
#include "settings/driver_context.h"

namespace vornfuzz {
namespace {

// The paper keyword's item (dmPaperSize) and the output paper item.
constexpr WORD kItemPaperSize = 8;
// Bounds the option walk, so that a list linked back to itself still ends.
constexpr int kMaxOptions = 64;

void ExerciseKeyword(DriverContext *context, const MdImKeyword *keyword) {
  MdRunRules(keyword, context);
  MdKeywordConditionalValue(keyword, context);
  MdEvalOptionCond(keyword, 0, context);
  MdEvalOptionCond2(keyword, 0, context);
  const MdImExclusive *exclusive = MdPtr<const MdImExclusive>(keyword->exclusive);
  if (exclusive) {
    MdFirstTrueValue(MdPtr<const MdImAlertEntry>(exclusive->alerts), context);
    MdWalkRules(MdPtr<const MdImTransactEntry>(exclusive->transact1), context);
    MdEvalRecordCondOrTrue(exclusive, 0, context);
  }
  MdKeywordValue(keyword->itemId, context);
  MdKeywordOptionCount(keyword->itemId, context);
  // Only list-form keywords have their options walked; the others are done after the calls with
  // option 0.
  if (MdFormOfType(keyword->type) != MD_FORM_LIST) return;
  int n = 0;
  for (const void *o = MdPtr<const void>(keyword->options); o && n < kMaxOptions; o = MdNextOption(o), ++n) {
    WORD id = MdOptionId(o);
    MdEvalOptionCond(keyword, id, context);
    MdEvalOptionCond2(keyword, id, context);
    if (keyword->itemId == kItemPaperSize) {
      PaperRect area{};
      PaperSize size{};
      MdPaperArea(context, &area, &size, id);
    }
  }
}

}  // namespace

void ExerciseImage(const ModelImage *image) {
  DriverContext *context = ModelContext();
  // Running rules may change settings, so the whole buffer is copied first. The paper queries
  // below still see what the rules left, because the copy goes back last.
  std::vector<BYTE> saved(context->settings, context->settings + kDmSettingsBufferSize);
  const ModelImage *own = context->image;
  context->image = image;
  int n = 0;
  for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k && n < 4096; k = MdPtr<const MdImKeyword>(k->next), ++n)
    ExerciseKeyword(context, k);
  PaperSize size{};
  MdPaperDims(context, &size, 0);
  MdCurrentPaperSize(context, &size);
  MdOutputPaperSize(context, &size);
  MdFindPaperBySize(context, 2100, 2970, 1);
  // ModelContext hands out the same context each time, so it must not keep pointing at the
  // caller's image.
  context->image = own;
  std::memcpy(context->settings, saved.data(), saved.size());
}

}  // namespace vornfuzz
