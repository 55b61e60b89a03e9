// vorn props caps PRINTER: what the printer answers an application that
// asks for its capabilities (through the printer's configuration file, as
// applications reach it).
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_props_sub.h"
#include "demo_printer.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/wstr.h"
#include "storage/saved_lists.h"

namespace {

// These are the published DeviceCapabilities index numbers; changing one would ask the driver a
// different question.
constexpr WORD DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_BINS = 6, DC_BINNAMES = 12, DC_ENUMRESOLUTIONS = 13,
               DC_PAPERNAMES = 16, DC_COPIES = 18, DC_COLLATE = 22, DC_COLORDEVICE = 32, DC_NUP = 33;

// Names arrive in fixed-width fields, and one that fills its field has no terminating zero, so the
// loop stops at the width as well as at a zero.
std::string Text(const char16_t *chars, size_t width) {
  std::u16string s;
  for (size_t i = 0; i < width && chars[i]; ++i) s += chars[i];
  return plat::WideToUtf8(s);
}

// Without a buffer the return value is itself the count or setting; with one, the same index fills
// it. No buffer size is passed, so the caller must allocate for the count it was given first.
// Every array type travels through the LPWSTR parameter, hence the void pointer and cast.
int Ask(const std::u16string &printer, WORD index, void *out = nullptr) {
  return DeviceCapabilitiesW(printer.c_str(), nullptr, index, static_cast<LPWSTR>(out), nullptr);
}

int Report(const std::u16string &printer, const char *name);

}  // namespace

// Exit status is 2 for wrong usage and 1 when the printer cannot be installed or does not answer.
int VornPropsCaps(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorn props caps PRINTER\n");
    return 2;
  }
  const std::u16string printer = plat::Utf8ToWide(argv[1]);
  if (printer == kVornDemoPrinter && !VornEnsureDemoPrinter()) {
    std::fprintf(stderr, "vorn props caps: cannot install the printer \"%s\"\n", argv[1]);
    return 1;
  }
  // Held across the whole report because each question goes through DeviceCapabilitiesW
  // separately. A null result does not stop here: Report finds out from the first answer and
  // prints the message.
  HMODULE held = VornHoldConfigFile(printer);
  const int result = Report(printer, argv[1]);
  if (held) FreeLibrary(held);
  return result;
}

namespace {

int Report(const std::u16string &printer, const char *name) {
  const int papers = Ask(printer, DC_PAPERS);
  if (papers < 0) {
    std::fprintf(stderr, "vorn props caps: printer \"%s\" does not answer (unknown printer or no configuration file)\n",
                 name);
    return 1;
  }
  // The three arrays run in parallel: paper i has one id, two LONGs of size (width, then length)
  // and 64 characters of name. The extra entry keeps the buffers non-empty when the count is 0.
  std::vector<WORD> ids(size_t(papers) + 1);
  std::vector<LONG> sizes((size_t(papers) + 1) * 2);
  std::vector<char16_t> names((size_t(papers) + 1) * 64);
  Ask(printer, DC_PAPERS, ids.data());
  Ask(printer, DC_PAPERSIZE, sizes.data());
  Ask(printer, DC_PAPERNAMES, names.data());
  std::printf("papers: %d\n", papers);
  for (int i = 0; i < papers; ++i) {
    const WORD id = ids[size_t(i)];
    const std::string paper = Text(&names[size_t(i) * 64], 64);
    // The user paper sizes keep their slots in the list while no size is
    // saved in them: the driver answers no name and no size for such a slot.
    if (paper.empty() && IsFreeSizePaperRange(id)) {
      // Slots count from 0 but are shown from 1, so slot 0 prints as "user size 1".
      std::printf("  %5u  %-32s (empty: no user paper size saved in this slot)\n", id,
                  ("user size " + std::to_string(FreeSizeSlotFromPaperId(id, nullptr) + 1)).c_str());
      continue;
    }
    // Sizes come in tenths of a millimetre: 2100 and 2970 print as 210.0 x 297.0 mm.
    std::printf("  %5u  %-32s %6.1f x %6.1f mm\n", id, paper.c_str(), sizes[size_t(i) * 2] / 10.0,
                sizes[size_t(i) * 2 + 1] / 10.0);
  }
  const int bins = Ask(printer, DC_BINS);
  std::printf("bins: %d\n", bins < 0 ? 0 : bins);
  if (bins > 0) {
    std::vector<WORD> codes(static_cast<size_t>(bins));
    // Bin names are 24 characters wide, not 64 as paper names are; bin 2 starts at character 48.
    std::vector<char16_t> binNames(size_t(bins) * 24);
    Ask(printer, DC_BINS, codes.data());
    Ask(printer, DC_BINNAMES, binNames.data());
    for (int i = 0; i < bins; ++i)
      std::printf("  %5u  %s\n", codes[size_t(i)], Text(&binNames[size_t(i) * 24], 24).c_str());
  }
  const int resolutions = Ask(printer, DC_ENUMRESOLUTIONS);
  std::printf("resolutions:");
  if (resolutions > 0) {
    // Each resolution is a pair of LONGs, x then y, so a count of 3 needs 6 entries.
    std::vector<LONG> pairs(size_t(resolutions) * 2);
    Ask(printer, DC_ENUMRESOLUTIONS, pairs.data());
    for (int i = 0; i < resolutions; ++i) std::printf(" %ldx%ld", long(pairs[size_t(i) * 2]), long(pairs[size_t(i) * 2 + 1]));
  }
  std::printf("\ncopies: %d\n", Ask(printer, DC_COPIES));
  std::printf("collate: %s\n", Ask(printer, DC_COLLATE) == 1 ? "yes" : "no");
  const int nup = Ask(printer, DC_NUP);
  std::printf("n-up:");
  if (nup > 0) {
    std::vector<DWORD> counts(static_cast<size_t>(nup));
    Ask(printer, DC_NUP, counts.data());
    for (DWORD c : counts) std::printf(" %u", c);
  }
  // Three outcomes are kept apart: 1 is colour, 0 is monochrome, and another answer, such as -1,
  // means the question could not be answered.
  const int colour = Ask(printer, DC_COLORDEVICE);
  std::printf("\ncolour: %s\n", colour == 1 ? "yes" : colour == 0 ? "no" : "unknown (no queue devmode)");
  return 0;
}

}  // namespace
