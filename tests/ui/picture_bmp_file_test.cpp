// BMP files of users made into bitmaps: every depth, either way up, pixels
// at the file's own offset, a wide file name; and files that must give no
// picture because some part of them lies outside the file or is not plain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/gdi.h"
#include "ui/framework/picture_draw.h"

namespace vorntest {
namespace {

// A BMP file 2 x 2 (or the given height) whose top-left pixel is red and
// the others blue, with header fields open to damage.
struct BmpSpec {
  WORD bits = 24;
  // The sign sets the scan order: a positive height stores the bottom row first, a negative one
  // the top row first.
  LONG height = 2;
  // 0 is plain pixels, 1 run-length coding and 3 bit fields; only 3 adds colour masks to the file.
  DWORD compression = 0;
  DWORD headerSize = 40;
  WORD planes = 1;
  LONG width = 2;
  // 0 stands for the full table of the depth, such as 256 entries at 8 bits.
  DWORD clrUsed = 0;
  DWORD gap = 0;        // bytes between the colour table and the pixels
  // Only the field moves; the pixels stay where they are, so any shift makes the header disagree
  // with the file.
  LONG offsetShift = 0; // added to the offset field
  LONG cut = 0;         // bytes cut from the end
};

void Put32(std::string &s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
void Put16(std::string &s, size_t at, uint16_t v) { std::memcpy(&s[at], &v, 2); }

// The defaults give a valid file of 70 bytes: 14 of file header, 40 of info header and two 8-byte
// scans. Damage goes into single fields while the remaining parts are still laid out to match.
std::string MakeBmp(const BmpSpec &b) {
  const bool fields = b.compression == 3;
  // A count above the depth's limit is written out in full, 17 entries for the 4-bit case, so the
  // file is not also too short.
  const DWORD colours = b.bits <= 8 ? (b.clrUsed ? b.clrUsed : (1u << b.bits)) : 0;
  std::string table(colours * 4 + (fields ? 12 : 0), '\0');
  if (b.bits <= 8 && colours >= 2) {
    // Stored low byte first, an entry reads blue, green, red, reserved.
    Put32(table, 0, 0x0000FF);  // index 0 blue
    Put32(table, 4, 0xFF0000);  // index 1 red
  }
  if (fields) {
    const uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F}, masks32[3] = {0xFF0000, 0xFF00, 0xFF};
    // The three masks take the 12 bytes straight after the info header, where a colour table would
    // otherwise start.
    for (int i = 0; i < 3; ++i) Put32(table, size_t(i) * 4, b.bits == 16 ? masks16[i] : masks32[i]);
  }
  // Scans are padded to 4 bytes: 2 pixels of 24 bits are 48 bits, which round up to 8 bytes. A
  // zero or negative width counts as 1 here, so the size stays sensible while the header keeps the
  // bad value.
  const size_t stride = ((size_t(b.width > 0 ? b.width : 1) * b.bits + 31) / 32) * 4;
  const size_t rows = size_t(b.height < 0 ? -b.height : b.height);
  std::string pixels(stride * rows, '\0');
  for (size_t r = 0; r < rows; ++r) {
    // The top row is the last scan of a bottom-up file.
    const bool top = b.height < 0 ? r == 0 : r + 1 == rows;
    for (int x = 0; x < b.width && x < 2; ++x) {
      const bool red = top && x == 0;
      char *p = &pixels[r * stride];
      switch (b.bits) {
        // The leftmost pixel sits in the highest bit, or in the high half of the byte at 4 bits;
        // the blue pixels are index 0 and need no write.
        case 1: if (red) p[0] = char(p[0] | 0x80); break;
        case 4: if (red) p[0] = char(0x10); break;
        case 8: p[x] = red ? 1 : 0; break;
        case 16: {
          const uint16_t v = red ? (fields ? 0xF800 : 0x7C00) : 0x001F;  // 5-6-5 with fields, else 5-5-5
          std::memcpy(p + 2 * x, &v, 2);
          break;
        }
        case 24: p[3 * x] = red ? 0 : char(0xFF); p[3 * x + 2] = red ? char(0xFF) : 0; break;
        case 32: {
          const uint32_t v = red ? 0xFF0000 : 0x0000FF;
          std::memcpy(p + 4 * x, &v, 4);
          break;
        }
      }
    }
  }
  // At least 40 bytes are needed for the writes up to offset 32; a shorter header is cut to its
  // size afterwards.
  std::string info(b.headerSize < 40 ? 40 : b.headerSize, '\0');
  Put32(info, 0, b.headerSize);
  Put32(info, 4, uint32_t(b.width));
  Put32(info, 8, uint32_t(b.height));
  Put16(info, 12, b.planes);
  Put16(info, 14, b.bits);
  Put32(info, 16, b.compression);
  Put32(info, 32, b.clrUsed);
  if (b.headerSize < 40) info.resize(b.headerSize);
  const size_t offset = 14 + info.size() + table.size() + b.gap;
  std::string file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  // The sum is taken in 64 bits so that a negative shift works: 54 - 30 gives 24, inside the info
  // header.
  Put32(file, 10, uint32_t(int64_t(offset) + b.offsetShift));
  // The gap holds non-zero filler, so a loader that takes the pixels from right behind the table
  // reads wrong colours.
  file += info + table + std::string(b.gap, '\x5A') + pixels;
  // Written before the cut, so a shortened file still states its full size.
  Put32(file, 2, uint32_t(file.size()));
  file.resize(file.size() - size_t(b.cut));
  return file;
}

class BmpFileTest : public MachineTest {
 protected:
  std::u16string Write(const std::string &bytes, const std::u16string &path = u"C:\\pictures\\p.bmp") {
    CreateDirectoryW(u"C:\\pictures", nullptr);
    // The default path is reused from case to case, so the previous file is replaced. The handle
    // shares nothing and has to be closed before the loader can open the file.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
    return path;
  }
  // The top-left and bottom-right pixels of the loaded bitmap.
  static std::pair<COLORREF, COLORREF> Corners(HBITMAP bitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::pair<COLORREF, COLORREF> c{GetPixel(dc, 0, 0), GetPixel(dc, 1, 1)};
    // The bitmap must leave the DC before the caller can delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
};

TEST_F(BmpFileTest, EveryDepthLoadsWithItsPixelsFromTheFilesOffset) {
  // The 16-bit rows tell the two layouts apart: red 0xF800 read as 5-5-5 gives only 30 of 31 and
  // would miss RGB(255, 0, 0).
  const struct {
    const char *name;
    BmpSpec spec;
  } cases[] = {
      {"1 bit", {.bits = 1}},
      {"4 bits, 64 bytes of colour table", {.bits = 4}},
      {"8 bits", {.bits = 8}},
      {"8 bits, two colours used", {.bits = 8, .clrUsed = 2}},
      {"16 bits", {.bits = 16}},
      {"16 bits, bit fields", {.bits = 16, .compression = 3}},
      {"24 bits, no colour table", {.bits = 24}},
      {"32 bits", {.bits = 32}},
      {"32 bits, bit fields", {.bits = 32, .compression = 3}},
      {"top-down", {.bits = 24, .height = -2}},
      {"a gap before the pixels", {.bits = 8, .gap = 37}},
      {"a gap in a 24-bit file", {.bits = 24, .gap = 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 shows that the loader writes both sizes itself; for the top-down file it must
    // report 2, not -2.
    LONG w = -1, h = -1;
    HBITMAP b = UiLoadBmpFile(Write(MakeBmp(c.spec)).c_str(), &w, &h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const auto [topLeft, bottomRight] = Corners(b);
    EXPECT_EQ(topLeft, RGB(255, 0, 0));
    EXPECT_EQ(bottomRight, RGB(0, 0, 255));
    DeleteObject(b);
  }
}

TEST_F(BmpFileTest, MalformedFilesGiveNoPicture) {
  // The offset rows work on exact sizes: shifted by 1, the default file would need 71 of its 70
  // bytes; shifted by -4, the 8-bit offset 1078 becomes 1074, the last colour entry.
  const struct {
    const char *name;
    BmpSpec spec;
  } cases[] = {
      {"an older core header", {.headerSize = 12}},
      {"a newer, longer header", {.headerSize = 108}},
      {"two planes", {.planes = 2}},
      {"2 bits per pixel", {.bits = 2}},
      {"run-length compressed", {.bits = 8, .compression = 1}},
      {"bit fields at 24 bits", {.bits = 24, .compression = 3}},
      {"zero width", {.width = 0}},
      {"negative width", {.width = -2}},
      {"zero height", {.height = 0}},
      {"a side beyond the limit", {.bits = 1, .height = 40000}},
      {"more colours than the depth has", {.bits = 4, .clrUsed = 17}},
      {"pixels cut short", {.cut = 1}},
      {"the offset one past the pixels' room", {.offsetShift = 1}},
      {"the offset inside the colour table", {.bits = 8, .offsetShift = -4}},
      {"the offset inside the header", {.bits = 24, .offsetShift = -30}},
      {"the offset far past the end", {.offsetShift = 0x7FFFFF00}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the zeros checked below come from this very call.
    LONG w = -1, h = -1;
    EXPECT_EQ(UiLoadBmpFile(Write(MakeBmp(c.spec)).c_str(), &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  LONG w = -1, h = -1;
  // Both headers together take 54 bytes, so 53 stops one byte short of them.
  for (const std::string &bytes : {std::string(), std::string("BM"), MakeBmp({}).substr(0, 53)}) {
    EXPECT_EQ(UiLoadBmpFile(Write(bytes).c_str(), &w, &h), nullptr) << bytes.size() << " bytes";
    EXPECT_EQ(w, 0);
  }
  EXPECT_EQ(UiLoadBmpFile(u"C:\\pictures\\missing.bmp", &w, &h), nullptr);
  EXPECT_EQ(UiLoadBmpFile(nullptr, &w, &h), nullptr);
}

TEST_F(BmpFileTest, AFileTheAnsiCodePageCannotNameStillLoads) {
  LONG w = 0, h = 0;
  // The path must stay wide all the way to the file; a code page without these two characters
  // would turn them into a different name.
  HBITMAP b = UiLoadBmpFile(Write(MakeBmp({}), u"C:\\pictures\\\u56FE\u7247.bmp").c_str(), &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(w, 2);
  DeleteObject(b);
}

}  // namespace
}  // namespace vorntest
