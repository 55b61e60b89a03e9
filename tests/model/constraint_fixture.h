// A context built by hand for the constraint engine: the model's item
// table, an all-zero settings buffer, the base and locked-default copies and
// a work area, with a model image the test chooses. No spooler or data file
// is needed, so the predicates and the evaluator can be driven item by item.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "machine_fixture.h"
#include "model/condition_evaluator.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace vorntest {

class ConstraintTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    rows_.resize(kItemCount);
    extensions_.resize(kItemCount);
    for (int i = 0; i < kItemCount; ++i) {
      const ItemDescriptor &s = kItemRows[i];
      ItemRuntimeDescriptor &d = rows_[i];
      d = {};
      d.id = s.id;
      d.controlSymbol = s.controlSymbol;
      d.layout = s.layout;
      d.offset = s.offset;
      d.storageClass = s.storageClass;
      d.unitKind = s.unitKind;
      d.flags = s.classFlags & 0x3FF;
      extensions_[i] = {s.valueMap, s.keyName};
      d.extension = &extensions_[i];
    }
    table_.count = kItemCount;
    table_.rows = rows_.data();
    for (auto *buffer : {&settings_, &base_, &locked_}) {
      buffer->assign(kDmSettingsBufferSize, 0);
      const uint16_t bases[3] = {kArea1Base, kArea2Base, kArea3Base};
      for (uint32_t area = 1; area <= 3; ++area) std::memcpy(buffer->data() + 361 + 2 * (area - 1), &bases[area - 1], 2);
    }
    work_ = WorkArea{};
    work_.baseCopy = base_.data();
    work_.lockedCopy = locked_.data();
    work_.settingsBytes = kDmSettingsBufferSize;
    context_ = DriverContext{};
    context_.items = &table_;
    context_.settings = settings_.data();
    context_.work = &work_;
    ctx = &context_;
  }
  void TearDown() override {
    if (work_.evalStack) MdEvalStackFree(ctx);
    ContextMemoFree(&work_);
    MachineTest::TearDown();
  }

  void Set(WORD id, ULONG_PTR value) { ItemSetValue(ctx, id, value); }
  DWORD Get(WORD id) { return DWORD(ItemGetValue(ctx, id)); }
  // Writes into the administrator's locked-default copy.
  void SetLocked(WORD id, ULONG_PTR value) {
    std::swap(context_.settings, work_.lockedCopy);
    ItemSetValue(ctx, id, value);
    std::swap(context_.settings, work_.lockedCopy);
  }

  DriverContext *ctx = nullptr;

 private:
  std::vector<ItemRuntimeDescriptor> rows_;
  std::vector<ItemExtension> extensions_;
  ItemRuntimeTable table_{};
  std::vector<BYTE> settings_, base_, locked_;
  WorkArea work_{};
  DriverContext context_{};
};

}  // namespace vorntest
