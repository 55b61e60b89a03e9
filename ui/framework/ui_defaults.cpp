/*
 * Resets items through the settings library, passing the help-file language lookup along.
 */
#include "ui/framework/ui_defaults.h"

#include "settings/devmode_exchange.h"
#include "ui/framework/driver_env.h"

void UiResetItems(DriverContext *context) { UiResetItemsToModelDefaults(context, UiLanguageIdFromHelpFile); }
