// Pictures for the drawing tests: fixture pictures added to the installed
// language or picture library, and a 32-bit canvas read back by pixel.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "page_fixture.h"
#include "plat/files.h"
#include "plat/gdi.h"
#include "settings/resource_strings.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/picture_draw.h"

namespace vorntest {

// The bytes of tests/ui/fixtures/<name>.
inline std::string FixtureBytes(const std::string &name) {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/ui/fixtures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PictureFixture : public PageFixture {
 protected:
  static constexpr int kW = 40, kH = 30;
  void SetUp() override {
    PageFixture::SetUp();
    HDC screen = GetDC(nullptr);
    canvas_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(canvas_, bitmap_);
    Fill(kBackdrop);
  }
  void TearDown() override {
    SelectObject(canvas_, old_);
    DeleteObject(bitmap_);
    DeleteDC(canvas_);
    PageFixture::TearDown();
  }
  // Adds a fixture BMP file as picture `section` ("6100" or "\"NAME\"") of
  // the language (0) or picture (1) library, and has the context load the
  // libraries again.
  void AddPicture(int library, const std::string &section, const std::string &fixture) {
    const std::string bytes = FixtureBytes(fixture);
    ASSERT_GT(bytes.size(), 14u + 40u) << fixture;
    std::u16string path = library ? std::u16string(UiPictureDllPath(context_)) : GetResourceDllPath(context_);
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(path.c_str(), host));
    std::ofstream out(host, std::ios::app);
    out << "\n[bitmap " << section << "]\n";
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 14; i < bytes.size(); ++i)
      out << kDigits[uint8_t(bytes[i]) >> 4] << kDigits[uint8_t(bytes[i]) & 15] << (i + 1 < bytes.size() ? " " : "\n");
    out.close();
    ResFreeDlls(context_);
  }
  // The fixture pictures: 1, 4 and 8 bits in the language library (6101 to
  // 6103), 24 bits in the picture library (7901).
  void AddFixturePictures() {
    AddPicture(0, "6101", "key1.bmp");
    AddPicture(0, "6102", "white4.bmp");
    AddPicture(0, "6103", "key8.bmp");
    AddPicture(1, "7901", "deep24.bmp");
  }
  void Fill(COLORREF colour) {
    const RECT all{0, 0, kW, kH};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(canvas_, &all, brush);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) { return GetPixel(canvas_, x, y); }

  static constexpr COLORREF kBackdrop = RGB(10, 20, 30);
  static constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                            kWhite = RGB(255, 255, 255), kKey = RGB(0xCC, 0, 0x33);
  HDC canvas_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace vorntest
