/*
 * Prepares and clears the window system around each test, and offers helpers that load resources,
 * show dialogs, register classes and queue script lines. Modules and classes made through the
 * helpers are remembered, so TearDown can release them. Script failures reach the test through a
 * handler installed in SetUp.
 */
#include "ui_fixture.h"

#include <fstream>

#include "plat/files.h"
#include "plat/modules.h"
#include "plat/resource_file.h"
#include "plat/ui_modules.h"

namespace vorntest {

void UiTest::SetUp() {
  MachineTest::SetUp();
  ASSERT_TRUE(plat::EnsureStandardDirectories());
  plat::ui::SystemModulesRegister();
  plat::ui::ScriptReset();
  plat::ui::DialogLogsReset();
  plat::MachineSetTick(100000);
  // The handler captures this object, so TearDown has to remove it before the fixture dies.
  plat::ui::ScriptSetFailureHandler([this](const std::string &why) {
    failures_.push_back(why);
    if (!expectFailures_) ADD_FAILURE() << "script: " << why;
  });
}

// Windows go first: a class cannot be unregistered while a window of it exists.
void UiTest::TearDown() {
  while (HWND w = FindWindowW(nullptr, nullptr)) DestroyWindow(w);
  SetFocus(nullptr);
  ReleaseCapture();
  plat::ui::ScriptSetFailureHandler(nullptr);
  plat::ui::ScriptReset();
  for (HMODULE m : modules_) FreeLibrary(m);
  for (const char16_t *name : classes_) UnregisterClassW(name, nullptr);
  plat::MachineSetTick(std::nullopt);
  MachineTest::TearDown();
}

HMODULE UiTest::LoadResources(const std::string &name, const std::string &body) {
  std::u16string win = u"C:\\Windows\\System32\\" + plat::W(name);
  std::string host;
  EXPECT_TRUE(plat::ToHostPath(win.c_str(), host));
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << "VORN-STRINGS 1\n" << body;
  HMODULE m = LoadLibraryW(win.c_str());
  EXPECT_NE(m, nullptr) << plat::ResourceLastError();
  if (m) modules_.push_back(m);
  return m;
}

HWND UiTest::ShowDialog(HMODULE library, int id, DLGPROC proc) {
  HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(id), nullptr, proc, 0);
  EXPECT_NE(dialog, nullptr);
  if (!dialog) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  SetActiveWindow(dialog);
  return dialog;
}

void UiTest::RegisterTestClass(const char16_t *name, WNDPROC proc, int background) {
  WNDCLASSEXW cls{sizeof(WNDCLASSEXW)};
  cls.lpfnWndProc = proc;
  cls.lpszClassName = name;
  // Windows takes a system colour as its index plus one, since 0 means no brush: index 0 becomes
  // 1.
  if (background >= 0) cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(background + 1));
  ASSERT_NE(RegisterClassExW(&cls), 0);
  // Only the pointer is kept, so the name must outlive the test; a string literal does.
  classes_.push_back(name);
}

void UiTest::Script(const std::string &lines) {
  std::string error;
  EXPECT_TRUE(plat::ui::ScriptLoad(lines, &error)) << error;
}

std::string MessageTrace::Joined() const {
  std::string s;
  for (const std::string &l : lines) s += (s.empty() ? "" : ", ") + l;
  return s;
}

}  // namespace vorntest
