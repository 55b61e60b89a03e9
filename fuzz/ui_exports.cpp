// A devmode from outside handed to the printer-interface entry points that
// take one: conversion (with the caller's size), document properties
// without a dialog, the job query, a capability question, and the prompted
// document properties under a user who cancels the sheet. The first
// bytes choose the entry point and the caller's size; the rest is the
// devmode, handed on in a buffer of exactly its bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/settings_sizes.h"
#include "fuzz_machine.h"
#include "settings/driver_context.h"
#include "plat/printer_ui.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "plat/window.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/spooler_events.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace {

HANDLE Printer() {
  static HANDLE printer = [] {
    // The machine's model printer, as its context opened it.
    HANDLE h = vornfuzz::ModelContext()->printer;
    UiVariantsInstall();
    plat::ui::SystemModulesRegister();
    return h;
  }();
  return printer;
}

char16_t gName[] = u"Model Printer";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  Printer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  HANDLE printer = Printer();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  const uint8_t sizeByte = vornfuzz::TakeByte(data, size);
  std::vector<uint8_t> in(data, data + size);
  auto *devmode = in.empty() ? nullptr : reinterpret_cast<DEVMODEW *>(in.data());
  // Nothing here may read past the bytes a devmode declares: hand it on only
  // when it holds them, as a caller's record does.
  if (devmode && (in.size() < offsetof(DEVMODEW, dmFields) ||
                  size_t(devmode->dmSize) + devmode->dmDriverExtra > in.size()))
    return 0;
  std::vector<uint8_t> out(DmTotalSize(), 0);
  auto *output = reinterpret_cast<DEVMODEW *>(out.data());
  switch (selector % 5) {
    case 0: {
      // The caller's size: small, exact or negative.
      const LONG sizes[] = {0, -1, 100, 1204, 1236, LONG(in.size())};
      LONG given = sizes[sizeByte % 6];
      if (given > LONG(out.size())) given = LONG(out.size());
      const DWORD modes[] = {1, 2, 4, 3};
      UiConvertDevMode(gName, devmode, output, &given, modes[(sizeByte >> 4) % 4]);
      break;
    }
    case 1: {
      DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer, gName, devmode, output, 0,
                                    DOCPROP_INPUT | DWORD(sizeByte & 0x3)};
      if (UiDocumentPropertySheets(nullptr, reinterpret_cast<LONG_PTR>(&header)) < 0 && header.fMode & 3) std::abort();
      break;
    }
    case 2: {
      DEVQUERYPRINT_INFO query{sizeof query, 1, printer, devmode, nullptr, 0, 0};
      if (!UiDevQueryPrintEx(&query) && !devmode) std::abort();
      break;
    }
    case 4: {
      // The sheet opens on the caller's devmode and is cancelled: a bad
      // devmode fails or gives way to the defaults, and the sheet leaves
      // no window behind.
      plat::ui::ScriptReset();
      plat::ui::ScriptAction cancel;
      cancel.kind = plat::ui::ScriptAction::Cancel;
      plat::ui::ScriptPush(cancel);
      const LONG answer = UiDocumentProperties(nullptr, printer, gName, output, devmode,
                                               DOCPROP_PROMPT | DOCPROP_COPY | DOCPROP_INPUT);
      if (answer != -1 && answer != 2) std::abort();
      if (answer == 2 && plat::ui::ScriptPending() != 0) std::abort();
      if (FindWindowW(nullptr, nullptr)) std::abort();
      plat::ui::ScriptReset();
      break;
    }
    default: {
      const WORD index = WORD(sizeByte % 35);
      const DWORD count = UiDeviceCapabilities(printer, nullptr, index, nullptr, devmode);
      if (count != DC_NO_ANSWER && count < 4096) {
        // The widest entry of any list: 64 characters.
        std::vector<uint8_t> buffer((size_t(count) + 1) * 128, 0);
        UiDeviceCapabilities(printer, nullptr, index, buffer.data(), devmode);
      }
      break;
    }
  }
  if (SpoolerSetupActive()) std::abort();
  return 0;
}
