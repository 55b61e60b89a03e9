// The component library's per-thread start and stop.
#pragma once

#include <optional>

#include "plat/base.h"
#include "plat/shell_folders.h"

constexpr HRESULT S_FALSE = 1;

// S_OK on the thread's first start, S_FALSE when it was started already
// (each start still needs its stop); a failure starts nothing.
extern "C" {
HRESULT CoInitialize(void *reserved);
void CoUninitialize();
}

namespace plat {
// Tests: every later CoInitialize fails with this code (nullopt: works).
void ComSetFailure(std::optional<HRESULT> code);
// The calling thread's start count.
int ComThreadStarts();
}  // namespace plat
