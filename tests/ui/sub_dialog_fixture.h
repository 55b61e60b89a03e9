// The page fixture with work done inside a running dialog: a timer of a
// window runs the step of its id once ("wait 20" in the script lets it
// fall due).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "page_fixture.h"

namespace vorntest {

class SubDialogFixture : public PageFixture {
 protected:
  void TearDown() override {
    s_steps.clear();
    PageFixture::TearDown();
  }
  void Script(const std::string &text) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(text, &error)) << error;
  }
  // The sub-dialog ends the hook row saw, in order.
  std::vector<std::string> SubDialogEnds() const {
    std::vector<std::string> out;
    for (const std::string &e : events_)
      if (e.rfind("34 ", 0) == 0 || e.rfind("35 ", 0) == 0) out.push_back(e);
    return out;
  }
  static void Later(HWND window, UINT_PTR id, std::function<void()> step) {
    s_steps[id] = std::move(step);
    SetTimer(window, id, 10, RunStep);
  }

 private:
  static inline std::map<UINT_PTR, std::function<void()>> s_steps;
  static void RunStep(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    auto it = s_steps.find(id);
    if (it != s_steps.end()) it->second();
  }
};

}  // namespace vorntest
