/*
 * Builds a fixed two-page print job in memory by calling the record encoders on a test device
 * whose output lands in a Sink. WriteSampleJob puts the job header and name, then for each page
 * clears the cached state, opens the page, lets PageOne or PageTwo fill the device's record
 * buffer, flushes it and closes the page. The header callbacks are given a null context, so
 * PageStart learns the page from g_page, which the loop sets. The inputs are constants, so the
 * result can be compared byte for byte with a stored job.
 */
#include "sample_job.h"

#include <cstring>

#include "device_text.h"
#include "gr_device_fixture.h"
#include "records_encode.h"
#include "state_select.h"

namespace grtest {
namespace {

int g_page;
// A null buffer makes this a length query: the length without the terminator goes to *length and
// the result tells whether there is text. "@PJL SET PAGE = 1\r\n" gives 19 and 1, PageEnd's empty
// text 0 and 0. With a buffer the result is 0.
int Template(const char *text, int size, char *buffer, int *length) {
  const int n = int(std::strlen(text));
  if (length) *length = n;
  if (buffer && size >= n) std::memcpy(buffer, text, n + 1);
  return buffer ? 0 : n > 0;
}
int JobStart(DriverContext *, int size, char *buffer, int *length) {
  return Template("\x1B%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = VORN\r\n", size, buffer, length);
}
int PageStart(DriverContext *, int size, char *buffer, int *length) {
  return Template(g_page == 1 ? "@PJL SET PAGE = 1\r\n" : "@PJL SET PAGE = 2\r\n", size, buffer, length);
}
int PageEnd(DriverContext *, int size, char *buffer, int *length) { return Template("", size, buffer, length); }

// A path record of lines: one closed triangle and one open line, the header
// filled as the path encoder does.
void PutPath(GrPdev *device) {
  DWORD size = 0;
  BYTE *r = GrReservePath(device, 4, &size);
  BYTE *end = r + size;
  POINTFIX triangle[3] = {{160, 160}, {1600, 160}, {160, 1600}};
  POINTFIX line[2] = {{3200, 3200}, {4800, 3200}};
  PATHDATA a = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, triangle};
  PATHDATA b = {PD_BEGINSUBPATH | PD_ENDSUBPATH, 2, line};
  BYTE *first = GrFirstSubpath(device, r);
  BYTE *second = GrPathLines(device, first, end, &a, TRUE, 0, 0);
  BYTE *last = GrPathLines(device, second, end, &b, TRUE, 0, 0);
  DWORD two = 2, one = 1;
  // Each sub-path opens with its segment count, filled in once both are encoded: 2 between the
  // triangle's three points, the closing side not counted, and 1 for the line.
  std::memcpy(first, &two, 4);
  std::memcpy(second, &one, 4);
  const DWORD length = DWORD(last - r);
  // The points are 28.4 fixed point, so the box in whole pixels runs from 160/16 = 10 at the left
  // and top to 4800/16 = 300 at the right and 3200/16 = 200 at the bottom.
  const LONG head[7] = {0, LONG(length), 10, 10, 300, 200, 3 * 3 + 3 + 3 + 1};
  std::memcpy(r, head, sizeof head);
  // Type and flags go in after the copy, because head[0] is 0 and covers bytes 0 to 3.
  r[0] = 0x12;
  r[2] = 0x02 | 0x08 | 0x10;
  GrTrimRecord(&device->Records, last);
}

void PageOne(GrPdev *device) {
  GrRecordBuffer *b = &device->Records;
  GrPutPageStart(b, 4760, 6814, 600, 600);
  GrSelectRop(device, 0xF0);
  GrSelectColourKind(device, 1);
  DrawAttributes fill = {13, 1, 0xFFFFFF, 0x0000FF, 0, 0, 0, 0};
  GrSelectAttributes(device, &fill);
  device->ScratchBrush.Kind = 0;
  device->ScratchBrush.Size = 32;
  GrSelectBrush(device, &device->ScratchBrush);
  const RECTL box = {100, 100, 900, 400};
  GrPutRect(b, &box, &box, GR_RECT_FILL);
  const RECTL clip = {50, 50, 4000, 6000};
  GrPutClipRect(device, &clip);
  LineAttributes pen = {0, 1, 2, 1, 4, 0, 2560, -1, 0};
  GrSelectLineAttributes(device, &pen);
  DrawAttributes stroke = {13, 2, 0xFFFFFF, 0x00FF00, 0x123456, 1, 3, 1};
  GrSelectAttributes(device, &stroke);
  PutPath(device);
  static DeviceBrush hatch;
  hatch.Kind = 2;
  hatch.BitsPerPixel = 1;
  hatch.Size = 32;
  // At one bit a pixel a 32-pixel row takes 4 bytes, so i / 4 is the row: rows 4, 12, 20 and 28
  // are solid, and the others have one dot in every eight.
  for (int i = 0; i < 128; ++i) hatch.Pattern[i] = (i / 4) % 8 == 4 ? 0xFF : 0x08;
  GrSelectBrush(device, &hatch);

  FontDescription font{};
  font.TextMode = 2;
  font.TextKind = 2;
  font.CharSet = 0;
  font.PitchAndFamily = 0x22;
  font.Weight = 400;
  font.EmHeight = 100;
  font.EmWidth = 100;
  std::strcpy(font.FaceName, "Arial");
  GrPutFontSelect(b, &font);
  const WORD text[5] = {'H', 'e', 'l', 'l', 'o'};
  const SHORT advances[5] = {72, 55, 22, 22, 0};
  const RECTL run = {200, 1000, 500, 1100};
  GrPutTextRun(b, &run, 200, 1000, text, advances, 5, 5);
  const SHORT fixed[1] = {60};
  // The same five characters with a single advance, where the run before gives one advance for
  // each character.
  GrPutTextRun(b, &run, 200, 1200, text, fixed, 5, 1);
  const RECTL cell = {200, 1300, 300, 1400};
  GrPutChar(b, &cell, 200, 1300, 'W');

  const BYTE glyph[4] = {0x18, 0x24, 0x42, 0x81};  // 8 × 4, one byte a row
  GrPutGlyphDownload(b, 8, 'A', SIZEL{8, 4}, glyph, 4, 4, FALSE);
  const GrGlyphRef refs[3] = {{0, 0, 'A'}, {10, 0, 'A'}, {10, 0, 'A'}};
  GrPutGlyphRefs(b, &run, 8, 600, 1000, refs, 3);
  GrPutClipReset(b);

  const BYTE palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  // A row of 100 one-bit pixels needs 13 bytes, which rounds up to 16 on a 4-byte boundary; the
  // image has two such rows.
  BYTE oneBit[2 * 16];
  for (int i = 0; i < 32; ++i) oneBit[i] = BYTE(0xA5 ^ i);
  GrPutImage(b, 100, 2000, 200, 4, 0, 0, 100, 2, 0, oneBit, palette, FALSE);
  BYTE colour[2 * 8];  // 2 × 2 pixels of 24 bits, rows of 8 bytes
  for (int i = 0; i < 16; ++i) colour[i] = BYTE(i * 16);
  GrPutImage(b, 100, 2100, 20, 20, 0, 0, 2, 2, 4 | 0x80, colour + 8, nullptr, TRUE);
  GrPutPageEnd(b);
}

void PageTwo(GrPdev *device) {
  GrRecordBuffer *b = &device->Records;
  GrPutPageStart(b, 4760, 6814, 600, 600);
  FontDescription font{};
  font.TextMode = 5;
  font.TextKind = 3;
  font.Weight = 700;
  font.SimBold = font.SimBoldToo = 1;
  font.EmHeight = 60;
  font.EmWidth = 60;
  std::strcpy(font.FaceName, "Serif");
  GrPutBitmapFontSelect(b, &font);
  const BYTE packed[4] = {0x81, 0xFF, 0x00, 0x81};  // 0xFF × 3, then 0x81
  const RECTL box = {300, 300, 308, 304};
  GrPutGlyphBitmap(b, TRUE, &box, 4, 7, 300, 304, 300, 300, SIZEL{8, 4}, packed, 4, 4, TRUE);
  // Glyph 7 again at another place, this time without any bits.
  GrPutGlyphBitmap(b, TRUE, &box, 4 | 0x40, 7, 320, 304, 320, 300, SIZEL{8, 4}, nullptr, 0, 0, FALSE);
  // A glyph outline: complexity, then one sub-path of a line and a bezier.
  DWORD size = 0;
  BYTE *outline = GrAllocPathBuffer(device, 2, &size);
  POINTFIX pts[5] = {{0, 0}, {320, 0}, {320, 160}, {160, 320}, {0, 320}};
  PATHDATA line = {PD_BEGINSUBPATH, 2, pts};
  PATHDATA curve = {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, pts + 2};
  // Encoding starts at outline + 4 to leave room for the complexity. The curve continues from
  // where the line ended, so its call takes p and passes FALSE.
  BYTE *p = GrPathLines(device, outline + 4, outline + size, &line, TRUE, 0, 0);
  p = GrPathBeziers(device, p, outline + size, &curve, FALSE, 0, 0);
  const DWORD complexity = 3 + 7 + 3, segments = 2;
  std::memcpy(outline, &complexity, 4);
  std::memcpy(outline + 4, &segments, 4);
  const RECTL glyphBox = {400, 400, 420, 420};
  GrPutGlyphOutline(b, &glyphBox, 400, 400, 0x3042, outline, DWORD(p - outline));
  GrHeapFree(device->Heap, outline);
  GrPutPageEnd(b);
}

}  // namespace

std::vector<uint8_t> WriteSampleJob() {
  Sink sink;
  GrPdev *device = MakeDevice(&sink);
  device->MachineTypeColor = 1;
  device->Color = 2;
  GrRecordBuffer *b = &device->Records;
  GrPutHeaderElement(b, nullptr, 0xF3, JobStart);
  // 18 counts the two quotation marks but no terminator.
  GrPutJobNameElement(b, "Sample \"two pages\"", 18);
  for (g_page = 1; g_page <= 2; ++g_page) {
    device->PageCount = g_page;
    // With these flags cleared the state cache writes each selection again, even one equal to the
    // last page's.
    device->RopValid = device->KindValid = device->BrushValid = device->AttrValid = device->LineValid = 0;
    GrPutHeaderElement(b, nullptr, 0xF4, PageStart);
    GrWriteElementHeader(b, 0xF0, 0);
    if (g_page == 1)
      PageOne(device);
    else
      PageTwo(device);
    // Flushed before the 0xF1 element so that the page's records come ahead of it in the job.
    GrFlushRecordBuffer(b);
    GrPutHeaderElement(b, nullptr, 0xF1, PageEnd);
  }
  FreeDevice(device);
  return sink.bytes;
}

}  // namespace grtest
