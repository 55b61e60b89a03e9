// Stand-ins for services another feature page builds; each answers as its
// failure path and records the call (export_services.h).
#pragma once

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Builds the settings status text of the control and shows it.
void StatusTextBuild(DriverContext *context, PageRecord *page, ItemControl *control);
