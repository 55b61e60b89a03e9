// Masked pictures kept once per process: what the composition makes of a
// resource picture before any background is read, keyed by the picture's
// packed bytes and the face colour (all it depends on).
#pragma once

#include "ui/framework/picture_source.h"

struct PictureMemoEntry;

// Held while the kept bitmaps are drawn from; the memo stays locked.
class PictureMemoUse {
 public:
  // The entry of an indexed resource picture with this face colour, made
  // now when it is missing (null when it cannot be made).
  PictureMemoUse(HDC reference, PictureSource &source, COLORREF face);
  ~PictureMemoUse();
  PictureMemoUse(const PictureMemoUse &) = delete;
  PictureMemoUse &operator=(const PictureMemoUse &) = delete;
  bool ok() const { return entry_ != nullptr; }
  // Memory DCs holding: the picture with its transparent pixels black (to
  // be ORed); white where the background shows, black under the picture
  // (to be ANDed); the picture over the face colour.
  HDC masked() const;
  HDC hole() const;
  HDC onFace() const;

 private:
  PictureMemoEntry *entry_ = nullptr;
};

// Forgets every kept picture: at the library's unloading, and for tests.
void PictureMemoClear();
