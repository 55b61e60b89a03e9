// What the subcommands that work on one printer's settings share: text
// between the command line and the library, and a context of the printer.
#pragma once

#include <string>
#include <vector>

#include "plat/base.h"

struct DriverContext;

// Characters outside ASCII print as '?'.
std::string VornAscii(const char16_t *text);
std::u16string VornWide(const char *text);

// Opens the printer (installing the demo printer when it is the one named)
// and builds a context of it; null with the reason in error.
DriverContext *VornOpenContext(const char *printerName, HANDLE *printer, std::string *error);
void VornCloseContext(DriverContext *context, HANDLE printer);

// Each KEY=VALUE (a setting of `vorn options`) written into the item and
// checked against the model; the device's merge derives the items that
// follow from it. A value the model refuses fails (false, the reason and
// what the setting takes in error) unless clamp is set: then the model's
// nearest value is written and a line says so.
bool VornApplySettings(DriverContext *context, const std::vector<std::string> &sets, std::string *error,
                       bool clamp = false);
