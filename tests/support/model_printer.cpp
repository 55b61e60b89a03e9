/*
 * Puts the model driver on the simulated machine and opens printers of it. Each opener gets its
 * data file text first, shipped, edited by a variant or given colour, then installs the driver
 * with it and last the printer, and gives up with null at the first step that fails. Edited text
 * is handed over in memory under its own data file name, so the source tree is only read.
 */
#include "model_printer.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "model_colour.h"
#include "model_install.h"

namespace vorntest {

std::string ModelSourceFile(const std::string &name) { return std::string(VORN_SOURCE_DIR "/data/") + name; }

std::string ModelBuiltFile(const std::string &name) { return std::string(VORN_BUILD_DIR) + "/model/" + name; }

namespace {

// A file that cannot be read gives an empty string, which the callers take as failure.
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

// A null dataText installs the data file as shipped; otherwise the text pointed to takes its place
// under dataFileName.
bool InstallDriver(const char16_t *dataFileName, const std::string *dataText) {
  ModelDriverSetup setup;
  setup.source = TreeFile;
  setup.dataFileName = dataFileName;
  setup.dataText = dataText;
  return ModelInstallDriver(setup);
}

// Drops the CR of CR LF ends, so edits and data text compare equal whatever their line ends. A
// final newline adds no empty line.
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
  // The first line that matches wins, so a start must be long enough to single out its statement.
  for (first = 0; first < lines.size() && !StartsWith(lines[first], start); ++first) {
  }
  if (first == lines.size()) return false;
  end = first + 1;
  if (!StartsWith(start, "*OpenUI *")) return true;
  // "*OpenUI *X: form" ends at "*CloseUI: *X".
  const size_t colon = lines[first].find(':');
  if (colon == std::string::npos) return false;
  // "*OpenUI " is 8 characters long. For "*OpenUI *PageSize: PickOne" the colon is at 17, so 9
  // characters from 8 on give "*PageSize" and the closing line "*CloseUI: *PageSize".
  const std::string close = "*CloseUI: " + lines[first].substr(8, colon - 8);
  while (end <= lines.size() && lines[end - 1] != close) ++end;
  // end is one past the closing line. Without such a line it runs to size + 1, which makes the
  // result false.
  return end <= lines.size();
}

}  // namespace

bool InstallModelDriver() { return InstallDriver(kModelInstallDataFile, nullptr); }

HANDLE OpenModelPrinter(const char16_t *printerName) {
  if (!InstallModelDriver()) return nullptr;
  return ModelInstallPrinter(printerName);
}

bool InstallModelPresets(HANDLE printer) { return printer && ModelInstallPresets(printer); }

// Edits apply in order, each to the result of those before it. They work on a copy in lines, and
// text is assigned only at the end, so a failed edit leaves it as it was.
bool ApplyModelVariant(const std::string &edits, std::string &text) {
  std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> edit = Lines(edits);
  for (size_t i = 0; i < edit.size(); ++i) {
    const bool replace = StartsWith(edit[i], "*%replace ");
    if (!replace && !StartsWith(edit[i], "*%drop ")) continue;
    // 10 and 7 are the lengths of "*%replace " and "*%drop ".
    const std::string start = edit[i].substr(replace ? 10 : 7);
    std::vector<std::string> with;
    if (replace) {
      while (++i < edit.size() && edit[i] != "*%end") with.push_back(edit[i]);
    }
    size_t first = 0, end = 0;
    if (!FindStatement(lines, start, first, end)) return false;
    // Removing first keeps the index valid for the insertion. For a drop the replacement is empty,
    // so nothing comes back.
    lines.erase(lines.begin() + long(first), lines.begin() + long(end));
    lines.insert(lines.begin() + long(first), with.begin(), with.end());
  }
  // Joins with LF alone, so CR LF text comes out with LF ends.
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  text = out;
  return true;
}

HANDLE OpenModelVariantPrinter(const std::string &variant, const char16_t *printerName) {
  const std::string edits = ReadHostFile(std::string(VORN_SOURCE_DIR "/tests/model/variants/") + variant + ".vrd");
  std::string text = ReadHostFile(ModelSourceFile("KT5AE100.VRD"));
  // A missing variant, or an edit whose start is not found, stops here before anything is
  // installed.
  if (edits.empty() || text.empty() || !ApplyModelVariant(edits, text)) return nullptr;
  // A data file name per variant: the process keeps each model image under
  // its data file's path.
  std::u16string name;
  for (char c : variant) name.push_back(char16_t(c));
  name += u".VRD";
  if (!InstallDriver(name.c_str(), &text)) return nullptr;
  return ModelInstallPrinter(printerName);
}

// Derives its text from the shipped file on each call, under a data file name kept for the colour
// model.
HANDLE OpenColourModelPrinter(const char16_t *printerName) {
  std::string text = ReadHostFile(ModelSourceFile("KT5AE100.VRD"));
  if (text.empty() || !ModelDeriveColour(text)) return nullptr;
  if (!InstallDriver(kModelColourDataFile, &text)) return nullptr;
  return ModelInstallPrinter(printerName);
}

}  // namespace vorntest
