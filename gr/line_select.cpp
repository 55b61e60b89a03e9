// The printer pen: line records sent only when their values change on the
// page.
#include "records_encode.h"

namespace {

// Caps and joins travel as 0, 1 or 2; anything else is round (0).
BYTE Shape(SHORT v) { return v == 1 || v == 2 ? BYTE(v) : 0; }

}  // namespace

BOOL GrSelectLineAttributes(GrPdev *device, const LineAttributes *line) {
  if (device == nullptr || line == nullptr) return FALSE;
  GrRecordBuffer *buffer = &device->Records;
  const WORD width = WORD(line->Width);
  const DWORD mask = DWORD(line->StyleMask);
  const BYTE unit = BYTE(line->StyleUnit);
  const BYTE phase = BYTE(line->StylePhase);
  const BYTE cap = Shape(line->Cap);
  const BYTE join = Shape(line->Join);
  const bool all = device->LineValid == 0;

  // LastLineWidth is kept as a SHORT, so it is cast back to WORD before comparing: a width of
  // 40000 is stored as -25536 and still matches the next 40000. Width, mask and unit share one
  // record, so a change in one resends all three.
  if (all || WORD(device->LastLineWidth) != width || device->LastStyleMask != mask || device->LastStyleUnit != unit) {
    if (!GrPutLineStyle(buffer, width, mask, unit)) return FALSE;
    device->LastLineWidth = SHORT(width);
    device->LastStyleMask = mask;
    device->LastStyleUnit = unit;
  }
  // Each remembered value is updated only after its record was accepted, so a failed write is
  // tried again by the next call.
  if (all || device->LastStylePhase != phase) {
    if (!GrPutStylePhase(buffer, phase)) return FALSE;
    device->LastStylePhase = phase;
  }
  if (all || device->LastCap != cap) {
    if (!GrPutLineCap(buffer, cap)) return FALSE;
    device->LastCap = cap;
  }
  if (all || device->LastJoin != join || device->LastMiterLimit != line->MiterLimit) {
    if (!GrPutLineJoin(buffer, join, line->MiterLimit)) return FALSE;
    device->LastJoin = join;
    device->LastMiterLimit = line->MiterLimit;
  }
  // Reached only once all four groups are current. A failure while LineValid is 0 leaves it 0, and
  // the next call sends everything again.
  device->LineValid = 1;
  return TRUE;
}
