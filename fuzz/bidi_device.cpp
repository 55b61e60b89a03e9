// The description file of the scripted bidirectional-communication library,
// any text: its reader keeps the four tray lists in step, and what the
// library then answers (sizes first, then exactly that many bytes) is
// taken by the settings library's full or short answer as a device's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bidi_device.h"
#include "bidi_device_internal.h"
#include "fuzz_machine.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "storage/bidi_query.h"

extern "C" BOOL TavenInitializeBidiApiV2W(BidiApiTable *table);

namespace {

using vornfuzz::Check;

BidiApiTable g_table{};

// Every kind the settings library reads, asked sizes first; the bytes then
// fill a buffer of exactly the size announced.
void ReadEveryKind(void *answer) {
  for (DWORD kind : {1u, 2u, 8u, 11u, 20u, 21u, 23u, 80u}) {
    DWORD needed = 0;
    const LONG count = g_table.getData(answer, kind, nullptr, 0, &needed);
    if (count == -1) continue;
    std::vector<uint8_t> exact(needed);
    DWORD again = 0;
    Check(g_table.getData(answer, kind, exact.data(), needed, &again) == count && again == needed);
    if (needed > 0) Check(g_table.getData(answer, kind, exact.data(), needed - 1, &again) == -1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  CreateDirectoryW(u"C:\\ProgramData", nullptr);
  CreateDirectoryW(u"C:\\ProgramData\\TAVEN", nullptr);
  Check(TavenInitializeBidiApiV2W(&g_table) && g_table.open && g_table.getData);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t mode = vornfuzz::TakeByte(data, size);
  const std::string text(reinterpret_cast<const char *>(data), size);
  BidiDevice device;
  if (BidiDeviceParse(text, &device)) {
    Check(device.paper.size() == device.trays.size() && device.media.size() == device.trays.size() &&
          device.attributes.size() == device.trays.size());
  }
  if (!vornfuzz::PutFile(BIDI_DEVICE_FILE, data, size)) return 0;
  HANDLE handle = nullptr;
  DWORD supported = 0;
  if (!g_table.open(u"Model Printer", &handle, &supported)) return 0;
  WCHAR model[BIDI_MODEL_CHARS] = {};
  g_table.modelName(handle, 0, model, BIDI_MODEL_CHARS);
  Check(model[BIDI_MODEL_CHARS - 1] == 0);
  void *answer = nullptr;
  const DWORD flags = (mode & 1) ? BIDI_REQUEST_SHORT : BIDI_REQUEST_FULL;
  if (g_table.request(handle, &answer, flags, nullptr) && answer) {
    ReadEveryKind(answer);
    DriverContext *context = vornfuzz::ModelContext();
    const DWORD bytes = context->work->settingsBytes;
    std::vector<BYTE> saved(context->settings, context->settings + bytes);
    if (mode & 1) {
      BidiApplyShortAnswer(&g_table, handle, &answer, context);
    } else {
      BidiApplyFullAnswer(&g_table, handle, &answer, context);
    }
    std::memcpy(context->settings, saved.data(), bytes);
  }
  g_table.close(handle);
  return 0;
}
