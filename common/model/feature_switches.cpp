/*
 * Answers feature questions from constants alone, so a result never varies with settings or
 * context.
 */
#include "model/feature_switches.h"

namespace {
constexpr DWORD kBuildFeatures[4] = {0x106884, 0, 0, 0};
static_assert(kBuildFeatures[0] == ((1u << 2) | (1u << 7) | (1u << 11) | (1u << 13) | (1u << 14) | (1u << 20)));
}  // namespace

BOOL CfgIsFeatureOn(WORD feature) { return feature <= 5 ? TRUE : FALSE; }

BOOL BuildFeatureEnabled(DWORD feature) {
  // The four words hold features 0 to 127; 128 would index a fifth.
  if (feature >= 128) return FALSE;
  return (kBuildFeatures[feature / 32] >> (feature % 32)) & 1u ? TRUE : FALSE;
}

const DWORD *BuildFeatureWords() { return kBuildFeatures; }

BOOL CfgSwitchOff() { return FALSE; }
BOOL CfgSwitchOn() { return TRUE; }
