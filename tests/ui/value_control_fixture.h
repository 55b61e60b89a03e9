// A fixture page for the value controls (edits, spins, sliders): controls
// bound to model items, with keyword records of our choosing as the
// compiled model keeps them, and the hook events the controls raise seen
// and answered by table.
#pragma once

#include <deque>
#include <map>

#include "model/hook_modules.h"
#include "model/model_image.h"
#include "option_keyword_fixture.h"
#include "page_fixture.h"
#include "settings/item_store.h"

namespace vorntest {

struct NumericSpec {
  uint16_t unit;     // string id of the unit text, 0 none
  int16_t maxChars;
  int16_t scale;
  int16_t pageSize;
  int32_t minimum;
  int32_t maximum;
};

// Keyword records that live as long as the fixture.
class ValueKeywords {
 public:
  const MdImKeyword *Numeric(const NumericSpec &spec) {
    MdImNumeric &r = numerics_.emplace_back();
    r = MdImNumeric{int16_t(spec.unit), spec.maxChars, spec.scale, spec.pageSize, 0, 0, 0, spec.minimum, spec.maximum};
    return Keyword(8, &r);
  }
  const MdImKeyword *String(WORD length, WORD charClass, WORD display) {
    MdImString &r = strings_.emplace_back();
    r = MdImString{0, length, charClass, display};
    return Keyword(0x10, &r);
  }

 private:
  const MdImKeyword *Keyword(WORD type, const void *record) {
    MdImKeyword &k = keywords_.emplace_back();
    k = MdImKeyword{};
    k.type = type;
    k.options = MdRef(record);
    return &k;
  }
  std::deque<MdImNumeric> numerics_;
  std::deque<MdImString> strings_;
  std::deque<MdImKeyword> keywords_;
};

class ValueControlFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The row's state stays the page fixture itself.
    context_->work->hookModules->event = &ValueControlFixture::Events;
  }
  // Binds the control to the item of the symbol with a keyword record.
  void Bind(UINT id, WORD symbol, const MdImKeyword *keyword, DWORD flags = 0) {
    ItemControl &c = Ctl(id);
    BindItem(context_, c, symbol);
    ASSERT_NE(c.Item, nullptr) << symbol;
    c.Node = keyword;
    c.CtlFlags = flags;
  }
  ItemRuntimeDescriptor *Item(UINT id) { return ItemFindDescriptor(context_, ItemId(*Ctl(id).Item)); }
  LONG Value(UINT id) { return LONG(DWORD(ItemReadOptionId(context_, Item(id)))); }
  void SetValue(UINT id, LONG value) { ItemWriteByOptionId(context_, Item(id), ULONG_PTR(DWORD(value))); }
  std::u16string Text(UINT id) {
    char16_t text[256] = {};
    GetWindowTextW(Win(id), text, 256);
    return text;
  }
  void SetDisplayMillimetres(bool millimetres) { ItemSetValue(context_, 171, millimetres ? 0 : 1); }
  void SetCommaLanguage(bool comma) { ItemSetValue(context_, 169, comma ? 6 : 1); }

  // Events raised, by code, with the value each carried; answers by code.
  std::multimap<DWORD, LONGLONG> raised_;
  std::map<DWORD, LONGLONG> answers_;
  HookControlLimitsEvent limits_{};
  bool answerLimits_ = false;

 private:
  static DWORD Events(DriverContext *, DWORD code, void *record, void *state) {
    auto *self = static_cast<ValueControlFixture *>(static_cast<PageFixture *>(state));
    if (!record) return 0;
    switch (code) {
      case 38: case 39: case 40: case 43: case 51: case 58: {
        auto *event = static_cast<HookControlValueEvent *>(record);
        self->raised_.emplace(code, event->value);
        if (auto it = self->answers_.find(code); it != self->answers_.end()) event->value = it->second;
        return 1;
      }
      case 41: case 55:
        self->raised_.emplace(code, static_cast<HookControlLengthEvent *>(record)->length);
        return 1;
      case 46:
        self->raised_.emplace(code, 0);
        if (self->answerLimits_) {
          auto *event = static_cast<HookControlLimitsEvent *>(record);
          event->maximum = self->limits_.maximum;
          event->minimum = self->limits_.minimum;
          event->valid = 1;
        }
        return 1;
      default:
        return 0;
    }
  }
};

}  // namespace vorntest
