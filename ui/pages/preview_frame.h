// What the stamp and copy-guard previews share: the off-screen work area
// over the page picture, the mask for colours the display cannot show
// exactly, the turned text box and the placement codes.
#pragma once

#include "plat/gdi.h"

struct DriverContext;
struct ItemControl;

// Where the work area lies on the picture (the two previews differ by a
// pixel or two).
enum class PreviewPlacement { Stamp, CopyGuard };

// The work area: drawing goes to `draw` (the work area itself, or the mask
// drawn black on white when `colour` is not exact on the picture).
struct PreviewFrame {
  HDC target = nullptr;
  HDC work = nullptr;
  HGDIOBJ workSaved = nullptr;
  HDC mask = nullptr;
  HGDIOBJ maskSaved = nullptr;
  HDC draw = nullptr;
  int width = 0;   // W - 2
  int height = 0;  // H - 2
  int left = 0;    // on the picture
  int top = 0;
  COLORREF colour = 0;
  COLORREF ink = 0;  // what `draw` is drawn in
};

// Sets up the work area of a W x H picture centred in `rect` of the
// target; false (nothing to free) when there is no room or no memory DC.
bool PreviewFrameOpen(PreviewFrame *frame, HDC target, long width, long height, const RECT *rect,
                      PreviewPlacement placement);
// The picture under the work area copied into it.
void PreviewFrameCopyPicture(PreviewFrame *frame);
// Chooses the drawing context for `colour`; a mask only when the picture
// shows the colour inexactly and a mask context can be made.
void PreviewFrameUseColour(PreviewFrame *frame, COLORREF colour);
// Combines the mask with the work area: the transparent sequence
// (DPo, SRCAND) or the opaque one (SRCAND, DSTINVERT, DPa, SRCPAINT).
void PreviewFrameApplyMask(PreviewFrame *frame, bool opaque);
// Copies the work area onto the picture with `rop` and frees it all.
void PreviewFrameClose(PreviewFrame *frame, DWORD rop);
// Frees the work area without drawing.
void PreviewFrameDiscard(PreviewFrame *frame);

// Grey level g raised to 255 in the channels of the colour code.
COLORREF PreviewColour(long grey, long code);
// The top-left of a w x h box placed in a W x H area by a position code.
POINT PreviewPlace(long code, long w, long h, long areaWidth, long areaHeight);
// Point (x, y) turned by `degrees` through the rounded sine tables.
POINT PreviewTurn(long x, long y, long degrees);

// The font of a preview text. Absent settings (a zero item) keep the
// parent window's font.
struct PreviewFontSpec {
  const char16_t *face = nullptr;  // null: keep
  bool hasPoints = false;
  long points = 0;
  bool hasAngle = false;
  long angle = 0;
  long style = 0;  // 1 bold, 2 italic, 3 both
};
// The picture's font turned and scaled for the destination paper (and
// turned a further half turn when reversed); null when a point size is
// asked for while the paper or resolution gives no scale (the text is then
// not drawn).
HFONT PreviewFontCreate(DriverContext *context, const ItemControl *control, const PreviewFontSpec &spec,
                        bool reversed = false);

// A text's box after turning: its size and where the text's point lies in
// it.
struct PreviewTextBox {
  int width = 0;   // unturned
  int height = 0;
  POINT corners[4] = {};
  POINT origin{0, 0};
  int boxWidth = 0;  // turned
  int boxHeight = 0;
};
// The unturned size of `text` in the DC's font: the larger of its extent
// and its A + B + C sum, with the overhangs; false for an empty text or
// a zero extent.
bool PreviewTextSize(HDC dc, const char16_t *text, int length, int *width, int *height);
// Turns the corners of a width x height box and `origin` by (360 - angle)
// and moves them so that the smallest x and y are 0.
void PreviewTurnBox(PreviewTextBox *box, long angle, POINT origin);
