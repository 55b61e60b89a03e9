// Subcommands of "vorn props" that live in their own files.
#pragma once

// vorn props caps PRINTER
int VornPropsCaps(int argc, char **argv);
// vorn props defaults PRINTER [--out FILE]
int VornPropsDefaults(int argc, char **argv);
// vorn props document PRINTER --script FILE [--set KEY=VALUE]... [--png DIR] [--devmode FILE]
int VornPropsDocument(int argc, char **argv);
// vorn props device PRINTER --script FILE [--png DIR]
int VornPropsDevice(int argc, char **argv);

#include <string>
#include <vector>

#include "plat/base.h"

// Loads the printer's configuration file and keeps it loaded until the
// result is freed, so that the questions the program asks through the
// applications' routes find it loaded instead of loading it afresh each
// time; null when the printer or its file cannot be had.
HMODULE VornHoldConfigFile(const std::u16string &printer);

// The lock bits and locked values in the printer's data, one "NAME = value"
// a value (empty where there is none), and those that the run wrote.
std::vector<std::string> VornLockData(HANDLE printer);
void VornPrintLockDataChanges(const std::vector<std::string> &before, const std::vector<std::string> &after);
