// Small pieces that every settings-file transfer shares: the path test, the
// section of a transfer, the loaded text and the descriptor's section and
// key swapped for one item.
#pragma once

#include "data/item_descriptor.h"
#include "plat/base.h"
#include "storage/ini_text.h"

struct DriverContext;

// A settings file is named by an absolute path (drive letter and ':').
bool RstPathUsable(LPCWSTR path);
// The section of a transfer by its flags, cleaned, into 260 characters.
void RstChooseSection(DriverContext *context, DWORD flags, LPWSTR section260);

struct RstText {
  char *data = nullptr;
  RstText() = default;
  RstText(const RstText &) = delete;
  RstText &operator=(const RstText &) = delete;
  ~RstText() {
    if (data) IniTextFree(data);
  }
};

// The item is read or written under the transfer's section and its key
// name for one call; the descriptor gets its own back afterwards.
class RstDescriptorSwap {
 public:
  RstDescriptorSwap(ItemRuntimeDescriptor *d, LPCWSTR section, LPCWSTR key)
      : d_(d), section_(d->iniSection), key_(d->storageKey) {
    d->iniSection = section;
    d->storageKey = key;
  }
  ~RstDescriptorSwap() {
    d_->iniSection = section_;
    d_->storageKey = key_;
  }
  RstDescriptorSwap(const RstDescriptorSwap &) = delete;
  RstDescriptorSwap &operator=(const RstDescriptorSwap &) = delete;

 private:
  ItemRuntimeDescriptor *d_;
  LPCWSTR section_;
  LPCWSTR key_;
};
