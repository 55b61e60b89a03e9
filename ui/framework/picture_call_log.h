// What the painters asked to draw, for checks of the painters themselves:
// many pictures they ask for lie in no library, so the pixels cannot tell.
// Nothing is kept until a thread asks for it with PictureDrawCallsReset.
#pragma once

#include <vector>

#include "plat/gdi.h"
#include "plat/window.h"

struct PictureDrawCall {
  ULONG_PTR picture;
  RECT rect;
  int x, y;
  DWORD flags;
};
struct IconShowCall {
  HWND window;
  ULONG_PTR id;
};

// Clears both lists and keeps the calls of this thread from now on.
void PictureDrawCallsReset();
// UiDrawPictureThemed's and UiShowIconInWindow's calls since the reset.
const std::vector<PictureDrawCall> &PictureDrawCalls();
const std::vector<IconShowCall> &IconShowCalls();

void PictureDrawCallNote(const PictureDrawCall &call);
void IconShowCallNote(const IconShowCall &call);
