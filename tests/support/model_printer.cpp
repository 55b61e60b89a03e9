#include "model_printer.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "model_install.h"

namespace vorntest {

std::string ModelSourceFile(const std::string &name) { return std::string(VORN_SOURCE_DIR "/data/") + name; }

std::string ModelBuiltFile(const std::string &name) { return std::string(VORN_BUILD_DIR) + "/model/" + name; }

namespace {

std::string ReadHostFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The model's files from the source tree, the generated ones from the build.
bool TreeFile(const ModelFileRow &file, std::string *bytes) {
  *bytes = ReadHostFile(file.generated ? ModelBuiltFile(file.name) : ModelSourceFile(file.name));
  return !bytes->empty();
}

bool InstallDriver(const char16_t *dataFileName, const std::string *dataText) {
  ModelDriverSetup setup;
  setup.source = TreeFile;
  setup.dataFileName = dataFileName;
  setup.dataText = dataText;
  return ModelInstallDriver(setup);
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string &line, const std::string &start) { return line.compare(0, start.size(), start) == 0; }

// Lines [first, end) of the statement that starts with `start`; false when
// no line does.
bool FindStatement(const std::vector<std::string> &lines, const std::string &start, size_t &first, size_t &end) {
  for (first = 0; first < lines.size() && !StartsWith(lines[first], start); ++first) {
  }
  if (first == lines.size()) return false;
  end = first + 1;
  if (!StartsWith(start, "*OpenUI *")) return true;
  // "*OpenUI *X: form" ends at "*CloseUI: *X".
  const size_t colon = lines[first].find(':');
  if (colon == std::string::npos) return false;
  const std::string close = "*CloseUI: " + lines[first].substr(8, colon - 8);
  while (end <= lines.size() && lines[end - 1] != close) ++end;
  return end <= lines.size();
}

}  // namespace

bool InstallModelDriver() { return InstallDriver(kModelInstallDataFile, nullptr); }

HANDLE OpenModelPrinter(const char16_t *printerName) {
  if (!InstallModelDriver()) return nullptr;
  return ModelInstallPrinter(printerName);
}

bool InstallModelPresets(HANDLE printer) { return printer && ModelInstallPresets(printer); }

bool ApplyModelVariant(const std::string &edits, std::string &text) {
  std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> edit = Lines(edits);
  for (size_t i = 0; i < edit.size(); ++i) {
    const bool replace = StartsWith(edit[i], "*%replace ");
    if (!replace && !StartsWith(edit[i], "*%drop ")) continue;
    const std::string start = edit[i].substr(replace ? 10 : 7);
    std::vector<std::string> with;
    if (replace) {
      while (++i < edit.size() && edit[i] != "*%end") with.push_back(edit[i]);
    }
    size_t first = 0, end = 0;
    if (!FindStatement(lines, start, first, end)) return false;
    lines.erase(lines.begin() + long(first), lines.begin() + long(end));
    lines.insert(lines.begin() + long(first), with.begin(), with.end());
  }
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  text = out;
  return true;
}

HANDLE OpenModelVariantPrinter(const std::string &variant, const char16_t *printerName) {
  const std::string edits = ReadHostFile(std::string(VORN_SOURCE_DIR "/tests/model/variants/") + variant + ".vrd");
  std::string text = ReadHostFile(ModelSourceFile("KT5AE100.VRD"));
  if (edits.empty() || text.empty() || !ApplyModelVariant(edits, text)) return nullptr;
  // A data file name per variant: the process keeps each model image under
  // its data file's path.
  std::u16string name;
  for (char c : variant) name.push_back(char16_t(c));
  name += u".VRD";
  if (!InstallDriver(name.c_str(), &text)) return nullptr;
  return ModelInstallPrinter(printerName);
}

namespace {

// The keyword block of a control, "*OpenUI *X: ..." to "*CloseUI: *X".
bool KeywordBlock(const std::string &text, const std::string &control, size_t &first, size_t &end) {
  first = text.find("*OpenUI *" + control + ":");
  if (first == std::string::npos) return false;
  const std::string close = "*CloseUI: *" + control;
  end = text.find(close, first);
  if (end == std::string::npos) return false;
  end += close.size();
  return true;
}

std::string Renamed(std::string block, const std::string &from, const std::string &to) {
  for (size_t at = block.find(from); at != std::string::npos; at = block.find(from, at + to.size()))
    block.replace(at, from.size(), to);
  return block;
}

}  // namespace

bool DeriveColourModel(std::string &text) {
  struct Derived {
    const char *from;
    const char *to;
    const char *valueFrom;  // a value to replace in the copy, or null
    const char *valueTo;
  };
  const Derived derived[] = {
      // The driver type's record reads "3 1 1 1 ...": current 1, range 1-1.
      {"QMD_qdmDriverType", "QMD_qdmMachineTypeColor", nullptr, nullptr},
      {"QMD_qdmBrightness", "QMD_qdmSaturation", nullptr, nullptr},
      {"QMD_qdmContrast", "QMD_qdmColorBalanceR", "-50 50", "-30 40"},
      {"QMD_qdmQualityFuncColorRevision", "QMD_qdmPlaneUseCMYKCyan", nullptr, nullptr},
      {"QMD_qdmQualityFuncEcoColor", "QMD_qdmColorMatching", nullptr, nullptr},
  };
  std::string added;
  for (const Derived &d : derived) {
    size_t first = 0, end = 0;
    if (!KeywordBlock(text, d.from, first, end)) return false;
    std::string block = Renamed(text.substr(first, end - first), d.from, d.to);
    if (d.valueFrom) {
      const size_t at = block.find(d.valueFrom);
      if (at == std::string::npos) return false;
      block.replace(at, std::string(d.valueFrom).size(), d.valueTo);
    }
    added += "\n" + block + "\n";
  }
  // After the last keyword of the shipped file.
  const size_t last = text.rfind("*CloseUI:");
  if (last == std::string::npos) return false;
  const size_t lineEnd = text.find('\n', last);
  text.insert(lineEnd == std::string::npos ? text.size() : lineEnd + 1, added);
  return true;
}

HANDLE OpenColourModelPrinter(const char16_t *printerName) {
  std::string text = ReadHostFile(ModelSourceFile("KT5AE100.VRD"));
  if (text.empty() || !DeriveColourModel(text)) return nullptr;
  if (!InstallDriver(u"COLOUR.VRD", &text)) return nullptr;
  return ModelInstallPrinter(printerName);
}

}  // namespace vorntest
