// A printer of this model on the simulated machine: the driver with the
// shipped data file in the driver directory, and printers that use it.
// Contexts (except those of open modes above 3) need such a printer: the
// model image is compiled from the data file of the printer's driver.
#pragma once

#include <string>

#include "plat/base.h"

namespace vorntest {

inline constexpr char16_t kModelDriverName[] = u"KESSO 6340 VORN";
inline constexpr char16_t kModelDataFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE100.VRD";
// The language resource library of language "us" (the shipped string table).
inline constexpr char16_t kModelStringLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QL730dus.dll";
inline constexpr char16_t kModelPictureLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QL73CdXX.dll";
// The help file the driver names, and its help-string library.
inline constexpr char16_t kModelHelpFile[] = u"KT5AE1us.chm";
inline constexpr char16_t kModelHelpStringLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE1us.dll";

// The Linux path of a file of the source tree's data folder.
std::string ModelSourceFile(const std::string &name);
// A model file that the build generates (<build>/model/<name>).
std::string ModelBuiltFile(const std::string &name);

// Installs the model driver from the source and build trees through the
// installer the demo printer uses (ModelInstallDriver); files already in the
// driver directory are kept. False on failure.
bool InstallModelDriver();
// Installs a printer of the model driver (once) and opens a new handle to
// it; null on failure. The handle stays open until the process ends.
HANDLE OpenModelPrinter(const char16_t *printerName = u"Model Printer");

// Gives a printer of the model its install-time presets as a new printer
// gets them: a setup file of its own named by "DefaultRst", and the shipped
// presets that apply registered with their work copies. Printers opened
// without it have no setup file. False on failure.
bool InstallModelPresets(HANDLE printer);

// A variant of the shipped data file for what the shipped model lacks: the
// edits of tests/model/variants/<name>.vrd applied to the shipped text (see
// ApplyModelVariant). Installs the model driver with that file as its data
// file (under a file name of its own, so the process's model images never
// mix variants), then a printer of it, and opens a handle; null on failure.
HANDLE OpenModelVariantPrinter(const std::string &variant, const char16_t *printerName = u"Variant Printer");

// The edits of a variant file, applied to a data file's text. Lines of the
// variant that are not edits are comments. An edit is
//   *%replace <start>   the lines that follow up to "*%end" take the place
//   *%drop <start>      of (or drop) the statement whose line starts with
//                       <start>: for "*OpenUI *X" every line up to
//                       "*CloseUI: *X", else that one line.
// Returns false (text untouched) when a start line is missing.
bool ApplyModelVariant(const std::string &edits, std::string &text);

// The colour printer of the tests: installs the model driver with the
// shipped data file given colour keywords (ModelDeriveColour) as its data
// file, and a printer of it; opens a handle, null on failure.
HANDLE OpenColourModelPrinter(const char16_t *printerName = u"Colour Printer");

}  // namespace vorntest
