// The page printer: follows the decoder through the stream, opens a raster
// at each page start (or refuses a page too large to allocate), draws the
// page's records and hands the page over at its end.
#include "page_print.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "page_walk.h"
#include "record_rules.h"

namespace {

using namespace pageprint;

// Serves as the context for both decoder callbacks. Text() sets `mono` from the job start;
// Record() opens a page at 0x60, sends the records between to DrawRecord() and closes the page at
// 0x61. `canvas` and `state` may be used for drawing only while `open` is true.
struct Printer {
  PagePrintOptions options;
  PageRasterSink sink = nullptr;
  void *sinkContext = nullptr;
  JobListingSink listing = nullptr;
  void *listingContext = nullptr;
  PagePrintResult result;
  // Counts page starts, refused ones included, so the numbers in the listing match the pages of
  // the stream.
  int number = 0;
  bool open = false;
  Canvas canvas;
  std::unique_ptr<PageState> state;
  TextFaces *faces = nullptr;  // the job's
  bool mono = false;           // the job start's colour selection, for the pages after it

  void Line(const std::string &text) {
    if (listing) listing(listingContext, text);
  }

  void Start(const uint8_t *r) {
    ++number;
    // Widened to 64 bits before the products with the dpi below. For example 4963 dots at 600 dpi,
    // printed at 150, give (744450 + 300) / 600 = 1241 pixels.
    const uint64_t width = jobstream::Read32(r + 4), height = jobstream::Read32(r + 8);
    const uint64_t xRes = jobstream::Read16(r + 12), yRes = jobstream::Read16(r + 14);
    const std::string page = "page " + std::to_string(number);
    const uint64_t dpi = uint64_t(options.dpi);
    if (xRes == 0 || yRes == 0) return Refuse(page + " refused: its resolution is 0");
    // Output pixels: the page's dots scaled from its resolution, rounded.
    const uint64_t w = (width * dpi + xRes / 2) / xRes, h = (height * dpi + yRes / 2) / yRes;
    const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels at " +
                             std::to_string(options.dpi) + " dpi";
    if (w == 0 || h == 0) return Refuse(page + " refused: " + size + " hold no pixel");
    // The side tests come first: once both sides are at most 32767, w * h cannot overflow.
    if (w > kPageSideBound || h > kPageSideBound || w * h > options.pixelBound)
      return Refuse(page + " refused: " + size + " exceed the bound of " + std::to_string(options.pixelBound) +
                    " pixels and " + std::to_string(kPageSideBound) + " a side");
    // Each axis has its own scale, since the two resolutions may differ: 600 by 300 dpi printed at
    // 150 gives 0.25 and 0.5. On failure CanvasOpen() has already released its surfaces, and
    // `open` stays false.
    if (!CanvasOpen(canvas, long(w), long(h), double(dpi) / double(xRes), double(dpi) / double(yRes)))
      return Refuse(page + " not drawn: no room for " + size);
    // Must follow CanvasOpen(), which resets the whole canvas to its defaults.
    canvas.grey = mono;
    // A new state for each page, so that brush, pen and colours do not carry over from the page
    // before. The faces belong to the job and are attached again.
    state = std::make_unique<PageState>();
    state->text.faces = faces;
    open = true;
  }

  // Leaves `open` false, so Record() skips everything up to the next page start, the page end
  // included, and the page is counted once.
  void Refuse(const std::string &why) {
    ++result.failed;
    Line(why);
  }

