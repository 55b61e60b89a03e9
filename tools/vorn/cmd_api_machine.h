// Machine set-up commands of "vorn api": printers, facts of the machine, an
// INI key and a printer-data value. They touch only the platform layer.
#pragma once

#include <string>
#include <vector>

// Runs a set-up command; false when the command is not one of them.
// *ok tells whether it did what was asked (a message was printed if not).
bool ApiMachineCommand(const std::vector<std::string> &words, bool *ok);
