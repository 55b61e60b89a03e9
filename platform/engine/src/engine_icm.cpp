// Colour profiles and transforms: handles are records in process-wide sets,
// so that a stale or foreign handle is refused instead of followed. No
// colour is converted: the driver only hands the transform to the engine.
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "plat/color_profile.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace {

constexpr DWORD kHeaderBytes = 128;
// The four signature bytes at 36 to 39 lie inside the 128-byte header, so the size check in
// HeaderHolds also covers reading them.
constexpr DWORD kSignatureAt = 36;

struct Profile {
  std::vector<BYTE> bytes;
};
struct Transform {
  // Holds the handle's value and no share in the profile: closing the profile leaves the transform
  // in its own set.
  HPROFILE destination;
};

// One lock guards both maps. Each key is its record's own address, so a handle is checked by
// look-up and never dereferenced.
struct Objects {
  std::mutex lock;
  std::unordered_map<void *, std::unique_ptr<Profile>> profiles;
  std::unordered_map<void *, std::unique_ptr<Transform>> transforms;
};

Objects &Icm() {
  // Never destroyed, so calls made while the process's static objects are torn down still find the
  // lock and the maps.
  static Objects *objects = new Objects;  // lives for the process
  return *objects;
}

bool HeaderHolds(const BYTE *bytes, DWORD size) {
  if (bytes == nullptr || size < kHeaderBytes) return false;
  if (std::memcmp(bytes + kSignatureAt, "acsp", 4) != 0) return false;
  // The declared size is big-endian: 00 00 02 0C gives 2 * 256 + 12 = 524. A buffer may be longer
  // than that, but not shorter.
  const DWORD declared = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
  return declared >= kHeaderBytes && declared <= size;
}

}  // namespace

ENGINE_EXPORT HPROFILE OpenColorProfileW(PROFILE *profile, DWORD access, DWORD, DWORD) {
  if (profile == nullptr || profile->dwType != PROFILE_MEMBUFFER || access != PROFILE_READ ||
      !HeaderHolds(static_cast<const BYTE *>(profile->pProfileData), profile->cbDataSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto record = std::make_unique<Profile>();
  const BYTE *bytes = static_cast<const BYTE *>(profile->pProfileData);
  // The record keeps its own copy of the whole buffer, including bytes past the declared size.
  record->bytes.assign(bytes, bytes + profile->cbDataSize);
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  // Taken before the move, which empties `record`; the profile itself stays at this address.
  HPROFILE handle = record.get();
  icm.profiles.emplace(handle, std::move(record));
  return handle;
}

ENGINE_EXPORT BOOL CloseColorProfile(HPROFILE profile) {
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  // Erasing frees the record and returns 0 for an unknown handle, so a second close or a null
  // handle fails.
  if (icm.profiles.erase(profile)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

ENGINE_EXPORT HTRANSFORM CreateColorTransformW(LOGCOLORSPACEW *colourSpace, HPROFILE destination, HPROFILE target,
                                               DWORD) {
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  // A null target is accepted, but a null destination is not, as null is never a key. The lock is
  // held from here through the insertion, so neither profile can be closed in between.
  if (colourSpace == nullptr || !icm.profiles.count(destination) || (target && !icm.profiles.count(target))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto record = std::make_unique<Transform>();
  record->destination = destination;
  HTRANSFORM handle = record.get();
  icm.transforms.emplace(handle, std::move(record));
  return handle;
}

ENGINE_EXPORT BOOL DeleteColorTransform(HTRANSFORM transform) {
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  if (icm.transforms.erase(transform)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace plat {

ENGINE_VISIBLE size_t OpenColorProfiles() {
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  // Read under the lock, because another thread may be changing the map.
  return icm.profiles.size();
}

ENGINE_VISIBLE size_t OpenColorTransforms() {
  Objects &icm = Icm();
  std::lock_guard<std::mutex> guard(icm.lock);
  return icm.transforms.size();
}

}  // namespace plat
