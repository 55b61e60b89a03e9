/*
 * Reads the feature word afresh from the defaults INI on each call and tests it against a mask; a
 * missing key or path gives 0, so no bit shows as set.
 */
#include "exclude/api_features.h"

#include "exclude/api_ini.h"
#include "settings/driver_context.h"

namespace {

DWORD FeatureWord(DriverContext *context) {
  return DWORD(ApiFeatureBits(context ? context->printer : nullptr, u"VORNAPI", u"VORNAPIFunc1"));
}

}  // namespace

int ApiFeatureBit0(DriverContext *context) { return ApiFeatureAny(context, 0x1); }
int ApiFeatureBit1(DriverContext *context) { return ApiFeatureAny(context, 0x2); }
int ApiFeatureBit2(DriverContext *context) { return ApiFeatureAny(context, 0x4); }
int ApiFeatureAny(DriverContext *context, DWORD mask) { return (FeatureWord(context) & mask) != 0 ? 1 : 0; }
