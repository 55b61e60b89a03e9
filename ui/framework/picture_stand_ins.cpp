// Least bodies of picture drawing, recorded (see picture_stand_ins.h).
#include "ui/framework/picture_stand_ins.h"

namespace {
// One list per thread, so calls made on another thread never appear here and no lock is needed.
thread_local std::vector<PictureDrawCall> t_calls;
thread_local std::vector<IconShowCall> t_icons;
}  // namespace

int UiDrawPictureThemed(DriverContext *, PageRecord *, ItemControl *, HDC, const RECT *rect, int x, int y,
                        ULONG_PTR picture, DWORD flags, BOOL) {
  // A null rectangle is recorded as all zeros, the same as an empty one.
  t_calls.push_back({picture, rect ? *rect : RECT{}, x, y, flags});
  return 0;
}

// The reference is to the live list: later draws and the reset change it.
const std::vector<PictureDrawCall> &PictureDrawCalls() { return t_calls; }
void PictureDrawCallsReset() {
  t_calls.clear();
  t_icons.clear();
}

void UiShowIconInWindow(DriverContext *, HWND window, ULONG_PTR id) { t_icons.push_back({window, id}); }
const std::vector<IconShowCall> &IconShowCalls() { return t_icons; }
