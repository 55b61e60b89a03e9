// vorn props defaults PRINTER [--out FILE]: the devmode an application
// gets from the printer without a dialog, its main fields by key name, and
// optionally the bytes in a file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "checked_file.h"
#include "cmd_props_sub.h"
#include "demo_printer.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/wstr.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorn props defaults PRINTER [--out FILE]\n");
  return 2;
}

// Takes a long so that signed devmode fields keep their sign: a dmPrintQuality of -4 prints as -4,
// not 65532.
void Field(const char *key, long value) { std::printf("  %-18s %ld\n", key, value); }

int Report(std::u16string printer, const char *name, const char *outFile);

}  // namespace

int VornPropsDefaults(int argc, char **argv) {
  if (argc < 2) return Usage();
  const char *outFile = nullptr;
  for (int i = 2; i < argc; ++i) {
    // A trailing --out with no file name fails the second test and is reported as an unknown
    // argument. If --out is repeated, the last one counts.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outFile = argv[++i];
    } else {
      std::fprintf(stderr, "vorn props defaults: unknown argument '%s'\n", argv[i]);
      return 2;
    }
  }
  std::u16string printer = plat::Utf8ToWide(argv[1]);
  if (printer == kVornDemoPrinter && !VornEnsureDemoPrinter()) {
    std::fprintf(stderr, "vorn props defaults: cannot install the printer \"%s\"\n", argv[1]);
    return 1;
  }
  // Spans both DocumentPropertiesW calls in Report, and is freed only after Report has finished
  // with the printer.
  HMODULE held = VornHoldConfigFile(printer);
  const int result = Report(printer, argv[1], outFile);
  if (held) FreeLibrary(held);
  return result;
}

namespace {

// The name is taken by value because DocumentPropertiesW wants a writable string.
int Report(std::u16string printer, const char *name, const char *outFile) {
  // Mode 0 only asks for the size in bytes, private part included; nothing is copied yet.
  const LONG size = DocumentPropertiesW(nullptr, nullptr, printer.data(), nullptr, nullptr, 0);
  // The cast keeps the comparison signed. Against a plain sizeof, a failure answer of -1 would
  // turn into a huge unsigned number and pass.
  if (size < LONG(sizeof(DEVMODEW))) {
    std::fprintf(stderr, "vorn props defaults: printer \"%s\" does not answer (unknown printer or no configuration file)\n",
                 name);
    return 1;
  }
  // Zero-filled, so bytes the driver leaves alone print and save as 0.
  std::vector<BYTE> bytes(size_t(size), 0);
  auto *dm = reinterpret_cast<DEVMODEW *>(bytes.data());
  // DM_COPY without DM_PROMPT fills the buffer and shows no dialog; 1 is IDOK.
  if (DocumentPropertiesW(nullptr, nullptr, printer.data(), dm, nullptr, DM_COPY) != 1) {
    std::fprintf(stderr, "vorn props defaults: printer \"%s\" gave no devmode\n", name);
    return 1;
  }
  // The devmode states its own length, which may differ from the size asked for: a public part of
  // 220 and a private part of 1000 make 1220 bytes.
  const size_t length = size_t(dm->dmSize) + dm->dmDriverExtra;
  std::printf("devmode of \"%s\": %zu bytes (public %u, private %u)\n", name, length, dm->dmSize, dm->dmDriverExtra);
  Field("dmSpecVersion", dm->dmSpecVersion);
  Field("dmDriverVersion", dm->dmDriverVersion);
  std::printf("  %-18s 0x%08X\n", "dmFields", unsigned(dm->dmFields));
  Field("dmOrientation", dm->dmOrientation);
  Field("dmPaperSize", dm->dmPaperSize);
  Field("dmPaperLength", dm->dmPaperLength);
  Field("dmPaperWidth", dm->dmPaperWidth);
  Field("dmScale", dm->dmScale);
  Field("dmCopies", dm->dmCopies);
  Field("dmDefaultSource", dm->dmDefaultSource);
  Field("dmPrintQuality", dm->dmPrintQuality);
  Field("dmColor", dm->dmColor);
  Field("dmDuplex", dm->dmDuplex);
  Field("dmYResolution", dm->dmYResolution);
  Field("dmTTOption", dm->dmTTOption);
  Field("dmCollate", dm->dmCollate);
  // The form name field holds 32 characters and need not end in a zero, so its length is counted
  // within that limit.
  size_t nameLength = 0;
  while (nameLength < 32 && dm->dmFormName[nameLength]) ++nameLength;
  std::printf("  %-18s %s\n", "dmFormName", plat::WideToUtf8(std::u16string(dm->dmFormName, nameLength)).c_str());
  Field("dmMediaType", long(dm->dmMediaType));
  if (outFile) {
    std::string error;
    // Writes the stated length, but never reads past the buffer when the devmode claims more than
    // was allocated.
    const std::string data(reinterpret_cast<const char *>(bytes.data()), length <= bytes.size() ? length : bytes.size());
    if (!CheckedWriteFile(outFile, data, &error)) {
      std::fprintf(stderr, "vorn props defaults: --out %s\n", error.c_str());
      return 1;
    }
    std::printf("written: %s\n", outFile);
  }
  return 0;
}

}  // namespace
