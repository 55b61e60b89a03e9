// Counts the settings-file sections a context reads or writes, by the event
// each transfer ends with (24), seen from the first hook row.
#pragma once

#include <string>
#include <vector>

#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace vorntest {

class TransferCounter {
 public:
  explicit TransferCounter(DriverContext *context) : context_(context) {
    HookModule &row = context->work->hookModules[0];
    prior_ = row.event;
    row.event = &TransferCounter::Event;
    Current() = this;
  }
  ~TransferCounter() {
    context_->work->hookModules[0].event = prior_;
    Current() = nullptr;
  }
  TransferCounter(const TransferCounter &) = delete;
  TransferCounter &operator=(const TransferCounter &) = delete;

  // The flags of each transfer, in order.
  std::vector<DWORD> flags;
  int Reads() const {
    int n = 0;
    for (DWORD f : flags) n += (f & 1) ? 1 : 0;
    return n;
  }

 private:
  static TransferCounter *&Current() {
    static TransferCounter *current = nullptr;
    return current;
  }
  static DWORD Event(DriverContext *context, DWORD code, void *record, void *state) {
    TransferCounter *self = Current();
    if (self && code == HOOK_EVT_SECTION_END && record)
      self->flags.push_back(static_cast<HookSectionEndEvent *>(record)->transferFlags);
    return self && self->prior_ ? self->prior_(context, code, record, state) : 0;
  }
  DriverContext *context_;
  HookEventFn prior_ = nullptr;
};

}  // namespace vorntest
