// ui_gen DATA-DIR RESOURCE-DIR [TABLE-DIR]: reads the model's user-interface
// source, writes the language resource library with its dialog templates and
// the picture library into RESOURCE-DIR and, when given, the table sources
// into TABLE-DIR (common/data to regenerate them). Files are rewritten only
// when their text changes, so an unchanged source rebuilds nothing.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ui_source.h"

namespace {

bool WriteIfChanged(const std::string &path, const std::string &text) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in) {
      old << in.rdbuf();
      if (old.str() == text) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out.flush());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: ui_gen DATA-DIR RESOURCE-DIR [TABLE-DIR]\n");
    return 2;
  }
  const std::string data = argv[1], resources = argv[2];
  uigen::UiSource source;
  std::string error;
  if (!uigen::ReadUiSource(data, source, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ifstream in(data + "/QL730dus.str", std::ios::binary);
  std::ostringstream strings;
  strings << in.rdbuf();
  bool ok = WriteIfChanged(resources + "/" + uigen::kLanguageLibraryName,
                           uigen::GenerateLanguageLibrary(source, strings.str())) &&
            WriteIfChanged(resources + "/" + uigen::kPictureLibraryName, uigen::GeneratePictureLibrary(source));
  if (ok && argc == 4)
    for (const auto &[name, text] : uigen::GenerateTables(source)) ok = ok && WriteIfChanged(std::string(argv[3]) + "/" + name, text);
  if (!ok) {
    std::fprintf(stderr, "ui_gen: cannot write the generated files\n");
    return 1;
  }
  return 0;
}
