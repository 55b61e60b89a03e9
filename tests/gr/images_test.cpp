// Transfers turned into image records: what is sent as it is, what is
// converted on the host, the fall-backs when memory is short, and the
// records each writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_bitmap_fixture.h"
#include "gr_device_fixture.h"
#include "images.h"
#include "record_rules.h"
#include "records_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The type is also the first byte of the record's bytes, which hold the whole record with its
// header. The offsets used in the tests therefore count from the start of the record.
struct Record {
  uint8_t type;
  Bytes bytes;
};

// The records of a stream, each checked against its layout.
std::vector<Record> Split(const Bytes &stream) {
  std::vector<Record> out;
  // The step is the length each record states about itself, so one wrong length would put every
  // later record out of place.
  for (size_t at = 0; at < stream.size();) {
    const jobstream::RecordRule *rule = jobstream::FindRecordRule(stream[at]);
    EXPECT_NE(rule, nullptr) << "type " << int(stream[at]);
    // Without a rule the length is unknown and the next record can't be found, so the split ends
    // with what it has. The failure is already noted by the EXPECT above.
    if (!rule) break;
    uint32_t lengthAt = 0;
    const uint64_t length = rule->length(&stream[at], &lengthAt);
    EXPECT_TRUE(length >= rule->minimum && at + length <= stream.size()) << rule->name;
    // The EXPECT notes a bad length but does not leave the function. This test does, because the
    // copy below would read past the stream, and a length of 0 would keep the loop on the same
    // record for ever.
    if (length < rule->minimum || at + length > stream.size()) break;
    std::string summary;
    const jobstream::RecordFault fault = rule->check(&stream[at], length, summary);
    EXPECT_FALSE(fault.found) << rule->name << ": " << fault.reason;
    out.push_back({stream[at], Bytes(stream.begin() + at, stream.begin() + at + length)});
    at += length;
  }
  return out;
}

// Takes a byte offset, not an index of fields. There is no range check, so the four bytes from
// that offset must exist.
uint32_t U32(const Bytes &b, size_t at) { return jobstream::Read32(&b[at]); }

using grtest::Bitmap;

