// Pictures by id, by name and as resources: the library each id's range
// names, the picture library loaded once per context, and what is not there.
#include <gtest/gtest.h>

#include "picture_fixture.h"
#include "plat/dib_check.h"
#include "plat/modules.h"

namespace vorntest {
namespace {

// Loads pictures and icons by number or name and checks which of two libraries serves them.
// PictureModuleFor maps an id to a library, and the loading calls then open that library and keep
// its handle in the context until ResFreeDlls. Tests that change a library file on disk therefore
// release the handles before loading again. Bitmaps that are returned belong to the caller.
class PictureLoadTest : public PictureFixture {
 protected:
  // Reads the size without taking the bitmap over; the caller still has to delete it. A failed
  // query is reported and yields 0 x 0.
  SIZE SizeOf(HBITMAP bitmap) {
    BITMAP b{};
    EXPECT_TRUE(GetObjectW(bitmap, sizeof b, &b));
    return SIZE{b.bmWidth, b.bmHeight};
  }
};

TEST(PictureModuleForTest, TheFirstRangeHoldingTheIdNamesItsLibrary) {
  const struct {
    DWORD id;
    // 0 is the language library, 1 the picture library and -1 neither. Many ids sit in pairs on
    // both sides of a boundary: 6228 gives 0 and 6229 gives 1, then 6238 gives 1 and 6239 gives 0.
    int library;
  } cases[] = {
      {6230, 1}, {6228, 0}, {6239, 0}, {10001, -1}, {6000, -1}, {6001, 0},  {6229, 1},  {6238, 1},
      {6400, 0}, {6401, 1}, {7954, 1}, {7955, 0},   {7972, 0},  {7973, 1},  {7982, 1},  {7983, 0},
      {7999, 0}, {8000, 1}, {8100, 1}, {8101, 0},   {8169, 0},  {8170, 1},  {8183, 1},  {8184, 0},
      {8212, 0}, {8213, 1}, {10000, 1}, {0, -1},    {220, -1},  {222, -1},  {0xFFFF, -1},
  };
  for (const auto &c : cases) EXPECT_EQ(PictureModuleFor(c.id), c.library) << c.id;
}

TEST_F(PictureLoadTest, ModelPicturesComeFromTheLibraryOfTheirRange) {
  // 6230 lies in the picture library, 6239 in the language library.
  const struct {
    DWORD id;
    LONG w, h;
  } cases[] = {{6230, 160, 120}, {6239, 64, 64}, {7006, 20, 20}};
  for (const auto &c : cases) {
    HBITMAP b = UiLoadPicture(context_, c.id);
    ASSERT_NE(b, nullptr) << c.id;
    const SIZE size = SizeOf(b);
    EXPECT_EQ(size.cx, c.w);
    EXPECT_EQ(size.cy, c.h);
    DeleteObject(b);
    DWORD bytes = 0;
    HGLOBAL resource = UiLoadPictureResource(context_, c.id, &bytes);
    ASSERT_NE(resource, nullptr);
    // The resource starts directly with the info header; it has no 14-byte BMP file header, which
    // is also why AddPicture skips those bytes.
    const auto *header = static_cast<const BITMAPINFOHEADER *>(LockResource(resource));
    EXPECT_EQ(header->biBitCount, 4) << "the model's pictures are 4-bit";
    EXPECT_NE(plat::PackedDibCheck(static_cast<const uint8_t *>(LockResource(resource)), bytes), 0u);
  }
  // Both handles were filled in by the loads above, as 6230 and 6239 come from different
  // libraries.
  EXPECT_NE(context_->resourceLibrary, nullptr);
  EXPECT_NE(context_->resourceLibrary2, nullptr);
  // Once per context: the same handle again, freed with the resource libraries.
  HMODULE library = UiPictureModule(context_);
  EXPECT_EQ(UiPictureModule(context_), library);
  ResFreeDlls(context_);
  EXPECT_EQ(context_->resourceLibrary2, nullptr);
}

TEST_F(PictureLoadTest, IdsWithoutARangeOrAPictureGiveNothing) {
  // 6100 differs from the others: it lies in the language library's range but has no picture there
  // until a test adds one.
  for (DWORD id : {10001u, 220u, 221u, 222u, 6100u, 0u}) {
    EXPECT_EQ(UiLoadPicture(context_, id), nullptr) << id;
    // Starts at 1, so the 0 expected below must have been written by the failing call.
    DWORD bytes = 1;
    EXPECT_EQ(UiLoadPictureResource(context_, id, &bytes), nullptr) << id;
    EXPECT_EQ(bytes, 0u);
  }
}

TEST_F(PictureLoadTest, AddedPicturesLoadFromEitherLibraryAndNamesOnlyFromThePictureLibrary) {
  AddPicture(0, "6100", "key8.bmp");
  AddPicture(1, "7900", "deep24.bmp");
  AddPicture(1, "\"VORNTEST\"", "white4.bmp");
  // Present only in the language library, to show that a search by name does not look there.
  AddPicture(0, "\"LANGONLY\"", "white4.bmp");
  for (DWORD id : {6100u, 7900u}) {
    HBITMAP b = UiLoadPicture(context_, id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(SizeOf(b).cx, 4);
    DeleteObject(b);
  }
  HBITMAP named = UiLoadNamedPicture(context_, u"vorntest");
  ASSERT_NE(named, nullptr) << "names are compared without case";
  DeleteObject(named);
  EXPECT_EQ(UiLoadNamedPicture(context_, u"LANGONLY"), nullptr);
  EXPECT_EQ(UiLoadNamedPicture(context_, nullptr), nullptr);
}

TEST_F(PictureLoadTest, APictureLibraryThatCannotLoadGivesNoPictureAndIsAskedAgain) {
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(std::u16string(UiPictureDllPath(context_)).c_str(), host));
  ASSERT_EQ(std::rename(host.c_str(), (host + ".away").c_str()), 0);
  // Without this the context could go on using the library it had already loaded, and the missing
  // file would not be noticed.
  ResFreeDlls(context_);
  EXPECT_EQ(UiPictureModule(context_), nullptr);
  EXPECT_EQ(UiLoadPicture(context_, 6230), nullptr);
  EXPECT_NE(UiLoadPicture(context_, 6239), nullptr) << "the language library still serves its range";
  ASSERT_EQ(std::rename((host + ".away").c_str(), host.c_str()), 0);
  // No ResFreeDlls in between: a failed load is not remembered, so the next request opens the
  // library again.
  HBITMAP b = UiLoadPicture(context_, 6230);
  EXPECT_NE(b, nullptr);
  DeleteObject(b);
}

TEST_F(PictureLoadTest, IconsDrawFromTheLanguageLibraryAtTheCornerOrNotAtAll) {
  // An icon section of the language library: a 2 x 2 red picture.
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(GetResourceDllPath(context_), host));
  // The temporary stream closes at the end of the statement, so the section is on disk before the
  // library is loaded again.
  std::ofstream(host, std::ios::app) << "\n[icon 6150]\n"
                                        "28 00 00 00 02 00 00 00 02 00 00 00 01 00 18 00 00 00 00 00 10 00 00 00\n"
                                        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                                        "00 00 FF 00 00 FF 00 00 00 00 FF 00 00 FF 00 00\n";
  ResFreeDlls(context_);
  // The point is the icon's top-left corner: 2 x 2 pixels cover columns 5 and 6 and rows 6 and 7,
  // so (7, 6) is just outside.
  UiDrawIcon(context_, canvas_, 5, 6, 6150);
  EXPECT_EQ(At(5, 6), kRed);
  EXPECT_EQ(At(6, 7), kRed);
  EXPECT_EQ(At(7, 6), kBackdrop);
  UiDrawIcon(context_, canvas_, 20, 20, 6151);  // no such icon
  EXPECT_EQ(At(20, 20), kBackdrop);
  MakePage(1002, {{u"STATIC", 3001, 0, 10, 10, 32, 32, 3}});
  Ui().paintDC = canvas_;
  UiShowIconInWindow(context_, Win(3001), 6150);
  EXPECT_EQ(At(0, 0), kRed) << "the window's top-left corner";
  Fill(kBackdrop);
  // The paint DC is still set, so the missing window alone keeps the icon from being drawn.
  UiShowIconInWindow(context_, nullptr, 6150);
  EXPECT_EQ(At(0, 0), kBackdrop) << "nothing without a window";
  Ui().paintDC = nullptr;
}

}  // namespace
}  // namespace vorntest
