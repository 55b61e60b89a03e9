// The colour-adjustment controls of the quality dialogs show either the
// items common to every object or those of the text, line or image object
// being adjusted; binding moves each control to the items of one kind.
#include "data/model_tables.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/pages/quality_module.h"

namespace {

constexpr WORD kPageUserQuality = 1021;
constexpr WORD kPageUserBalance = 1038;
constexpr WORD kPageIcmMode = 4010;
constexpr WORD kControlSample = 2249;
constexpr int kSampleWords = 9;
constexpr int kSampleFirstItem = 3;  // words 3-8: brightness, contrast, saturation, red, green, blue

struct BindingRow {
  WORD page;
  WORD control;
  WORD items[4];  // common, text, line, image
};

constexpr BindingRow kBindingRows[] = {
    {kPageUserQuality, 2258, {137, 987, 988, 989}},   // dithering
    {kPageUserQuality, 2256, {133, 981, 982, 983}},   // colour-matching mode
    {kPageUserQuality, 2260, {134, 984, 985, 986}},   // colour mode
    {kPageUserQuality, 2574, {132, 978, 979, 980}},   // intent
    {kPageUserQuality, 2820, {163, 1072, 1088, 1104}},  // colour revision
    {kPageUserBalance, 2264, {138, 990, 991, 992}},   // brightness bar
    {kPageUserBalance, 2267, {139, 993, 994, 995}},   // contrast bar
    {kPageUserBalance, 2270, {140, 996, 997, 998}},   // saturation bar
    {kPageUserBalance, 2273, {141, 999, 1000, 1001}},   // red bar
    {kPageUserBalance, 2275, {142, 1002, 1003, 1004}},  // green bar
    {kPageUserBalance, 2277, {143, 1005, 1006, 1007}},  // blue bar
    {kPageUserBalance, 2263, {138, 990, 991, 992}},   // brightness edit
    {kPageUserBalance, 2266, {139, 993, 994, 995}},   // contrast edit
    {kPageUserBalance, 2269, {140, 996, 997, 998}},   // saturation edit
    {kPageUserBalance, 2272, {141, 999, 1000, 1001}},   // red edit
    {kPageUserBalance, 2274, {142, 1002, 1003, 1004}},  // green edit
    {kPageUserBalance, 2276, {143, 1005, 1006, 1007}},  // blue edit
    {kPageUserBalance, kControlSample, {0, 0, 0, 0}},   // the sample: its word list
    {kPageIcmMode, 2256, {133, 981, 982, 983}},       // colour-matching mode
    {kPageIcmMode, 2574, {132, 978, 979, 980}},       // intent
};
static_assert(sizeof kBindingRows / sizeof kBindingRows[0] == 20);

// The sample previews brightness, contrast, saturation and the three
// balances: the rows of the brightness to blue bars.
constexpr int kSampleRowFirst = 5;

// The template's word list of the sample with the six items of each
// binding in place; built on first use and never written again.
struct SampleLists {
  WORD words[4][kSampleWords] = {};
  SampleLists() {
    const WORD *source = nullptr;
    if (const PageRecord *page = GroupFindByName(nullptr, "QMD_IDD_DIALOG_USER_BALANCE"))
      if (const ItemControl *c = GroupFindOptionByKey(nullptr, page, kControlSample)) source = c->TypeData;
    for (int b = 0; b < 4; ++b) {
      words[b][0] = 1;  // the colour-adjusted sample
      for (int i = 0; source && i < kSampleFirstItem; ++i) words[b][i] = source[i];
      for (int i = 0; i < 6; ++i) words[b][kSampleFirstItem + i] = kBindingRows[kSampleRowFirst + i].items[b];
    }
  }
};

const SampleLists &Samples() {
  static const SampleLists lists;
  return lists;
}

void MarkChanged(DriverContext *context, ItemRuntimeDescriptor *item) {
  if (item) ItemWriteValue(context, item, ItemReadValue(context, item));
}

}  // namespace

const WORD *QualitySampleWords(QualityBinding binding) {
  if (binding < QUALITY_BIND_COMMON || binding > QUALITY_BIND_IMAGE) return nullptr;
  return Samples().words[binding];
}

WORD QualityBoundItem(WORD pageId, WORD controlId, QualityBinding binding) {
  if (binding < QUALITY_BIND_COMMON || binding > QUALITY_BIND_IMAGE) return 0;
  for (const BindingRow &row : kBindingRows)
    if (row.page == pageId && row.control == controlId) return row.items[binding];
  return 0;
}

void QualityBindControls(DriverContext *context, QualityBinding binding) {
  if (!context || binding < QUALITY_BIND_COMMON || binding > QUALITY_BIND_IMAGE) return;
  for (const BindingRow &row : kBindingRows) {
    PageRecord *page = GroupFind(context, row.page);
    auto *control = page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, row.control)) : nullptr;
    if (!control) continue;
    if (row.control == kControlSample && row.page == kPageUserBalance) {
      const WORD *words = QualitySampleWords(binding);
      control->TypeData = words;
      for (int i = 0; i < 6; ++i) MarkChanged(context, ItemFindDescriptor(context, words[kSampleFirstItem + i]));
      continue;
    }
    ItemRuntimeDescriptor *item = ItemFindDescriptor(context, row.items[binding]);
    if (!item) continue;
    // The controls hold the context's own descriptors in the place of the
    // template's, as the page set-up binds them.
    control->Item = reinterpret_cast<const ItemDescriptor *>(item);
    MarkChanged(context, item);
  }
}
