// Setting structures as an application fills them: for a setting id with
// handlers, a structure of exactly the size VORNDrvGetStatus reports for
// the version, with any bytes, version word, version mode and API level.
// A set answers -1, 0 or the setting's version; a refused set leaves the
// settings as they were and the changed-setting map zero; a get answers -1
// or the size. The sanitizers see any read or write beyond the structure.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/settings_sizes.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/include/vornexc.h"
#include "fuzz_api_handle.h"
#include "fuzz_machine.h"
#include "settings/driver_context.h"

namespace {

using vornfuzz::Check;

constexpr uint32_t kIds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24,
                             26, 28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 50, 51, 52, 53,
                             16, 17, 25, 27, 45, 47, 48, 54, 55, 257, 262, 263, 264, 265, 266, 267, 268, 269,
                             // presets, authentication, sources, job handling, covers, chapters, finishing
                             56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
                             77, 78, 79};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

DrvApiHandle gHandle = 0;
uint32_t gSetting = 0;  // the setting of the input being run

// The size of a structure of a version: what VORNDrvGetStatus reports,
// else (version 0 reads the fields of version 1, a newer one those of the
// driver's) the size of the version the handlers read.
LONG SizeOf(uint32_t id, uint32_t version) {
  const LONG reported = version ? VORNDrvGetStatus(gHandle, id, nullptr, version) : 0;
  if (reported > 0) return reported;
  const DWORD newest = ApiSettingRowFor(id)->version;
  return ApiStructSize(id, version == 0 ? 1 : std::min<DWORD>(version, newest));
}

// The structure's bytes: the input, then zeros up to the size, and the
// version word.
std::vector<uint8_t> Structure(const uint8_t *data, size_t size, uint32_t version) {
  std::vector<uint8_t> s(size_t(std::max<LONG>(SizeOf(gSetting, version), 4)), 0);
  std::memcpy(s.data(), data, std::min(size, s.size()));
  std::memcpy(s.data(), &version, 4);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  gHandle = vornfuzz::EnableModelPrinterForTheRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t pick = vornfuzz::TakeByte(data, size);
  const uint8_t version = vornfuzz::TakeByte(data, size);
  const uint8_t mode = vornfuzz::TakeByte(data, size);
  const uint8_t level = vornfuzz::TakeByte(data, size);
  const uint32_t id = kIds[pick % kIdCount];
  VornApiLevelRecord record{sizeof record, int32_t(level % 19)};
  VORNDrvInit(gHandle, &record);
  gSetting = id;
  // A version word of the input's choice, or a small one.
  uint32_t word = version & 0x7;
  if ((version & 0x80) && size >= 4) std::memcpy(&word, data, 4);
  DriverContext *context = ApiContextOf(gHandle);
  const std::vector<BYTE> before(context->settings, context->settings + DmSettingsBufferSize());

  std::vector<uint8_t> in = Structure(data, size, word);
  uint8_t map[64];
  std::memset(map, 0xA5, sizeof map);
  const LONG set = VORNDrvSetStatus(gHandle, id, in.data(), (mode & 4) ? nullptr : map, mode & 3);
  const ApiSettingRow *row = ApiSettingRowFor(id);
  Check(set == -1 || set == 0 || set == LONG(row->version));
  if (set == -1) {
    Check(std::memcmp(before.data(), context->settings, before.size()) == 0);
    if (!(mode & 4)) {
      for (LONG i = 0; i < ApiMapBytes(); ++i) Check(map[i] == 0);
    }
  }

  const uint32_t asked = version & 0x7;
  std::vector<uint8_t> out = Structure(data, size, asked);
  // Sub-code 248 names a caller's buffer by a 32-bit address: the target
  // has none to give, so it asks only for the size.
  if (id == 50 && out.size() >= 28) std::memset(out.data() + 24, 0, 4);
  const LONG got = VORNDrvGetStatus(gHandle, id, out.data(), asked);
  Check(got == -1 || (got >= 0 && size_t(got) <= out.size()));

  std::memcpy(context->settings, before.data(), before.size());
  return 0;
}
