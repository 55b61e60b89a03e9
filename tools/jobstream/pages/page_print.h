// The printer's page images: draws the records of a job stream onto one
// raster per page, as the printer would print them, at a chosen resolution.
// The stream is decoded and checked by the job decoder on the way; only
// records that passed their checks are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "job_decoder.h"

// A page larger than this many pixels at the chosen resolution is refused
// instead of allocated.
constexpr uint64_t kPagePixelBound = 100'000'000;
// The largest side a raster can have.
constexpr uint64_t kPageSideBound = 32767;

struct PagePrintOptions {
  int dpi = 150;
  uint64_t pixelBound = kPagePixelBound;
};

// One finished page. Pixels are 32-bit words 0x00RRGGBB, `stride` bytes a
// row; they live until the sink returns.
struct PageRaster {
  int number = 0;  // 1 for the first page of the stream
  int width = 0;
  int height = 0;
  int stride = 0;
  const uint8_t *pixels = nullptr;
  int otherRops = 0;  // drawings whose raster operation was drawn as copy
  int missingGlyphs = 0;  // references to glyphs not downloaded on the page
  void *surface = nullptr;  // the drawing back end's own surface
};

// Takes a finished page: true with an optional note for the page's listing
// line (where it went), or false with the reason it was not taken.
using PageRasterSink = bool (*)(void *context, const PageRaster &page, std::string *note);

struct PagePrintResult {
  JobDecodeResult decode;
  int written = 0;  // pages the sink took
  int failed = 0;   // pages refused for their size or not taken by the sink
};

// Decodes the stream and draws its pages. The listing (the decoder's lines,
// then one line per page: its size, or why it was refused or not written)
// goes to `listing` when one is given.
PagePrintResult PagePrint(const uint8_t *data, size_t size, const PagePrintOptions &options, PageRasterSink sink,
                          void *sinkContext, JobListingSink listing = nullptr, void *listingContext = nullptr);

// The pixel at (x, y) as 0xRRGGBB; 0 outside the page.
uint32_t PageRasterPixel(const PageRaster &page, int x, int y);

// Writes the page as a PNG file.
bool PageRasterWritePng(const PageRaster &page, const std::string &path, std::string *error);
