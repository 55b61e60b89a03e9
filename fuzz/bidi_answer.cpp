// A device answering with any sizes, counts, codes and texts: the parse of
// a full or short answer writes nothing past an item, and a full answer it
// refuses leaves storage area 2 byte for byte as it was. The kind-15
// sub-kinds may refuse their size query with "access denied" while still
// telling a size, and the kind-15 request may fail or be "already set".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "data/settings_sizes.h"
#include "data/settings_views.h"
#include "fuzz_machine.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "storage/bidi_query.h"

namespace {

struct Part {
  int32_t count;
  std::vector<uint8_t> bytes;
};
std::map<uint32_t, Part> g_data, g_properties;
std::map<uint32_t, bool> g_denied;  // size query refused, size told
uint8_t g_mode = 0;

constexpr uint32_t kKinds[] = {1, 20, 21, 23, 2, 11, 8, 80};
constexpr uint32_t kProperties[] = {258, 2, 259};

LONG Deliver(const Part &part, void *buffer, DWORD size, DWORD *needed) {
  *needed = DWORD(part.bytes.size());
  if (!buffer) return part.count;
  if (size < part.bytes.size()) return -1;
  std::memcpy(buffer, part.bytes.data(), part.bytes.size());
  return part.count;
}

LONG GetData(void *, DWORD kind, void *buffer, DWORD size, DWORD *needed) {
  *needed = 0;
  auto it = g_data.find(kind);
  return it == g_data.end() ? 0 : Deliver(it->second, buffer, size, needed);
}

BOOL GetProperty(void *, DWORD, DWORD id, void *buffer, DWORD size, DWORD *needed) {
  *needed = 0;
  auto it = g_properties.find(id);
  if (it == g_properties.end()) return FALSE;
  const bool delivered = Deliver(it->second, buffer, size, needed) != -1 && it->second.count != 0;
  if (!buffer && g_denied[id]) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return delivered;
}

// Mode bits 2 and 4: the kind-15 request fails, as "already set" or not.
BOOL PropertyRequest(HANDLE, void **, WORD, DWORD) {
  if (g_mode & 2) {
    SetLastError(g_mode & 4 ? ERROR_SEM_IS_SET : ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

// Records: selector byte, count byte (signed), length byte, bytes.
void Split(const uint8_t *data, size_t size) {
  g_data.clear();
  g_properties.clear();
  g_denied.clear();
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t selector = data[at];
    const int8_t count = int8_t(data[at + 1]);
    size_t length = data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    Part part{count, std::vector<uint8_t>(data + at, data + at + length)};
    at += length;
    if (selector & 0x80) {
      g_properties[kProperties[selector % 3]] = part;
      g_denied[kProperties[selector % 3]] = (selector & 0x40) != 0;
    } else {
      g_data[kKinds[selector % 8]] = part;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  const uint8_t mode = vornfuzz::TakeByte(data, size);
  g_mode = mode;
  Split(data, size);
  BidiApiTable table{};
  table.propertyRequest = PropertyRequest;
  table.getData = GetData;
  table.getProperty = GetProperty;

  const DWORD bytes = context->work->settingsBytes;
  std::vector<BYTE> saved(context->settings, context->settings + bytes);
  void *answer = nullptr;
  int result = 0;
  if (mode & 1) {
    result = BidiApplyShortAnswer(&table, nullptr, &answer, context);
  } else {
    result = BidiApplyFullAnswer(&table, nullptr, &answer, context);
    if (!result && std::memcmp(DmGetSection2(context), saved.data() + (DmGetSection2(context) - context->settings),
                               DmSection2Size()) != 0) {
      std::abort();
    }
  }
  (void)result;
  std::memcpy(context->settings, saved.data(), bytes);
  return 0;
}
