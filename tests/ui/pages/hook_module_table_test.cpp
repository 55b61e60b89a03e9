#include <gtest/gtest.h>

#include "model/hook_modules.h"
#include "ui/pages/hook_module_table.h"

// Every row the interface leaves alone is the library's, and the state sizes
// a context allocates come from the library.
TEST(UiHookModuleTable, KeepsTheLibrarysStateSizes) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  const HookModule *ui = UiHookModuleTable();
  ASSERT_EQ(count, LONG(HOOK_MODULE_COUNT));
  ASSERT_NE(ui, nullptr);
  for (LONG row = 0; row < count; ++row) {
    EXPECT_EQ(ui[row].stateSize, library[row].stateSize) << row;
    EXPECT_EQ(ui[row].state, nullptr) << row;
  }
}
