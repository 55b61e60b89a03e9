// Stand-ins for the preset-file services of the set-up that another part
// of the interface builds; they do nothing until it lands.
#pragma once

struct DriverContext;

// Rewrites every preset file of the list.
void PresetRefreshAll(DriverContext *context);
// Calls made so far (tests).
int PresetRefreshAllCalls();
