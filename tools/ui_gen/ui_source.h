// The model's user-interface source as the generator reads it: the pages
// with their controls (data/ui/pages/*.page), the cell sizes, the picture
// rows, the hot spots and the artwork (data/ui/*.txt, data/ui/art/*.bmp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace uigen {

// Rows of a kind-5 list (step buttons) and a kind-6 list (tab pages).
struct StepSpec {
  uint16_t controlId = 0;
  int16_t step = 0;
};

struct ControlSpec {
  int line = 0;
  bool isItem = false;       // an ItemControl row, not only a template control
  int id = -1;               // -1 = 0xFFFF (labels)
  std::string className;     // window class of the template
  uint32_t style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string text;          // resolved text of the template
  // ItemControl fields.
  std::string symbolName;    // QMD_... or empty
  int16_t symbol = 0;
  uint16_t type = 0;
  uint16_t altId = 0, helpId = 0, tipId = 0, noteId = 0, buddyId = 0, refreshKind = 0;
  uint32_t ctlFlags = 0;
  uint16_t lockStringId = 0, lockItem = 0;
  std::vector<uint16_t> typeData;  // plain word lists (kinds 1, 3, 4, 8, 9 ...)
  std::vector<StepSpec> steps;     // kind 5
  std::vector<std::vector<uint16_t>> tabs;  // kind 6
};

struct PageSpec {
  std::string file;
  uint16_t id = 0;
  std::string name;          // QMD_IDD_...
  int16_t symbol = 0;
  uint32_t flags = 0;
  uint64_t helpId = 0;
  std::string caption;
  int cx = 0, cy = 0;
  std::vector<ControlSpec> controls;
};

struct CellSizeSpec {
  uint16_t controlId, width, height;
};

struct PictureSpec {
  uint16_t id = 0;
  int16_t x = 0, y = 0;
  uint32_t flags = 0;
  uint16_t width = 0, height = 0;
};

struct HotSpotSpec {
  int32_t left, top, right, bottom;
  uint16_t condItem = 0;
  uint16_t optionId = 0;
};

struct UiSource {
  std::vector<PageSpec> pages;  // in table order (the order of pages.txt)
  std::vector<CellSizeSpec> cellSizes;
  std::vector<PictureSpec> pictures;
  std::vector<HotSpotSpec> paperSourceSpots;
  std::vector<HotSpotSpec> outputTraySpots;
  std::map<uint16_t, std::vector<uint8_t>> art;  // picture id -> packed DIB
  std::map<uint16_t, std::vector<uint8_t>> cursors;  // cursor id -> packed DIB (data/ui/cursors)
  std::map<uint16_t, std::string> strings;       // of the language resource library
};

// Reads everything under dataDir (the repository's data/ folder); false with
// "<file>:<line>: <reason>" in *error.
bool ReadUiSource(const std::string &dataDir, UiSource &out, std::string *error);

// The library (0 language resources, 1 picture library) that holds a
// picture id, -1 for an id outside every range.
int PictureLibraryOf(uint32_t id);

// The generated files, by name: the table sources of common/data and the two
// resource libraries.
std::map<std::string, std::string> GenerateTables(const UiSource &source);
std::string GenerateLanguageLibrary(const UiSource &source, const std::string &stringFileText);
std::string GeneratePictureLibrary(const UiSource &source);

// Names of the generated table sources.
inline constexpr const char *kTableFiles[] = {"page_rows.cpp", "cell_size_rows.cpp", "picture_rows.cpp",
                                              "hot_spot_rows.cpp"};
inline constexpr const char kLanguageLibraryName[] = "QL730dus.dll";
inline constexpr const char kPictureLibraryName[] = "QL73CdXX.dll";

}  // namespace uigen
