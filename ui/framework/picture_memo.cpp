// The masked forms of a picture depend only on its bytes and the face
// colour, while every draw used to decode it three times and blit it whole
// several times over; they are made once and copied from then on.
#include "ui/framework/picture_memo.h"

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

// Each kept bitmap stays selected into a memory DC of its own, ready to be
// copied from.
struct PictureMemoEntry {
  HDC masked = nullptr, hole = nullptr, onFace = nullptr;
  HGDIOBJ old[3] = {};
};

namespace {

constexpr size_t kMemoPictures = 128;
constexpr long long kMemoLargest = 1 << 18;  // pixels of one picture kept

struct Memo {
  std::mutex lock;
  std::map<std::string, PictureMemoEntry, std::less<>> entries;
};

// Never destroyed (a process may end while pictures are drawn); emptied
// when the library is unloaded, the kept bitmaps being the platform's.
Memo &TheMemo() {
  alignas(Memo) static unsigned char storage[sizeof(Memo)];
  static Memo *memo = new (storage) Memo;
  return *memo;
}

void Free(PictureMemoEntry &e) {
  HDC dcs[3] = {e.masked, e.hole, e.onFace};
  for (int i = 0; i < 3; ++i) {
    if (!dcs[i]) continue;
    if (e.old[i]) DeleteObject(SelectObject(dcs[i], e.old[i]));
    DeleteDC(dcs[i]);
  }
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
  HDC *dcs[3] = {&e->masked, &e->hole, &e->onFace};
  for (int i = 0; i < 3; ++i) {
    *dcs[i] = CreateCompatibleDC(reference);
    HBITMAP bitmap = *dcs[i] ? CreateCompatibleBitmap(reference, w, h) : nullptr;
    if (!bitmap) return false;
    e->old[i] = SelectObject(*dcs[i], bitmap);
    if (!e->old[i]) {
      DeleteObject(bitmap);
      return false;
    }
  }
  WorkDc picture(reference, s.bitmap, w, h);
  if (!picture.ok()) return false;
  const COLORREF key = PictureTransparentColour(s);
  PatBlt(e->hole, 0, 0, w, h, BLACKNESS);
  PictureBitsTo(e->hole, 0, 0, s, PictureMaskInfo(s, key, RGB(0, 0, 0), RGB(255, 255, 255)));
  BitBlt(e->masked, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
  BitBlt(e->masked, 0, 0, w, h, e->hole, 0, 0, SRCAND);
  PatBlt(e->hole, 0, 0, w, h, DSTINVERT);
  const RECT all{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(e->onFace, &all, brush);
  DeleteObject(brush);
  PictureBitsTo(e->onFace, 0, 0, s, PictureMaskInfo(s, key, face, RGB(0, 0, 0)));
  BitBlt(e->onFace, 0, 0, w, h, e->masked, 0, 0, SRCPAINT);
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

HDC PictureMemoUse::masked() const { return entry_->masked; }
HDC PictureMemoUse::hole() const { return entry_->hole; }
HDC PictureMemoUse::onFace() const { return entry_->onFace; }

void PictureMemoClear() {
  Memo &memo = TheMemo();
  std::lock_guard g(memo.lock);
  FreeAll(memo);
}
