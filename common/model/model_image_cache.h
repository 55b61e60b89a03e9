// Model image cache and loading: the process list of loaded images, the
// "BCS" cache file beside the data file, and the loader that picks one of
// the process list, the cache file or a fresh compile.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ModelImage;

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
// Moves each time the list is emptied: a listed image taken at one count
// is still listed while the count has not moved.
uint64_t MdImageListGeneration();
