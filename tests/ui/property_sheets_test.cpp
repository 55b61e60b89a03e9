// The document and device sheets under the host: what the entry points
// answer for OK and Cancel, the printer properties with and without the
// right to write printer data, and the starts that fail.
#include <gtest/gtest.h>

#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "settings/devmode_layout.h"
#include "sheet_fixture.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/property_sheets.h"
#include "ui/framework/sheet_state.h"

namespace vorntest {
namespace {

// Queues a script, calls an entry point that opens a sheet, and compares the answer with the way
// the script ended the sheet. OK gives 1 or TRUE and Cancel gives 2 or FALSE, while a refused
// start gives a negative number or FALSE. The script must be queued before the call, because the
// call returns only once the sheet is closed.
struct PromptCase {
  const char *script;
  LONG documentProperties;  // DrvDocumentProperties
  BOOL advanced;            // DrvAdvancedDocumentProperties
};

TEST_F(SheetTest, PromptedRequestsAnswerTheSheetsOutcome) {
  const PromptCase cases[] = {{"ok\n", 1, TRUE}, {"cancel\n", 2, FALSE}};
  for (const PromptCase &c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<BYTE> out(DmTotalSize(), 0);
    Script(c.script);
    EXPECT_EQ(UiDocumentProperties(nullptr, printer_, name_.data(), Dm(out), nullptr, DOCPROP_PROMPT | DOCPROP_COPY),
              c.documentProperties);
    // The buffer starts as zeros, so a devmode that passes the check was written by the call.
    // After Cancel the content is left unchecked.
    if (c.documentProperties == 1) {
      EXPECT_TRUE(DmIsOwnDevmode(out.data(), DmTotalSize()));
    }
    // The first call has used up the script, so the second entry point needs its own copy.
    Script(c.script);
    EXPECT_EQ(UiAdvancedDocumentProperties(nullptr, printer_, name_.data(), Dm(out), nullptr), c.advanced);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr) << "the sheet is gone";
  }
}

TEST_F(SheetTest, PrinterPropertiesAnswerTheDeviceSheetsOutcome) {
  Script("ok\n");
  EXPECT_TRUE(UiPrinterProperties(nullptr, printer_));
  Script("cancel\n");
  EXPECT_FALSE(UiPrinterProperties(nullptr, printer_));
  // The value starts at 0, so reading back 1 shows that Permission is stored in the printer's
  // data.
  DWORD type = 0, value = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Permission"), &type, reinterpret_cast<BYTE *>(&value),
                            sizeof value, &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 1u);
}

TEST_F(SheetTest, ARefusedPermissionOpensTheDeviceSheetWithoutIt) {
  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  Script("ok\n");
  EXPECT_TRUE(UiPrinterProperties(nullptr, printer_));
}

TEST_F(SheetTest, ARefusedInstallCheckOpensNothing) {
  RefuseUpgradeCheck();
  std::vector<BYTE> out(DmTotalSize(), 0);
  EXPECT_LT(UiDocumentProperties(nullptr, printer_, name_.data(), Dm(out), nullptr, DOCPROP_PROMPT | DOCPROP_COPY), 0);
  EXPECT_FALSE(UiPrinterProperties(nullptr, printer_));
  EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace vorntest
