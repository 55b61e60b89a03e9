// The component library's start count per thread; nothing else of it is
// needed by the system.
#include "plat/com.h"

#include <atomic>

namespace {

thread_local int tStarts = 0;
std::atomic<bool> gFail{false};
std::atomic<HRESULT> gFailCode{E_FAIL};

}  // namespace

extern "C" HRESULT CoInitialize(void *) {
  if (gFail.load()) return gFailCode.load();
  return tStarts++ == 0 ? S_OK : S_FALSE;
}

extern "C" void CoUninitialize() {
  if (tStarts > 0) --tStarts;
}

namespace plat {

void ComSetFailure(std::optional<HRESULT> code) {
  gFailCode.store(code.value_or(E_FAIL));
  gFail.store(code.has_value());
}

int ComThreadStarts() { return tStarts; }

}  // namespace plat
