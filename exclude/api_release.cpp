/*
 * Frees the state hung on a context's work area, then the context itself; the state must go first
 * because it is reached through the context.
 */
#include "exclude/api_release.h"

#include <cstring>

#include "plat/memory.h"
#include "settings/api_state.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

void ApiFreeZeroed(void *block) {
  if (!block) return;
  // Unlike a plain memset before a free, this clearing is not optimised away.
  explicit_bzero(block, GlobalSize(block));
  GlobalFree(block);
}

void ApiReleaseContext(DriverContext *context) {
  if (!context) return;
  if (context->work && context->work->apiState) {
    ApiState *state = context->work->apiState;
    GlobalFree(state->Availability);
    ApiFreeZeroed(state->Snapshot);
    GlobalFree(state);
    context->work->apiState = nullptr;
  }
  ContextRelease(context);
  ContextCachePurge(TRUE);
}