  // PutPixel() writes the pixels behind cairo's back, so the surface is marked dirty before the
  // sink may pass it to cairo, as PageRasterWritePng() does.
  void End() {
    cairo_surface_flush(canvas.page);
    cairo_surface_mark_dirty(canvas.page);
    PageRaster raster;
    raster.number = number;
    raster.width = int(canvas.width);
    raster.height = int(canvas.height);
    raster.stride = int(canvas.pageStride);
    raster.pixels = canvas.pageData;
    raster.otherRops = canvas.otherRops;
    raster.missingGlyphs = state->text.missingGlyphs;
    raster.surface = canvas.page;
    std::string note;
    // Without a sink the page counts as written. On refusal `note` carries the reason.
    const bool taken = sink ? sink(sinkContext, raster, &note) : true;
    std::string line = "page " + std::to_string(number);
    if (taken) {
      ++result.written;
      line += ": " + std::to_string(raster.width) + " x " + std::to_string(raster.height) + " pixels at " +
              std::to_string(options.dpi) + " dpi";
      if (raster.otherRops)
        line += ", other raster operations drawn as copy: " + std::to_string(raster.otherRops);
      if (raster.missingGlyphs)
        line += ", glyphs referenced but not downloaded: " + std::to_string(raster.missingGlyphs);
      if (!note.empty()) line += ", " + note;
    } else {
      ++result.failed;
      line += " not written: " + note;
    }
    Line(line);
    // The raster borrows the canvas's pixels and surface, so the canvas is released after the sink
    // has returned.
    Close();
  }

  void Close() {
    if (open) CanvasClose(canvas);
    open = false;
  }

  // A job start's "@PJL SET COLORSELECT = MONO" line makes the device print
  // grey; any other selection prints colour.
  static void Text(void *context, uint8_t type, const uint8_t *text, uint64_t length) {
    if (type != 0xF3) return;
    static constexpr std::string_view kKey = "@PJL SET COLORSELECT = ";
    const std::string_view all(reinterpret_cast<const char *>(text), size_t(length));
    // The key counts only at the start of a line, and the last such line wins. The value runs to
    // the line's end and must be exactly MONO; a job start without the key leaves `mono` as it
    // was.
    for (size_t at = all.find(kKey); at != std::string_view::npos; at = all.find(kKey, at + 1)) {
      if (at != 0 && all[at - 1] != '\n') continue;
      const std::string_view value = all.substr(at + kKey.size());
      static_cast<Printer *>(context)->mono = value.substr(0, value.find_first_of("\r\n")) == "MONO";
    }
  }

  static void Record(void *context, const uint8_t *r, uint64_t length) {
    auto *p = static_cast<Printer *>(context);
    if (r[0] == 0x60) return p->Start(r);
    if (!p->open) return;
    if (r[0] == 0x61) return p->End();
    DrawRecord(p->canvas, *p->state, r, length);
  }
};

}  // namespace

PagePrintResult PagePrint(const uint8_t *data, size_t size, const PagePrintOptions &options, PageRasterSink sink,
                          void *sinkContext, JobListingSink listing, void *listingContext) {
  Printer printer;
  printer.options = options;
  // Start() converts the dpi to unsigned, where a negative value would become enormous.
  if (printer.options.dpi < 1) printer.options.dpi = 1;
  printer.sink = sink;
  printer.sinkContext = sinkContext;
  printer.listing = listing;
  printer.listingContext = listingContext;
  printer.faces = TextFacesNew();
  printer.result.decode =
      JobDecodeRecordsAndTexts(data, size, Printer::Record, Printer::Text, &printer, listing, listingContext);
  // Such a page does not reach the sink and counts neither as written nor as failed.
  printer.Close();  // a page the stream broke off
  TextFacesDelete(printer.faces);
  return printer.result;
}

// A result of 0 is also black, so callers that must tell the two apart check the bounds
// themselves.
uint32_t PageRasterPixel(const PageRaster &page, int x, int y) {
  if (x < 0 || y < 0 || x >= page.width || y >= page.height || page.pixels == nullptr) return 0;
  uint32_t v;
  std::memcpy(&v, page.pixels + size_t(y) * size_t(page.stride) + size_t(x) * 4, 4);
  return v & 0xFFFFFF;
}

// Needs the page's live surface, so within PagePrint() it has to be called from the sink, before
// the canvas is closed.
bool PageRasterWritePng(const PageRaster &page, const std::string &path, std::string *error) {
  auto *surface = static_cast<cairo_surface_t *>(page.surface);
  const cairo_status_t status =
      surface ? cairo_surface_write_to_png(surface, path.c_str()) : CAIRO_STATUS_NULL_POINTER;
  if (status == CAIRO_STATUS_SUCCESS) return true;
  if (error) *error = "cannot write '" + path + "': " + cairo_status_to_string(status);
  return false;
}
