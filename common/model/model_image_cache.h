// Model image cache and loading: the process list of loaded images, the
// "BCS" cache file beside the data file, and the loader that picks one of
// the process list, the cache file or a fresh compile.
#pragma once

#include <memory>

#include "plat/base.h"

struct DriverContext;
struct ModelImage;
struct ItemDefaultsTable;

// The relocated model image of the context's data file (shared through the
// process image list), or null.
const ModelImage *MdImageLoad(DriverContext *context);
// The data file of the printer's driver (GlobalFree), or null.
char16_t *MdDataFilePath(HANDLE printer);
// The UIResDLLName text of the context's image, or null.
const char16_t *MdUiResDllName(DriverContext *context);

// The cache file: the data file's path with the text after its last '.'
// replaced by "BCS". False when it does not fit 264 characters.
bool MdImageCachePath(char16_t *out264, LPCWSTR dataFile);
// A private copy of the cache file, unrelocated, or null when the file is
// missing, older than the data file or of the wrong length.
ModelImage *MdImageMapCache(LPCWSTR dataFile, uint64_t *size);
// Writes the unrelocated image through a temporary file and a rename, so
// that no reader ever sees a half-written cache.
void MdImageCacheWrite(const ModelImage *image, LPCWSTR dataFile);
void MdImageCacheDelete(LPCWSTR dataFile);

// The process image list, keyed by the full, normalised data-file path.
const ModelImage *MdImageListFind(LPCWSTR dataFile);
// Lists the image (which the list then owns); false when it cannot be
// listed, and the caller keeps it.
bool MdImageListAdd(ModelImage *image, LPCWSTR dataFile);
// Frees every listed image and entry (process detach).
void MdImageCacheFreeAll();
// The item defaults worked out from a listed image (item_defaults_table.h),
// kept beside it and freed with it; null when the image is not listed or
// none is kept yet. `worthBuilding`, given by a caller that would build
// one, is set when none is kept and the image was asked so before: the first creation
// from a model takes its defaults the plain way, as a table built then
// would cost it as much as it saves.
std::shared_ptr<const ItemDefaultsTable> MdImageDefaultsTable(const ModelImage *image, bool *worthBuilding = nullptr);
// Keeps the table beside the listed image unless one is kept already, and
// returns the one kept (null when the image is not listed).
std::shared_ptr<const ItemDefaultsTable> MdImageKeepDefaultsTable(const ModelImage *image,
                                                                  std::shared_ptr<const ItemDefaultsTable> table);
// Moves each time the list is emptied: a listed image taken at one count
// is still listed while the count has not moved.
uint64_t MdImageListGeneration();