class ImagesTest : public grtest::GrDeviceTest {
 protected:
  void SetUp() override {
    GrDeviceTest::SetUp();
    device_->EngineDevice = reinterpret_cast<HANDLE>(this);
    // The entry points get only a surface, and its dhpdev leads them to the device.
    // EntryPointGuards puts other values there in copies of this surface.
    target_.so->dhpdev = device_;
    device_->Surface = target_.so->hsurf;
    device_->ColorProcess = 2;
    device_->Color = 2;
    device_->MachineTypeColor = 1;
  }
  void TearDown() override {
    // A test that stops at an ASSERT may leave bitmap failures switched on. Switching them off
    // here keeps them from reaching the next test.
    plat::EngFailBitmapsAfter(-1);
    GrDeviceTest::TearDown();
  }
  // Flushes the buffer first, so records still waiting there are included. Split checks each
  // record on the way, even when the test looks only at the images. Tests that loop over cases
  // empty the sink before each one, so that only the records of that case are seen.
  std::vector<Record> Records() { return Split(grtest::RecordStream(Flushed())); }
  std::vector<Record> Images() {
    std::vector<Record> out;
    for (Record &r : Records())
      if (r.type == 0x20) out.push_back(r);
    return out;
  }
  // Always takes the whole source, so the scale is the target's size against the source's: a 5 × 3
  // source on a 10 × 6 target is doubled. A target with left greater than right asks for a
  // mirrored image. The mask comes last here but before the colours in the driver call.
  BOOL Stretch(SURFOBJ *source, RECTL target, XLATEOBJ *colours = nullptr, SURFOBJ *mask = nullptr) {
    RECTL from{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
    POINTL zero{0, 0};
    return DrvStretchBlt(target_.so, source, mask, nullptr, colours, nullptr, nullptr, &target, &from, &zero,
                         COLORONCOLOR);
  }
  // A device surface stands in as the target: only its device handle is read.
  Bitmap target_{8, 8, BMF_24BPP};
};

ULONG kBlackWhite[2] = {0x000000, 0xFFFFFF};
// The low byte of an entry is the first of its three bytes in the record's palette, so the first
// entry, 0x0000FF, is expected there as FF 00 00.
ULONG kRedWhite[2] = {0x0000FF, 0xFFFFFF};
ULONG kGrey16[16], kColour16[16], kColour256[256];
// Filled by an initialiser that runs before main, because the case tables in the tests use only
// the addresses of these arrays.
const bool kTables = [] {
  // Multiplying by 17 spreads 0 to 15 evenly over 0 to 255: entry 1 is 0x111111 and entry 15 is
  // 0xFFFFFF, a true grey ramp. In the colour table entry 1 is 0x030201, with three unequal parts,
  // so it can't pass for grey.
  for (ULONG i = 0; i < 16; ++i) kGrey16[i] = (i * 17) * 0x010101, kColour16[i] = i * 0x030201;
  for (ULONG i = 0; i < 256; ++i) kColour256[i] = i << 8;
  return true;
}();

TEST_F(ImagesTest, FormatsPalettesAndGreyRamps) {
  struct Case {
    const char *name;
    ULONG format;
    ULONG *table;
    ULONG entries;
    FLONG xlateFlags;
    uint8_t code;    // low byte of the image flags (format, 0x20 no palette)
    uint8_t mid;     // next byte (0x08 host ICM)
    // Three bytes an entry: 2 entries give 6, 16 give 48 and 256 give 768. It is 0 where the
    // colours are plain black and white or an even grey ramp, since the 0x20 flag then replaces
    // the palette.
    uint32_t paletteBytes;
    uint32_t firstPalette;  // first three palette bytes, little-endian
  } cases[] = {
      {"1 bit black and white", BMF_1BPP, kBlackWhite, 2, XO_TABLE, 0x20, 0, 0, 0},
      {"1 bit red and white", BMF_1BPP, kRedWhite, 2, XO_TABLE, 0x00, 0, 6, 0x0000FF},
      {"4 bit grey ramp", BMF_4BPP, kGrey16, 16, XO_TABLE, 0x21, 0, 0, 0},
      {"4 bit colours", BMF_4BPP, kColour16, 16, XO_TABLE, 0x01, 0, 48, 0},
      {"8 bit colours, host matched", BMF_8BPP, kColour256, 256, XO_TABLE | XO_HOST_ICM, 0x02, 0x08, 768, 0},
      {"8 bit without translation", BMF_8BPP, nullptr, 0, 0, 0x22, 0, 0, 0},
      {"16 bit sent as 24", BMF_16BPP, nullptr, 0, 0, 0x24, 0, 0, 0},
      {"24 bit", BMF_24BPP, nullptr, 0, 0, 0x24, 0, 0, 0},
      {"32 bit sent as 24", BMF_32BPP, nullptr, 0, 0, 0x24, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Bitmap source(5, 3, c.format);
    source.Pattern();
    XLATEOBJ colours{1, c.xlateFlags, 0, 0, c.entries, c.table};
    sink_.bytes.clear();
    // Without a table or flags no translation object is passed at all, which is not the same as
    // passing an empty one.
    ASSERT_TRUE(Stretch(source.so, {10, 20, 20, 26}, c.table || c.xlateFlags ? &colours : nullptr)) << c.name;
    std::vector<Record> images = Images();
    ASSERT_EQ(images.size(), 1u) << c.name;
    const Bytes &r = images[0].bytes;
    EXPECT_EQ(r[2], c.code) << c.name;
    EXPECT_EQ(r[3], c.mid) << c.name;
    // The target stands at offsets 8, 12, 16 and 20 as left, top, right and bottom.
    EXPECT_EQ(U32(r, 8), 10u) << c.name;   // target 10,20 - 20,26
    EXPECT_EQ(U32(r, 20), 26u) << c.name;
    EXPECT_EQ(U32(r, 32), 5u) << c.name;   // the source size: the device scales
    EXPECT_EQ(U32(r, 36), 3u) << c.name;
    // Offset 56 is the end of the header. Without a palette the rows begin there, so there would
    // be nothing to compare.
    if (c.paletteBytes) { EXPECT_EQ(r[56] | r[57] << 8 | r[58] << 16, c.firstPalette) << c.name; }
    // The low four bits name the depth sent: 0 is 1 bit, 1 is 4 bits, 2 is 8 bits and 4 is 24
    // bits. The 16-bit and 32-bit sources carry code 4, so their rows are measured as 24-bit ones.
    const uint32_t bits = c.code & 0x0F ? (c.code & 0x0F) == 4 ? 24 : (c.code & 0x0F) == 2 ? 8 : 4 : 1;
    // Rows are padded to four bytes. Five pixels of 24 bits are 120 bits, and (120 + 31) / 32 = 4
    // words, or 16 bytes.
    const uint32_t row = (5 * bits + 31) / 32 * 4;
    // The record as a whole is padded to four bytes too. Red and white gives 56 + 6 + 3 × 4 = 74,
    // rounded up to 76.
    EXPECT_EQ(r.size(), (56 + c.paletteBytes + 3 * row + 3) & ~3u) << c.name;
    if (c.format == BMF_24BPP || c.format == BMF_8BPP) {  // sent straight from the bitmap's rows
      // Counting back from the end finds the rows because no padding follows them in these cases:
      // the header, a palette of 0 or 768 bytes and the rows are all multiples of four.
      EXPECT_EQ(Bytes(r.end() - 3 * row, r.end()), grtest::Bytes(source.so->pvBits, 3 * row)) << c.name;
    }
  }
}

TEST_F(ImagesTest, MirroredTargetsAreMirroredOnTheHost) {
  Bitmap source(2, 1, BMF_24BPP);
  RECTL px{0, 0, 1, 1};
  // In a 24-bit bitmap the low byte of the colour is stored first and is blue, so this pixel is FF
  // 00 00 in memory. The second pixel, green, is 00 FF 00.
  ASSERT_TRUE(EngEraseSurface(source.so, &px, 0x0000FF));
  px = {1, 0, 2, 1};
  ASSERT_TRUE(EngEraseSurface(source.so, &px, 0x00FF00));
  // Left is 40 and right is 0. The record must hold the edges in rising order, with the two pixels
  // exchanged in the data to make up for it.
  ASSERT_TRUE(Stretch(source.so, {40, 0, 0, 10}));
  std::vector<Record> images = Images();
  ASSERT_EQ(images.size(), 1u);
  const Bytes &r = images[0].bytes;
  EXPECT_EQ(U32(r, 8), 0u);
  EXPECT_EQ(U32(r, 16), 40u);                       // positive width
  EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 62), (Bytes{0, 0xFF, 0, 0xFF, 0, 0}));  // green first
}

