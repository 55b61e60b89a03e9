/*
 * Tests resource libraries written as plain text: sections for strings, dialogs, pictures, icons
 * and menus are parsed on load and reached through the usual resource calls. Dib builds a packed
 * bitmap in memory and Hex turns it into section text, which the fixture's Load writes to one
 * fixed library path and loads. The two bitmap checkers are also called directly with damaged or
 * huge input. Because the loading tests share that path, a test that loads repeatedly must free a
 * module before it writes the next file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/resource_file.h"
#include "plat/resources.h"
#include "plat/window.h"

namespace {

// The folder must exist before Load opens its output stream, which does not create directories;
// SetUp takes care of that.
constexpr char16_t kLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNRFus.dll";

// A packed DIB: 40-byte header, colour table, rows padded to 4 bytes.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t clrUsed = 0, size_t cut = 0) {
  // The header starts zeroed, so fields not set below, such as compression at offset 16, mean the
  // plain uncompressed form.
  std::vector<uint8_t> b(40, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  put32(0, 40);
  put32(4, uint32_t(width));
  put32(8, uint32_t(height));
  b[12] = 1;
  b[14] = uint8_t(bits);
  put32(32, clrUsed);
  // Up to 8 bits per pixel there is a table of 4-byte entries, and a clrUsed of zero means the
  // full set: 4 bits give 4 * 16 = 64 bytes, 8 bits with clrUsed 2 give 8.
  size_t table = bits <= 8 ? 4 * (clrUsed ? clrUsed : (1u << bits)) : 0;
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes.
  size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  // A negative height means rows stored top-down and counts by its absolute value. cut drops bytes
  // from the end to make a picture that is too short.
  b.resize(40 + table + stride * size_t(height < 0 ? -height : height) - cut, 0x5A);
  return b;
}

// Writes 16 bytes to a line. A length that is a multiple of 16 ends in a blank line, which the
// section parser has to accept.
std::string Hex(const std::vector<uint8_t> &bytes) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    snprintf(buf, sizeof buf, "%02x", bytes[i]);
    s += buf;
    s += (i % 16 == 15) ? "\n" : " ";
  }
  return s + "\n";
}

class ResourceFileTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
  }
  // Replaces the library's whole content and returns the loaded module, or null if the text is
  // refused. The caller frees the module.
  HMODULE Load(const std::string &text) {
    std::string host;
    EXPECT_TRUE(plat::ToHostPath(kLibrary, host));
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // loader below sees the complete file.
    std::ofstream(host, std::ios::binary | std::ios::trunc) << text;
    return LoadLibraryW(kLibrary);
  }
};

TEST_F(ResourceFileTest, ReadsStringsDialogsPicturesAndMenus) {
  HMODULE m = Load("VORN-STRINGS 1\n"
                   "100\tBefore sections\n"
                   "[dialog 1002]\n"
                   "caption\tBasic\n"
                   "size\t400 300\n"
                   "font\t9 DejaVu Sans\n"
                   "control\tBUTTON\t1\t0x50010001\t310 270 80 24\tOK\n"
                   "control\tSTATIC\t-1\t0x50000000\t10 10 200 16\tPaper \\t size\n"
                   "control\tCOMBOBOX\t2007\t0x50210003\t10 30 200 120\n"
                   "[bitmap 7447]\n" +
                   Hex(Dib(3, 2, 8, 2)) +
                   "[bitmap \"Preview\"]\n" + Hex(Dib(2, -2, 32)) +
                   "[icon 64082]\n" + Hex(Dib(2, 2, 1)) +
                   "[menu 300]\n"
                   "item\t101\t&Open\n"
                   "separator\n"
                   "popup\tMore\n"
                   "item\t102\tLast\n"
                   "end\n"
                   "[strings]\n"
                   "101\tInside a section\n");
  ASSERT_NE(m, nullptr) << plat::ResourceLastError();
  char16_t buf[64];
  EXPECT_EQ(LoadStringW(m, 100, buf, 64), 15);
  // Id 101 is also used by a menu item above; strings and menu items do not share one set of ids.
  EXPECT_EQ(LoadStringW(m, 101, buf, 64), 16);

  const plat::DialogTemplate *d = plat::ResourceDialog(m, reinterpret_cast<LPCWSTR>(uintptr_t(1002)));
  ASSERT_NE(d, nullptr);
  // Comparing pointers shows that the number and its "#1002" spelling lead to the same stored
  // template, not to two copies.
  EXPECT_EQ(d, plat::ResourceDialog(m, u"#1002"));
  EXPECT_EQ(d->caption, u"Basic");
  EXPECT_EQ(d->cx, 400);
  EXPECT_EQ(d->cy, 300);
  EXPECT_EQ(d->fontPoints, 9);
  ASSERT_EQ(d->items.size(), 3u);
  EXPECT_EQ(d->items[0].className, u"BUTTON");
  EXPECT_EQ(d->items[0].style, 0x50010001u);
  EXPECT_EQ(d->items[0].x, 310);
  EXPECT_EQ(d->items[0].cy, 24);
  // The -1 in the text is kept as a 16-bit id, hence 0xFFFF.
  EXPECT_EQ(d->items[1].id, 0xFFFFu);
  EXPECT_EQ(d->items[1].text, u"Paper \t size");
  // The combo box line ends after its rectangle; a control without a text field gets an empty
  // text.
  EXPECT_EQ(d->items[2].text, u"");

  const auto *bmp = plat::ResourceBitmap(m, reinterpret_cast<LPCWSTR>(uintptr_t(7447)));
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(*bmp, Dib(3, 2, 8, 2));
  ASSERT_NE(plat::ResourceBitmap(m, u"PREVIEW"), nullptr);  // names ignore case
  // 2 x 2 pixels of 32 bits need no colour table: 40 bytes of header and 2 rows of 8 bytes.
  EXPECT_EQ(plat::ResourceBitmap(m, u"preview")->size(), 40u + 16u);
  EXPECT_EQ(plat::ResourceBitmap(m, u"Other"), nullptr);

  const auto *menu = plat::ResourceMenu(m, reinterpret_cast<LPCWSTR>(uintptr_t(300)));
  ASSERT_NE(menu, nullptr);
  // "Last" belongs to the popup, so the top level holds just the item, the separator and the
  // popup.
  ASSERT_EQ(menu->size(), 3u);
  EXPECT_EQ((*menu)[0].id, 101u);
  EXPECT_TRUE((*menu)[1].separator);
  ASSERT_TRUE((*menu)[2].isPopup);
  EXPECT_EQ((*menu)[2].popup.at(0).text, u"Last");
  FreeLibrary(m);
}

TEST_F(ResourceFileTest, RefusesAMalformedSectionNamingFileAndLine) {
  struct Case {
    const char *body;
    int line;
    const char *reason;
  };
  const std::string badDib = Hex(Dib(4, 4, 24, 0, 1));  // one byte short
  const Case cases[] = {
      {"[dialog 5]\ncaption\tX\nsize\t10\n", 4, "bad dialog line"},
      {"[dialog 5]\ncaption\tX\n", 2, "dialog without a size"},
      {"[dialog 70000]\n", 2, "bad resource id"},
      {"[dialog 5]\nsize\t10 10\ncontrol\tBUTTON\t1\t0x1\t1 2 3\tOK\n", 4, "bad control rectangle"},
      {"[dialog 5]\nsize\t10 10\ncontrol\tBUTTON\tx\t0x1\t1 2 3 4\tOK\n", 4, "bad control id"},
      {"[picture 5]\n", 2, "unknown section"},
      {"[bitmap 5]\n00 zz\n", 3, "bad byte"},
      {"[menu 5]\npopup\tA\nitem\t1\tB\n", 2, "popup without \"end\""},
      {"[menu 5]\nend\n", 3, "without a popup"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Load(std::string("VORN-STRINGS 1\n1\tfine\n") + c.body), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    std::string why = plat::ResourceLastError();
    // The extra string line before the body shifts everything by one, so a case marked 4 is
    // expected as ":5:".
    EXPECT_NE(why.find("VORNRFus.dll:" + std::to_string(c.line + 1) + ":"), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  EXPECT_EQ(Load("VORN-STRINGS 1\n[bitmap 9]\n" + badDib), nullptr);
  EXPECT_NE(plat::ResourceLastError().find(":2: picture does not hold a whole bitmap"), std::string::npos);
}

TEST(PackedDibCheckTest, ChecksHeaderTableAndRowsAgainstTheBlob) {
  struct Case {
    std::vector<uint8_t> dib;
    // Zero can stand for refusal because pixels cannot start before the end of the 40-byte header.
    size_t offset;  // 0: refused
  };
  std::vector<uint8_t> planes = Dib(2, 2, 24);
  planes[12] = 2;
  std::vector<uint8_t> bigHeader = Dib(2, 2, 24);
  // The header now claims 255 bytes, more than the 56 the whole blob holds.
  bigHeader[0] = 0xFF;
  std::vector<uint8_t> rle = Dib(2, 2, 8);
  // Offset 16 is the compression field, and 1 is BI_RLE8, whose rows have no fixed length to
  // check.
  rle[16] = 1;
  // Offsets are header plus table: 1 bit gives 40 + 2 * 4 = 48. The refused ones include 300
  // colours for 8-bit pixels, which can address only 256.
  const Case cases[] = {
      {Dib(8, 2, 1), 48},         {Dib(3, 3, 4), 40 + 64},   {Dib(3, 2, 8, 2), 48},
      {Dib(5, 3, 24), 40},        {Dib(2, -3, 32), 40},      {Dib(5, 3, 16), 40},
      {Dib(5, 3, 24, 0, 1), 0},   {Dib(3, 2, 8, 300), 0},    {Dib(0, 2, 24), 0},
      {Dib(2, 0, 24), 0},         {planes, 0},               {bigHeader, 0},
      {rle, 0},                   {std::vector<uint8_t>(39, 0), 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plat::PackedDibCheck(cases[i].dib.data(), cases[i].dib.size()), cases[i].offset);
  }
  EXPECT_EQ(plat::PackedDibCheck(nullptr, 100), 0u);
}

TEST(ResourceFileParseTest, HugeDimensionsDoNotOverflowTheRowCheck) {
  std::vector<uint8_t> b = Dib(1, 1, 32);
  // 32768 * 4 bytes per row times 32768 rows is exactly 2^32. In 32-bit arithmetic that wraps to
  // 0, and the tiny blob would seem large enough.
  int32_t w = 32768, h = -32768;
  std::memcpy(&b[4], &w, 4);
  std::memcpy(&b[8], &h, 4);
  EXPECT_EQ(plat::PackedDibCheck(b.data(), b.size()), 0u);
}

TEST_F(ResourceFileTest, PicturesComeOutAsTheirPackedBytesAndAsBitmaps) {
  const std::vector<uint8_t> numbered = Dib(3, 2, 8, 2), named = Dib(2, -2, 32);
  HMODULE m = Load("VORN-STRINGS 1\n[bitmap 7447]\n" + Hex(numbered) + "[bitmap \"Preview\"]\n" + Hex(named) +
                   "[icon 5]\n" + Hex(numbered));
  ASSERT_NE(m, nullptr) << plat::ResourceLastError();
  const struct {
    LPCWSTR name;
    const std::vector<uint8_t> *bytes;
    // Sizes as GetObjectW reports them: the named picture is stored with height -2 but comes out
    // as 2.
    LONG width, height;
  } cases[] = {{MAKEINTRESOURCEW(7447), &numbered, 3, 2}, {u"#7447", &numbered, 3, 2}, {u"preview", &named, 2, 2}};
  for (const auto &c : cases) {
    HRSRC found = FindResourceW(m, c.name, RT_BITMAP);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(SizeofResource(m, found), c.bytes->size());
    const auto *bytes = static_cast<const uint8_t *>(LockResource(LoadResource(m, found)));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.bytes->size()), *c.bytes);
    HBITMAP bitmap = LoadBitmapW(m, c.name);
    ASSERT_NE(bitmap, nullptr);
    BITMAP b{};
    GetObjectW(bitmap, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, c.width);
    EXPECT_EQ(b.bmHeight, c.height);
    DeleteObject(bitmap);
  }
  // Only pictures are found, and only those there are.
  SetLastError(0);
  // Type 3 is RT_ICON. Icon 5 exists and LoadIconW finds it below, yet FindResourceW serves only
  // bitmaps, so the error concerns the type.
  EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(3)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
  // Bitmaps and icons have separate ids: 5 is taken only by an icon, so here the type is known and
  // the name is not.
  EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(5), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadBitmapW(m, u"Other"), nullptr);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(7447)), nullptr);
  EXPECT_EQ(SizeofResource(m, nullptr), 0u);
  EXPECT_EQ(LoadResource(m, nullptr), nullptr);
  EXPECT_NE(LoadIconW(m, MAKEINTRESOURCEW(5)), nullptr);
  EXPECT_EQ(LoadIconW(m, MAKEINTRESOURCEW(6)), nullptr);
  FreeLibrary(m);
}

TEST(BmpFileCheckTest, TheFileMustHoldOffsetAndPixelsWithoutWrapping) {
  // A file header before a 2 x 2 24-bit DIB (16 bytes of pixels).
  const std::vector<uint8_t> dib = Dib(2, 2, 24);
  // Puts the 14-byte file header in front, with its "BM" signature and the pixel offset at byte
  // 10.
  auto file = [&dib](uint32_t offset) {
    std::vector<uint8_t> b = dib;
    b.insert(b.begin(), 14, 0);
    b[0] = 'B';
    b[1] = 'M';
    std::memcpy(&b[10], &offset, 4);
    return b;
  };
  // Headers end at 14 + 40 = 54 and the pixels take 16 bytes, so 70 is the smallest file; a gap
  // before the pixels is allowed, an overlap is not. 0xFFFFFFF8 + 16 wraps to 8 in 32 bits, while
  // 0xFFFFFFF0 + 16 needs a file of exactly 0x100000000 bytes.
  const struct {
    uint32_t offset;
    uint64_t fileSize;
    bool taken;
  } cases[] = {
      {54, 70, true},           {54, 69, false},          {60, 76, true},     {53, 70, false},
      {0xFFFFFFF8u, 70, false}, {0xFFFFFFF0u, 0xFFFFFFFFull, false}, {0xFFFFFFF0u, 0x100000000ull, true},
      {0, 70, false},
  };
  for (const auto &c : cases) {
    const std::vector<uint8_t> b = file(c.offset);
    plat::BmpFileLayout layout;
    // Only the first 54 bytes are passed in. Whether the pixels are there is judged from the file
    // size alone.
    EXPECT_EQ(plat::BmpFileCheck(b.data(), 54, c.fileSize, &layout), c.taken) << c.offset << " " << c.fileSize;
    if (c.taken) {
      EXPECT_EQ(layout.pixelOffset, c.offset);
      EXPECT_EQ(layout.pixelBytes, 16u);
    }
  }
}

// A 2 x 1 picture of two colours (bottom-up rows of blue, green, red).
std::vector<uint8_t> TwoColours(COLORREF left, COLORREF right) {
  std::vector<uint8_t> b = Dib(2, 1, 24);
  const COLORREF colours[] = {left, right};
  for (int i = 0; i < 2; ++i) {
    // Pixels start right after the header, as 24-bit pictures have no table: bytes 40 to 42 are
    // the left one, 43 to 45 the right one, and 2 bytes of padding follow.
    b[40 + 3 * i] = GetBValue(colours[i]);
    b[41 + 3 * i] = GetGValue(colours[i]);
    b[42 + 3 * i] = GetRValue(colours[i]);
  }
  return b;
}

std::pair<COLORREF, COLORREF> PixelsOf(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const std::pair<COLORREF, COLORREF> p{GetPixel(dc, 0, 0), GetPixel(dc, 1, 0)};
  // The bitmap has to leave the DC before the DC goes, so that the caller can select it elsewhere
  // or delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return p;
}

TEST_F(ResourceFileTest, APictureIsMadeFromTheLibraryAsItIsNowAndEachCallerGetsItsOwn) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                     kWhite = RGB(255, 255, 255);
  // The library is written anew between the rounds, the third as the first.
  const std::pair<COLORREF, COLORREF> rounds[] = {{kRed, kGreen}, {kBlue, kWhite}, {kRed, kGreen}};
  for (size_t r = 0; r < std::size(rounds); ++r) {
    SCOPED_TRACE(r);
    const std::string picture = Hex(TwoColours(rounds[r].first, rounds[r].second));
    // The string grows by one character per round, so the third file differs from the first
    // although its pictures are the same.
    HMODULE m = Load("VORN-STRINGS 1\n1\t" + std::string(r + 1, 'x') + "\n[bitmap 7447]\n" + picture +
                     "[bitmap \"Preview\"]\n" + picture + "[icon 5]\n" + picture);
    ASSERT_NE(m, nullptr) << plat::ResourceLastError();
    for (LPCWSTR name : {MAKEINTRESOURCEW(7447), static_cast<LPCWSTR>(u"preview")}) {
      HBITMAP first = LoadBitmapW(m, name);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(PixelsOf(first), rounds[r]);
      // Drawing into one caller's bitmap changes no other.
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, first);
      SetPixel(dc, 0, 0, RGB(1, 2, 3));
      SelectObject(dc, old);
      DeleteDC(dc);
      // Loaded after the first bitmap was drawn on, so it must be made from the library's picture
      // and not from the bitmap already handed out.
      HBITMAP second = LoadBitmapW(m, name);
      EXPECT_EQ(PixelsOf(second), rounds[r]);
      EXPECT_EQ(PixelsOf(first).first, RGB(1, 2, 3));
      DeleteObject(first);
      DeleteObject(second);
    }
    HICON icon = LoadIconW(m, MAKEINTRESOURCEW(5));
    ASSERT_NE(icon, nullptr);
    // Icons are shared, unlike bitmaps: a second load returns the same handle, and the test does
    // not destroy it.
    EXPECT_EQ(LoadIconW(m, MAKEINTRESOURCEW(5)), icon) << "one icon per picture";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(PixelsOf(info.hbmColor), rounds[r]);
    // GetIconInfo makes new bitmaps for the caller, who has to delete both.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    FreeLibrary(m);
  }
}

int Fifteen() { return 15; }

TEST_F(ResourceFileTest, OrdinalsFindInProcessExportsByNumber) {
  // The export is registered under the text "#15". GetProcAddress gets a small number in place of
  // a name pointer and must match it to that entry.
  const plat::ModuleExport exports[] = {{"#15", reinterpret_cast<FARPROC>(Fifteen)}};
  ASSERT_TRUE(plat::ModuleRegisterInProcess(u"ordinals.ocx", exports, 1));
  HMODULE m = LoadLibraryW(u"ordinals.ocx");
  ASSERT_NE(m, nullptr);
  auto f = reinterpret_cast<int (*)()>(GetProcAddress(m, reinterpret_cast<LPCSTR>(uintptr_t(15))));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f(), 15);
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(uintptr_t(16))), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  FreeLibrary(m);
}

}  // namespace
