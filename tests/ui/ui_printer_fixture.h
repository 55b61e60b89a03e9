// Fixtures of the interface library's tests: an installed printer of the
// model with a context built by the settings library or by this library.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/model_tables.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/context_pages.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace vorntest {

inline constexpr char16_t kUiTestPrinter[] = u"Ui Test Printer";

// Binds the controls of the context's pages to their items, as the
// page-set set-up does.
inline void BindPageControls(DriverContext *context) {
  PageTable *pages = ContextPagesOwn(context);
  ASSERT_NE(pages, nullptr);
  for (int p = 0; p < pages->count; ++p) {
    const PageRecord &page = pages->rows[p];
    for (int i = 0; i < page.ControlCount; ++i)
      page.Controls[i].Item =
          reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context, WORD(page.Controls[i].Symbol)));
  }
}

// The option id of a value of the option-value tables, by its name.
inline WORD OptionIdNamed(const char *name) {
  for (const OptionValueTable *t : {&kOptionValueTable1, &kOptionValueTable2})
    for (int i = 0; t->rows && i < t->count; ++i)
      if (std::string(t->rows[i].name) == name) return WORD(t->rows[i].valueIndex);
  ADD_FAILURE() << "no option " << name;
  return 0;
}

// A context made by the settings library's builder.
class ModelContextTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(kUiTestPrinter);
    ASSERT_NE(printer_, nullptr);
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

// A sheet's context made by this library's builder, its variants installed.
class UiPrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    UiVariantsInstall();
    printer_ = InstallPrinter(kUiTestPrinter);
    ASSERT_NE(printer_, nullptr);
    context_ = UiContextOpen(printer_, printer_, nullptr, 0, UI_KIND_SHEET);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    UiContextClose(context_, UI_RELEASE_NOW);
    UiVariantsRemove();
    PrinterTest::TearDown();
  }
  // Stores the printer's "HelpFileName" as REG_SZ with its terminator.
  static void SetHelpFileName(HANDLE printer, const std::u16string &name) {
    std::u16string value = u"HelpFileName";
    std::u16string text = name;
    ASSERT_EQ(SetPrinterDataW(printer, value.data(), REG_SZ, reinterpret_cast<BYTE *>(text.data()),
                              DWORD((text.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
  }
  // Adds strings ("<id>\t<text>" lines) to the printer's installed
  // language library and has the context load it again.
  void AddLanguageStrings(const std::string &lines) {
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(GetResourceDllPath(context_), host));
    std::ofstream(host, std::ios::app) << "\n[strings]\n" << lines;
    ResFreeDlls(context_);
  }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

}  // namespace vorntest
