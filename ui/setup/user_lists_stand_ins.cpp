// Stand-ins of user_lists_stand_ins.h.
#include "ui/setup/user_lists_stand_ins.h"

#include <atomic>

namespace {
// Counts preset refresh calls; the atomic counter keeps calls from several threads exact.
std::atomic<int> gRefreshCalls{0};
}  // namespace

void PresetRefreshAll(DriverContext *) { gRefreshCalls.fetch_add(1); }
int PresetRefreshAllCalls() { return gRefreshCalls.load(); }
