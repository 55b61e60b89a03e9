#include "model_colour.h"

#include <utility>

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

bool ModelDeriveColour(std::string &text) {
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
  // Options the colour machine offers beyond the shipped ones, each placed
  // after the line of an option the keyword already has.
  struct AddedOption {
    const char *after;
    const char *line;
  };
  const AddedOption options[] = {
      {"*QMD_dmColor QDMCOLOR_MONO:", "*QMD_dmColor QDMCOLOR_COLOR: \"COLOR\""},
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
  // The edits go to a copy: the text stays untouched when one cannot be made.
  std::string out = text;
  // After the last keyword of the shipped file.
  const size_t last = out.rfind("*CloseUI:");
  if (last == std::string::npos) return false;
  const size_t lastEnd = out.find('\n', last);
  out.insert(lastEnd == std::string::npos ? out.size() : lastEnd + 1, added);
  for (const AddedOption &o : options) {
    const size_t at = out.find(o.after);
    const size_t lineEnd = at == std::string::npos ? at : out.find('\n', at);
    if (lineEnd == std::string::npos) return false;
    out.insert(lineEnd + 1, std::string(o.line) + "\n");
  }
  text = std::move(out);
  return true;
}
