// A machine with the window system's modules, a fresh script and a
// resource library of dialog templates; every window is destroyed after
// the test and a script failure fails the test unless it expects one.
#pragma once

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/ui_script.h"
#include "plat/window.h"

namespace vorntest {

class UiTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a resource file into the system directory and loads it.
  HMODULE LoadResources(const std::string &name, const std::string &body);
  // The dialog of the library's template, shown and active; null (and a
  // failure) when it cannot be made.
  HWND ShowDialog(HMODULE library, int id, DLGPROC proc);
  // Queues script lines (one action each).
  void Script(const std::string &lines);
  // Registers a window class for the test; it is removed after the test.
  // `background` is a system colour index, or -1 for none.
  void RegisterTestClass(const char16_t *name, WNDPROC proc, int background = -1);

  // Script failures reported during the test; expecting them keeps the
  // test from failing on them.
  std::vector<std::string> failures_;
  bool expectFailures_ = false;
  std::vector<HMODULE> modules_;
  std::vector<const char16_t *> classes_;
};

// Records the messages a window procedure sees, as "NAME code" strings.
struct MessageTrace {
  std::vector<std::string> lines;
  void Add(const std::string &line) { lines.push_back(line); }
  std::string Joined() const;
};

}  // namespace vorntest
