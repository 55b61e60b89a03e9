// This library's steps of DmSetDefaults (installed through the settings
// library's variant table).
#pragma once

struct DriverContext;

// Every item to its model default, the languages from the driver's help
// file.
void UiResetItems(DriverContext *context);
