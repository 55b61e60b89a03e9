// Base blocks, single-line updates and the change lists they leave.
#include <cstdlib>
#include <cstring>

#include "data/command_tables.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "settings/command_vocabulary.h"

namespace {

int32_t None;  // where a needed size goes when the caller gives no pointer

// A required item only has to be set; its value is not looked at.
bool RequiredSet(const ExcHandle *h) {
  const CmdItemList required = CmdGetRequiredSettings();
  for (int64_t i = 0; i < required.count; ++i)
    if (!ExcSlotSet(h, required.items[i])) return false;
  return true;
}

}  // namespace

namespace exc {

int32_t ExcHandOut(const char *bytes, int32_t length, int32_t size, char *buffer, int32_t *needed) {
  if (!needed) needed = &None;
  *needed = length;
  // Having nothing to give counts as success and leaves the buffer untouched.
  if (length <= 0) return 0;
  if (!buffer || size < length) return 1;
  std::memcpy(buffer, bytes, size_t(length));
  return 0;
}

int32_t ExcSetCommandBase(void *handle, const char *text, int32_t *changeSize) {
  ExcHandle *h = ExcLiveHandle(handle);
  if (!changeSize) changeSize = &None;
  if (!h) return -1;
  *changeSize = 0;
  // The reset comes before the text is checked, so even a null text discards the earlier base,
  // change list and settings.
  if (ExcReset(h, true) != 0) return -1;
  if (!text) return -2;
  char name[kExcTokenBytes], value[kExcTokenBytes];
  for (const char *p = text;;) {
    const int length = CmdParsePjlSet(p, name, value);
    if (length < 0) return -1;
    if (length == 0) break;
    p += length;
    // Listing names are accepted in a base block, while ExcUpdateCommand looks up command names
    // only. Unknown names are passed over.
    if (const CmdSettingRow *row = CmdFindSetting(h->context, name, kCmdUseCommands | kCmdUseListing))
      CmdApplyLine(h, row, name, value, 0);
  }
  // The lines have already been applied by now, so a block that lacks a required setting is undone
  // by a second reset.
  if (!text[0] || !RequiredSet(h)) {
    ExcReset(h, true);
    return -2;
  }
  const size_t bytes = std::strlen(text) + 1;
  // The base must be stored before CmdUpdateBlock, which compares the current block with it.
  h->base = static_cast<char *>(std::malloc(bytes));
  if (!h->base) return -1;
  std::memcpy(h->base, text, bytes);
  h->baseLength = int32_t(bytes);
  const int result = CmdUpdateBlock(h, nullptr, 0);
  *changeSize = h->changeLength;
  return result;
}

int32_t ExcGetCommandBase(void *handle, int32_t size, char *buffer, int32_t *needed) {
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h) return -1;
  return ExcHandOut(h->base, h->baseLength, size, buffer, needed);
}

int32_t ExcUpdateCommand(void *handle, const char *line, int32_t *changeSize) {
  ExcHandle *h = ExcLiveHandle(handle);
  if (!changeSize) changeSize = &None;
  if (!h) return -1;
  if (!line) return 0;
  *changeSize = 0;
  // The last change list goes before the line is parsed, so a line that has no effect clears it
  // too.
  std::free(h->change);
  h->change = nullptr;
  h->changeLength = 0;
  char name[kExcTokenBytes], value[kExcTokenBytes];
  const int length = CmdParsePjlSet(line, name, value);
  if (length < 0) return -1;
  if (length == 0) return 0;
  const CmdSettingRow *row = CmdFindSetting(h->context, name, kCmdUseCommands);
  // A setting can be updated only when its slots are already set, normally by the base; any other
  // line is ignored with 0.
  if (!row || !CmdRowEnabled(h, row)) return 0;
  const int applied = CmdApplyLine(h, row, name, value, 1);
  const int result = CmdUpdateBlock(h, line, applied);
  *changeSize = h->changeLength;
  return result;
}

int32_t ExcGetCommandChange(void *handle, int32_t size, char *buffer, int32_t *needed) {
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h) return -1;
  const int32_t result = ExcHandOut(h->change, h->changeLength, size, buffer, needed);
  // A change list is handed out once. A call with too small a buffer returns 1 and keeps it, so
  // the caller can ask for the size first and fetch afterwards.
  if (result == 0) {
    std::free(h->change);
    h->change = nullptr;
    h->changeLength = 0;
  }
  return result;
}

}  // namespace exc
