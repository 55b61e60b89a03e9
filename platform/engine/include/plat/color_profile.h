// Colour management as a driver meets it: a device profile opened from
// memory and a transform from an application's colour space to it. Our
// own declarations; the stand-in checks a profile's header and keeps
// counts of the handles alive so tests can see leaks.
#pragma once

#include "plat/base.h"

using HPROFILE = void *;
using HTRANSFORM = void *;

constexpr DWORD PROFILE_FILENAME = 1;
constexpr DWORD PROFILE_MEMBUFFER = 2;
constexpr DWORD PROFILE_READ = 1;
constexpr DWORD PROFILE_READWRITE = 2;
constexpr DWORD BEST_MODE = 3;

struct PROFILE {
  DWORD dwType;
  void *pProfileData;
  DWORD cbDataSize;
};

struct CIEXYZ {
  LONG ciexyzX, ciexyzY, ciexyzZ;
};
struct CIEXYZTRIPLE {
  CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue;
};
struct LOGCOLORSPACEW {
  DWORD lcsSignature;
  DWORD lcsVersion;
  DWORD lcsSize;
  LONG lcsCSType;
  LONG lcsIntent;
  CIEXYZTRIPLE lcsEndpoints;
  DWORD lcsGammaRed;
  DWORD lcsGammaGreen;
  DWORD lcsGammaBlue;
  WCHAR lcsFilename[260];
};

extern "C" {
// A profile in memory: at least 128 header bytes, the signature "acsp" at
// byte 36 and a declared size (big-endian, byte 0) within the buffer. Null
// with ERROR_INVALID_PARAMETER otherwise. The bytes are copied.
HPROFILE OpenColorProfileW(PROFILE *profile, DWORD access, DWORD shareMode, DWORD creationMode);
BOOL CloseColorProfile(HPROFILE profile);
// A transform from the colour space to the destination profile (the target
// profile optional); null for a missing colour space or an unknown profile.
HTRANSFORM CreateColorTransformW(LOGCOLORSPACEW *colourSpace, HPROFILE destination, HPROFILE target, DWORD flags);
BOOL DeleteColorTransform(HTRANSFORM transform);
}

namespace plat {
// Profiles and transforms open in the process.
size_t OpenColorProfiles();
size_t OpenColorTransforms();
}  // namespace plat
