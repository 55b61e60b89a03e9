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

// The id of the item with that key name, 0 when none has it.
WORD VornItemByKeyName(DriverContext *context, const std::string &key);
// Each KEY=VALUE written into the item and checked against the model, which
// corrects a value it refuses (a line says so); the device's merge derives
// the items that follow from it. False with the reason in error.
bool VornApplySettings(DriverContext *context, const std::vector<std::string> &sets, std::string *error);
