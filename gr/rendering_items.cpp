// The user quality set of the rendering build.
#include "rendering_context.h"
#include "settings/devmode_merge.h"
#include "storage/settings_files.h"

// Takes 160 as list number 128; the merges of this library never ask for
// the user-set name, so none is set.
void GrApplyUserMacro(DriverContext *context) { QualityMacroLoadWith(context, true, RstImportFile); }
