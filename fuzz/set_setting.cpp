// KEY=VALUE as `--set` and a scene's `set` take it, any bytes: it is taken
// or refused, and a refused setting leaves the settings as they were; a
// setting taken without --clamp is one the model allows (no word about it).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/settings_layout.h"
#include "fuzz_machine.h"
#include "setting_values.h"
#include "settings/driver_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const bool clamp = vornfuzz::TakeByte(data, size) & 1;
  DriverContext *context = vornfuzz::ModelContext();
  vornfuzz::Check(context != nullptr && context->settings != nullptr);
  const std::vector<uint8_t> before(context->settings, context->settings + kDmSettingsBufferSize);
  const std::string set(reinterpret_cast<const char *>(data), size);
  std::string note, error;
  const bool taken = VornSetSetting(context, set, clamp, &note, &error);
  if (!taken) {
    vornfuzz::Check(!error.empty());
    vornfuzz::Check(std::memcmp(before.data(), context->settings, before.size()) == 0);
  }
  if (taken && !clamp) vornfuzz::Check(note.empty());
  // The next input starts from the same settings.
  std::memcpy(context->settings, before.data(), before.size());
  return 0;
}