TEST_F(ImagesTest, MasksGoFirstWithTheirRops) {
  Bitmap source(4, 2, BMF_24BPP), mask(4, 2, BMF_1BPP);
  source.Pattern();
  RECTL left{0, 0, 2, 2};
  // Sets the two left columns of both rows, so a mask row starts with the bits 1100.
  ASSERT_TRUE(EngEraseSurface(mask.so, &left, 1));
  struct Case {
    ROP4 rop4;
    uint8_t maskRow;  // first byte of the mask image's first row
  } cases[] = {{0xAACC, 0xC0}, {0xCCAA, 0x3F}};
  // The low byte of a ROP4 applies where the mask is 1 and the high byte where it is 0; 0xCC
  // copies the source and 0xAA keeps the target. With 0xAACC the set pixels are painted and the
  // mask goes out as it is, 0xC0. With 0xCCAA the clear ones are painted, so the mask goes out
  // inverted, 0x3F.
  for (const Case &c : cases) {
    // Forgets the selected ROP, so the first selection is written to the stream even if it equals
    // the last one of the case before.
    device_->RopValid = 0;
    sink_.bytes.clear();
    RECTL from{0, 0, 4, 2}, to{0, 0, 8, 4};
    POINTL zero{0, 0};
    ASSERT_TRUE(DrvStretchBltROP(target_.so, source.so, mask.so, nullptr, nullptr, nullptr, nullptr, &to, &from,
                                 &zero, COLORONCOLOR, nullptr, c.rop4));
    std::vector<Record> all = Records();
    std::vector<std::pair<uint8_t, uint8_t>> kinds;  // type and first field
    for (const Record &r : all)
      if (r.type == 0x31 || r.type == 0x20) kinds.push_back({r.type, r.type == 0x31 ? r.bytes[1] : r.bytes[2]});
    // The expected order is the selection of the low ROP byte, then the mask combined by OR
    // (0xEE), then the picture by AND (0x88). Each selection must stand before the image it
    // governs. The images are told apart by their flags: 0x20 is 1 bit without a palette, 0x24 is
    // 24 bit.
    const std::vector<std::pair<uint8_t, uint8_t>> want = {
        {0x31, BYTE(c.rop4)}, {0x31, 0xEE}, {0x20, 0x20}, {0x31, 0x88}, {0x20, 0x24}};
    EXPECT_EQ(kinds, want) << std::hex << c.rop4;
    const Record *maskImage = nullptr;
    // The first image is the mask, the second the picture. The pointer stays good because the
    // vector is not changed after this.
    for (const Record &r : all)
      if (r.type == 0x20 && !maskImage) maskImage = &r;
    ASSERT_NE(maskImage, nullptr);
    // The mask is four pixels wide, so only the upper half of the byte holds pixels. The rest is
    // padding and is left out of the comparison.
    EXPECT_EQ(maskImage->bytes[56] & 0xF0, c.maskRow & 0xF0) << std::hex << c.rop4;
  }
}

