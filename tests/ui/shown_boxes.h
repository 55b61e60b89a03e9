// The message boxes the simulated window system has shown, and the texts
// of the context's language library they are compared with.
#pragma once

#include <string>
#include <vector>

#include "plat/dialog.h"
#include "settings/resource_strings.h"

namespace vorntest {

inline std::vector<std::u16string> ShownBoxes() {
  std::vector<std::u16string> out;
  for (const auto &box : plat::ui::MessageBoxLog()) out.push_back(box.text);
  return out;
}

inline std::vector<std::u16string> StringTexts(DriverContext *context, const std::vector<WORD> &ids) {
  std::vector<std::u16string> out;
  for (WORD id : ids) {
    WCHAR text[1025] = {};
    ResGetString(context, id, text, 1025, FALSE);
    out.push_back(text);
  }
  return out;
}

}  // namespace vorntest
