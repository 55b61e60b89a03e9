// The root of the model database.
#include "data/template_context.h"

#include "data/settings_layout.h"

namespace {
const uint8_t kZeroSettingsBuffer[kDmSettingsBufferSize] = {};

const TemplateContext kTemplate = {
    nullptr,              // printer handle
    nullptr,              // second printer handle
    0,                    // active page id
    &kItemTable,
    &kPageTable,
    &kNamedControlTable,
    &kOptionValueTable1,
    &kOptionValueTable2,
    &kMessageTable,
    &kModelConstants,
    kZeroSettingsBuffer,
    nullptr,              // model image
    nullptr,              // work area: each context allocates its own, zeroed
    nullptr,              // language resource library
    nullptr,              // second module
};
}  // namespace

const TemplateContext *CfgGetTemplateContext() { return &kTemplate; }