TEST_F(ImagesTest, PlainPagesReduceLargeImagesOnTheHost) {
  Bitmap source(200, 100, BMF_24BPP);
  source.Pattern();
  struct Case {
    DWORD plainPage;
    RECTL target;
    uint32_t sentWidth, sentHeight;
  } cases[] = {
      {1, {0, 0, 100, 50}, 100, 50},   // smaller: reduced
      {1, {0, 0, 300, 150}, 200, 100}, // larger: the device enlarges
      {0, {0, 0, 100, 50}, 200, 100},  // not a plain page
  };
  // The source is 200 × 100 each time. Only a target smaller than that on a plain page changes the
  // size sent, to 100 × 50; otherwise all source pixels go out and the target rectangle carries
  // the scale.
  for (const Case &c : cases) {
    device_->PlainPage = c.plainPage;
    sink_.bytes.clear();
    ASSERT_TRUE(Stretch(source.so, c.target));
    std::vector<Record> images = Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(U32(images[0].bytes, 32), c.sentWidth);
    EXPECT_EQ(U32(images[0].bytes, 36), c.sentHeight);
  }
}

TEST_F(ImagesTest, ShortMemoryFallsBack) {
  struct Case {
    const char *name;
    ULONG format;
    LONG w, h;
    RECTL target;
    // How many bitmaps in a row can't be made, with -1 for no end to it. One failure costs the
    // full-size shadow and leaves the half size, 10 × 6 to 5 × 3. Two cost the half size as well
    // and leave a third, 9 × 9 to 3 × 3.
    long shadowFailures;
    uint32_t sentWidth, sentHeight;
    uint8_t reducedByte;  // byte 1 of the record
    bool drawn;
  } cases[] = {
      {"32 bit large: halved row by row", BMF_32BPP, 3000, 1200, {0, 0, 3000, 1200}, 1, 1500, 600, 0x02, true},
      {"32 bit odd height", BMF_32BPP, 3000, 1201, {0, 0, 3000, 1201}, 1, 1500, 600, 0x02, true},
      {"32 bit drawn smaller: halved", BMF_32BPP, 40, 20, {0, 0, 10, 10}, 1, 20, 10, 0x02, true},
      {"24 bit row by row", BMF_24BPP, 7, 5, {0, 0, 14, 10}, -1, 7, 5, 0, true},
      {"16 bit: a half-size shadow", BMF_16BPP, 10, 6, {0, 0, 10, 6}, 1, 5, 3, 0x02, true},
      {"1 bit: a third-size shadow", BMF_1BPP, 9, 9, {0, 0, 9, 9}, 2, 3, 3, 0x02, true},
      {"4 bit: no shadow at all", BMF_4BPP, 10, 10, {0, 0, 10, 10}, -1, 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    // Made before the failures are switched on, because the source is a bitmap too.
    Bitmap source(c.w, c.h, c.format);
    source.Pattern();
    sink_.bytes.clear();
    // A 16-bit source always converts; a mirrored target converts the rest.
    RECTL target = c.target;
    if (c.format != BMF_16BPP && c.format != BMF_32BPP) std::swap(target.left, target.right);
    plat::EngFailBitmapsAfter(0, c.shadowFailures);
    const BOOL done = Stretch(source.so, target);
    plat::EngFailBitmapsAfter(-1);
    EXPECT_EQ(done != FALSE, c.drawn) << c.name;
    std::vector<Record> images = Images();
    // A source that can't be drawn must leave no image record behind, besides making the call
    // fail.
    ASSERT_EQ(images.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    const Bytes &r = images[0].bytes;
    EXPECT_EQ(U32(r, 32), c.sentWidth) << c.name;
    EXPECT_EQ(U32(r, 36), c.sentHeight) << c.name;
    EXPECT_EQ(r[1], c.reducedByte) << c.name;
  }
}

TEST_F(ImagesTest, TheRowWriterWritesTheBlockWritersBytes) {
  BYTE palette[6] = {1, 2, 3, 4, 5, 6};
  // Room for four rows of 40 pixels at three bytes, 480 bytes in all. No case needs more: the
  // largest, 13 pixels of 24 bits, takes four rows of 40 bytes.
  std::vector<BYTE> bits(4 * 40 * 3);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 13 + 1);
  struct Case {
    DWORD flags;
    DWORD width, rows;
    const BYTE *palette;
    BOOL bottomUp;
  } cases[] = {{0, 40, 5, palette, FALSE}, {0, 17, 3, nullptr, TRUE}, {4, 13, 4, nullptr, FALSE},
               {2 | 0x800, 30, 2, nullptr, TRUE}};
  for (const Case &c : cases) {
    // For bottom-up data the pointer names the top row, which has the highest address, and the
    // rows are read downwards in memory. Starting 360 bytes in leaves room below for the rows that
    // follow.
    const BYTE *first = c.bottomUp ? bits.data() + 3 * 120 : bits.data();
    BYTE *a = GrPutImagePlain(Buffer(), 5, 6, 70, 80, 0, 0, c.width, c.rows, c.flags, first, c.palette, c.bottomUp);
    ASSERT_NE(a, nullptr);
    // The record states its length at offset 4. It is copied now because the pointer leads into
    // the record buffer, which is flushed below.
    const Bytes block(a, a + U32(Bytes(a, a + 8), 4));
    sink_.bytes.clear();
    // Sends the block writer's record off and then drops it, so that the stream compared below
    // holds the row writer's record alone.
    Flushed();
    sink_.bytes.clear();
    ASSERT_NE(GrPutImageRows(Buffer(), 5, 6, 70, 80, 0, 0, c.width, c.rows, c.flags, first, c.palette, c.bottomUp),
              nullptr);
    EXPECT_EQ(grtest::RecordStream(Flushed()), block) << c.flags << " " << c.width;
    sink_.bytes.clear();
  }
}

TEST_F(ImagesTest, PartialTwentyFourBitCopiesAreCutWhileWritten) {
  Bitmap source(6, 4, BMF_24BPP);
  source.Pattern();
  // Three pixels by two rows, taken from column 2 and row 1 of the source, so neither edge nor row
  // size matches the source's.
  RECTL to{100, 200, 103, 202};
  POINTL from{2, 1};
  ASSERT_TRUE(DrvCopyBits(target_.so, source.so, nullptr, nullptr, &to, &from));
  std::vector<Record> images = Images();
  ASSERT_EQ(images.size(), 1u);
  const Bytes &r = images[0].bytes;
  EXPECT_EQ(r.size(), 56u + 2 * 12);  // 3 pixels: 9 bytes padded to 12
  EXPECT_EQ(U32(r, 32), 3u);
  EXPECT_EQ(U32(r, 36), 2u);
  // The second row sent is source row 2, and column 2 starts 2 × 3 = 6 bytes into it. In the
  // record it stands at 56 + 12 = 68.
  const BYTE *row1 = static_cast<BYTE *>(source.so->pvScan0) + source.so->lDelta * 2 + 6;
  EXPECT_EQ(Bytes(r.begin() + 68, r.begin() + 77), Bytes(row1, row1 + 9));
  // The three padding bytes must be zero and not the source pixels that follow the cut.
  EXPECT_EQ(Bytes(r.begin() + 77, r.begin() + 80), Bytes(3, 0));
}

TEST_F(ImagesTest, BlacknessAndWhitenessFillWithTheScratchBrush) {
  struct Case {
    ROP4 rop4;
    uint8_t colourByte;
  } cases[] = {{0x0000, 0x00}, {0xFFFF, 0xFF}};
  for (const Case &c : cases) {
    // Forgets what is selected on the device, so that each case has to select its own brush and
    // ROP instead of relying on the case before.
    device_->BrushValid = device_->AttrValid = device_->RopValid = device_->KindValid = 0;
    sink_.bytes.clear();
    RECTL rect{1, 2, 30, 40};
    ASSERT_TRUE(DrvBitBlt(target_.so, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                          c.rop4));
    std::vector<Record> all = Records();
    ASSERT_FALSE(all.empty());
    // The fill comes last because what it draws with must be selected before it.
    EXPECT_EQ(all.back().type, 0x10);
    EXPECT_EQ(device_->ScratchBrush.Foreground, c.colourByte ? 0xFFFFFFu : 0u);
    EXPECT_EQ(device_->LastRop, c.rop4 ? 0xFF : 0x00);
  }
}

TEST_F(ImagesTest, EntryPointGuards) {
  Bitmap source(2, 2, BMF_24BPP);
  RECTL to{0, 0, 2, 2};
  struct Case {
    const char *name;
    void (*set)(GrPdev *);
    BOOL want;
    size_t records;
  } cases[] = {
      {"draw nothing", [](GrPdev *d) { d->DrawNothing = 1; }, TRUE, 0},
      {"output failed", [](GrPdev *d) { d->Flags |= GR_FLAG_OUTPUT_FAILED; }, FALSE, 0},
      {"banding bitmap: the engine draws", [](GrPdev *d) { d->ImagePrint = 1; }, TRUE, 0},
      {"plain", [](GrPdev *) {}, TRUE, 1},
  };
  for (const Case &c : cases) {
    // Each case gets its own device, since the settings it makes would stay on a shared one.
    GrPdev *device = grtest::MakeDevice(&sink_);
    device->EngineDevice = device;
    // A copy of the surface, so that target_ itself stays tied to device_.
    SURFOBJ band = *target_.so;
    band.dhpdev = device;
    c.set(device);
    sink_.bytes.clear();
    RECTL from{0, 0, 2, 2};
    POINTL zero{0, 0};
    EXPECT_EQ(DrvStretchBlt(&band, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, &zero,
                            COLORONCOLOR),
              c.want)
        << c.name;
    EXPECT_EQ(DrvBitBlt(&band, source.so, nullptr, nullptr, nullptr, &to, &zero, nullptr, nullptr, nullptr, 0xCCCC),
              c.want)
        << c.name;
    // Taken off before the flush so that the flag can't be what holds records back. A count of 0
    // then means that no image was written.
    device->Flags &= ~GR_FLAG_OUTPUT_FAILED;
    GrFlushRecordBuffer(&device->Records);
    size_t images = 0;
    for (const Record &r : Split(grtest::RecordStream(sink_.bytes))) images += r.type == 0x20;
    // Twice, because the case was put to both DrvStretchBlt and DrvBitBlt.
    EXPECT_EQ(images, 2 * c.records) << c.name;
    grtest::FreeDevice(device);
  }
  SURFOBJ stranger = *target_.so;
  // The handle points at something that is no device of the driver. The call must notice that and
  // refuse. The last error is cleared first, so the code read afterwards comes from this call.
  stranger.dhpdev = &stranger;
  SetLastError(0);
  EXPECT_FALSE(DrvCopyBits(&stranger, source.so, nullptr, nullptr, &to, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ImagesTest, AnImageThatCannotBeWrittenLeavesNothingAndFails) {
  Bitmap source(300, 300, BMF_24BPP);  // 270 kB of rows: more than one chunk
  // The size and count before the attempt. Both must be the same afterwards: a record that was
  // begun and can't be finished is taken back whole.
  const DWORD bytes = Buffer()->Bytes;
  const LONG count = Buffer()->Count;
  device_->RopValid = 1;  // ROP 0xCC already selected: no record before the image
  device_->LastRop = 0xCC;
  // The header and a few rows fit the chunk in use; no new chunk can be had.
  GrHeapFailAfter(device_->Heap, 0, -1);
  EXPECT_FALSE(Stretch(source.so, {0, 0, 300, 300}));
  GrHeapFailAfter(device_->Heap, -1, 0);
  EXPECT_EQ(Buffer()->Bytes, bytes);
  EXPECT_EQ(Buffer()->Count, count);
}

TEST_F(ImagesTest, AnImagePartlySentIsCompletedInWhite) {
  Bitmap source(800, 800, BMF_24BPP);  // 1.9 MB of rows: sent in two batches, flushed between them
  source.Pattern();
  device_->RopValid = 1;
  device_->LastRop = 0xCC;
  const RECTL box{0, 0, 1, 1};
  for (int i = 0; i < 200; ++i) ASSERT_NE(GrPutRect(Buffer(), &box, nullptr, GR_RECT_FILL), nullptr);
  GrHeapFailAfter(device_->Heap, 1, -1);  // the first batch's chunk, then nothing
  EXPECT_FALSE(Stretch(source.so, {0, 0, 800, 800}));
  GrHeapFailAfter(device_->Heap, -1, 0);
  // The failed call does not spoil the job. The begun record is filled up to its stated length, so
  // the stream stays readable and output may go on.
  EXPECT_FALSE(device_->Flags & GR_FLAG_OUTPUT_FAILED);
  std::vector<Record> images = Images();
  ASSERT_EQ(images.size(), 1u) << "one whole record, not a second one";
  const Bytes &r = images[0].bytes;
  // 800 pixels of three bytes are 2400 bytes a row, already a multiple of four, so there is no
  // padding and the first and last rows can be cut out directly.
  ASSERT_EQ(r.size(), 56u + 800 * 2400);
  EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 56 + 2400), grtest::Bytes(source.so->pvScan0, 2400));
  EXPECT_EQ(Bytes(r.end() - 2400, r.end()), Bytes(2400, 0xFF)) << "the rows never made are white";
}

TEST_F(ImagesTest, PatternsAreResampledToThirtyTwoPixels) {
  struct Case {
    LONG w, h;
    FLONG flags;
    int filled;
    // The side is the same both ways and divides 32, so whole tiles fill the buffer: 3 × 5 gives
    // 8, repeated four times across, and 40 × 7 is brought to 32, which fits once. The 8 × 8
    // pattern is not resampled, and the call returns 0.
    LONG tile;  // the resampled side, repeated across the 32 × 32 buffer
  } cases[] = {{8, 8, BMF_TOPDOWN, 0, 0}, {2, 2, BMF_TOPDOWN, 1, 4}, {3, 5, BMF_TOPDOWN, 1, 8},
               {10, 10, 0, 1, 16}, {40, 7, BMF_TOPDOWN, 1, 32}};
  for (const Case &c : cases) {
    Bitmap pattern(c.w, c.h, BMF_24BPP, c.flags);
    RECTL corner{0, 0, 1, 1};
    ASSERT_TRUE(EngEraseSurface(pattern.so, &corner, 0x0000FF));  // blue: the first byte of the pixel
    // 32 × 32 pixels of three bytes. The filler 0xEE is neither of the values checked for below,
    // so a byte that was never written can't pass.
    std::vector<BYTE> buffer(3072, 0xEE);
    ASSERT_EQ(GrPatternTo32(device_, pattern.so, nullptr, buffer.data()), c.filled) << c.w;
    if (!c.filled) continue;
    // The blue corner pixel repeats every tile; rows are reversed for a
    // bottom-up pattern.
    const LONG row = c.flags & BMF_TOPDOWN ? 0 : 31;
    const BYTE *line = buffer.data() + 96 * row;
    EXPECT_EQ(line[0], 0xFF) << c.w << ": the corner";
    // With a tile of 32 the repeat would lie at byte 96, which is already the next line, or the
    // end of the buffer on row 31.
    if (c.tile < 32) { EXPECT_EQ(line[3 * c.tile], 0xFF) << c.w << ": the tile repeats"; }
    // For the 2 × 2 pattern the tile is 4, so this is byte 9, in the fourth pixel. It must come
    // from the pattern's second column, which is not blue.
    EXPECT_EQ(line[3 * (c.tile - 1)], 0) << c.w << ": the tile's last pixel is the pattern's last";
    EXPECT_EQ(buffer[96 * (31 - row)], 0) << c.w << ": the other end is not the corner";
  }
}

}  // namespace
