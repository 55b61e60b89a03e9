// A keyword laid out as the compiled model keeps it, with options of our
// choosing, some of them hidden by a condition that holds; and the binding
// of a fixture control to a model item, as the page-set set-up does it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "data/model_tables.h"
#include "model/model_image.h"
#include "settings/item_store.h"

namespace vorntest {

inline uint64_t MdRef(const void *p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

struct OptionSpec {
  WORD id;
  bool hidden;
  bool disabled = false;
};

class OptionKeyword {
 public:
  // `type` is the keyword's type word (1 PickOne, 2 PickMany).
  OptionKeyword(WORD type, std::initializer_list<OptionSpec> options)
      : options_(options.size()), entries_(options.size()) {
    size_t i = 0;
    for (const OptionSpec &spec : options) {
      options_[i].id = spec.id;
      entries_[i].optionId = spec.id;
      entries_[i].judges[0] = MdRef(spec.hidden ? kTrue : kFalse);
      entries_[i].judges[1] = MdRef(spec.disabled ? kTrue : kFalse);
      ++i;
    }
    for (size_t j = 0; j + 1 < options_.size(); ++j) {
      options_[j].next = MdRef(&options_[j + 1]);
      entries_[j].next = MdRef(&entries_[j + 1]);
    }
    exclusive_.items = entries_.empty() ? 0 : MdRef(entries_.data());
    keyword_.type = type;
    keyword_.options = options_.empty() ? 0 : MdRef(options_.data());
    keyword_.exclusive = MdRef(&exclusive_);
  }
  OptionKeyword(const OptionKeyword &) = delete;
  OptionKeyword &operator=(const OptionKeyword &) = delete;
  const MdImKeyword *get() const { return &keyword_; }
  // An alert that always holds and names no message: every change through
  // the value check is refused without a box.
  void RefuseEveryChange() {
    alert_.judge = MdRef(kTrue);
    alert_.messageId = 99;
    alert_.buttons = 1;  // OK/Cancel
    exclusive_.alerts = MdRef(&alert_);
  }

 private:
  // Condition cells: a constant, then the end operator.
  static constexpr uint16_t kTrue[] = {2, 1, 3, 10};
  static constexpr uint16_t kFalse[] = {2, 0, 3, 10};
  std::vector<MdImOption> options_;
  std::vector<MdImItemEntry> entries_;
  MdImExclusive exclusive_{};
  MdImAlertEntry alert_{};
  MdImKeyword keyword_{};
};

// The control takes the item of the control symbol (null when none).
inline void BindItem(DriverContext *context, ItemControl &control, WORD symbol) {
  control.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context, symbol));
}

}  // namespace vorntest
