// The masked forms of a picture depend only on its bytes and the face
// colour, while every draw used to decode it three times and blit it whole
// several times over; they are made once and copied from then on.
#include "ui/framework/picture_memo.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct PictureMemoEntry {
  HBITMAP masked = nullptr, hole = nullptr, onFace = nullptr;
};

namespace {

constexpr size_t kMemoPictures = 128;
constexpr long long kMemoLargest = 1 << 18;  // pixels of one picture kept

struct Memo {
  std::mutex lock;
  std::map<std::string, PictureMemoEntry, std::less<>> entries;
};

Memo &TheMemo() {
  static auto *memo = new Memo;  // left to the process's end
  return *memo;
}

void Free(PictureMemoEntry &e) {
  for (HBITMAP b : {e.masked, e.hole, e.onFace})
    if (b) DeleteObject(b);
  e = PictureMemoEntry{};
}

void FreeAll(Memo &memo) {
  for (auto &[key, entry] : memo.entries) Free(entry);
  memo.entries.clear();
}

std::string KeyOf(const PictureSource &s, COLORREF face) {
  std::string key(reinterpret_cast<const char *>(&face), sizeof face);
  key.append(reinterpret_cast<const char *>(s.dib), s.dibSize);
  return key;
}

// The same steps the composition takes on a work bitmap, on bitmaps of the
// picture's own size at (0, 0).
bool Make(HDC reference, PictureSource &s, COLORREF face, PictureMemoEntry *e) {
  const int w = s.width, h = s.height;
  e->masked = CreateCompatibleBitmap(reference, w, h);
  e->hole = CreateCompatibleBitmap(reference, w, h);
  e->onFace = CreateCompatibleBitmap(reference, w, h);
  WorkDc masked(reference, e->masked, w, h), hole(reference, e->hole, w, h), onFace(reference, e->onFace, w, h);
  WorkDc picture(reference, s.bitmap, w, h);
  if (!masked.ok() || !hole.ok() || !onFace.ok() || !picture.ok()) return false;
  const COLORREF key = PictureTransparentColour(s);
  PatBlt(hole.dc, 0, 0, w, h, BLACKNESS);
  PictureBitsTo(hole.dc, 0, 0, s, PictureMaskInfo(s, key, RGB(0, 0, 0), RGB(255, 255, 255)));
  BitBlt(masked.dc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
  BitBlt(masked.dc, 0, 0, w, h, hole.dc, 0, 0, SRCAND);
  PatBlt(hole.dc, 0, 0, w, h, DSTINVERT);
  const RECT all{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(onFace.dc, &all, brush);
  DeleteObject(brush);
  PictureBitsTo(onFace.dc, 0, 0, s, PictureMaskInfo(s, key, face, RGB(0, 0, 0)));
  BitBlt(onFace.dc, 0, 0, w, h, masked.dc, 0, 0, SRCPAINT);
  return true;
}

}  // namespace

PictureMemoUse::PictureMemoUse(HDC reference, PictureSource &source, COLORREF face) {
  if (!PictureIndexed(source) || source.width <= 0 || source.height <= 0 ||
      (long long)source.width * source.height > kMemoLargest)
    return;
  Memo &memo = TheMemo();
  memo.lock.lock();
  const std::string key = KeyOf(source, face);
  if (auto it = memo.entries.find(key); it != memo.entries.end()) {
    entry_ = &it->second;
    return;
  }
  PictureMemoEntry made;
  if (!Make(reference, source, face, &made)) {
    Free(made);
    memo.lock.unlock();
    return;
  }
  if (memo.entries.size() >= kMemoPictures) FreeAll(memo);
  entry_ = &memo.entries.emplace(key, made).first->second;
}

PictureMemoUse::~PictureMemoUse() {
  if (entry_) TheMemo().lock.unlock();
}

HBITMAP PictureMemoUse::masked() const { return entry_->masked; }
HBITMAP PictureMemoUse::hole() const { return entry_->hole; }
HBITMAP PictureMemoUse::onFace() const { return entry_->onFace; }

void PictureMemoClear() {
  Memo &memo = TheMemo();
  std::lock_guard g(memo.lock);
  FreeAll(memo);
}
