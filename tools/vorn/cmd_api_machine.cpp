/*
 * Carries out the script commands that prepare the machine before the library is exercised.
 * ApiMachineCommand matches the first word, checks the word count and hands the rest to one
 * helper, which changes stored state through the platform layer and prints a line on success. A
 * helper's failure goes through Fail and ends up in *ok, while the function's own return value
 * only tells whether the verb was known. Nothing is kept here between commands, so each helper
 * opens or reads what it needs afresh.
 */
#include "cmd_api_machine.h"

#include <cstdio>
#include <cstdlib>

#include "demo_printer.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

constexpr char16_t kModelDriver[] = u"KESSO 6340 VORN";
constexpr char16_t kDefaultsIni[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE172.ini";

// Turns each byte into one UTF-16 unit without decoding, which fits ASCII words.
std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }

bool Fail(const std::string &message) {
  std::printf("error: %s\n", message.c_str());
  return false;
}

// A printer of the model under the given name, with the demo printer's
// driver, components and work directory.
bool Setup(const std::string &name) {
  // Comes first because the new printer refers to the model driver by name.
  if (!VornEnsureDemoPrinter()) return Fail("the model driver could not be installed");
  plat::PrinterSpec printer;
  printer.name = Wide(name);
  printer.driver.name = kModelDriver;
  const DWORD rc = plat::SpoolerInstallPrinter(printer);
  // An existing printer counts as success, so a script can be run again on the same machine.
  if (rc != ERROR_SUCCESS && rc != ERROR_PRINTER_ALREADY_EXISTS) return Fail("printer '" + name + "' not installed");
  std::printf("printer %s installed\n", name.c_str());
  return true;
}

bool OnOff(const std::string &word, bool *value) {
  if (word == "on") return *value = true, true;
  if (word == "off") return *value = false, true;
  return Fail("expected on or off, not '" + word + "'");
}

bool ChangeMachine(const std::string &what, const std::string &word) {
  // The whole profile is read, one field changed and all of it saved, so the other facts keep
  // their values.
  plat::MachineProfile profile = plat::MachineGet();
  if (what == "country") {
    char *end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    // *end is non-zero when something follows the digits, so "49x" is refused, as are 0 and 1000.
    if (word.empty() || *end || n <= 0 || n > 999) return Fail("country code expected, not '" + word + "'");
    profile.country = DWORD(n);
  } else {
    // Only "admin" and "tserver" get here, so whatever is not "admin" sets terminalServer.
    bool on = false;
    if (!OnOff(word, &on)) return false;
    (what == "admin" ? profile.administrator : profile.terminalServer) = on;
  }
  if (!plat::MachineSave(profile)) return Fail("the machine profile could not be saved");
  std::printf("%s %s\n", what.c_str(), word.c_str());
  return true;
}

// ini SECTION KEY VALUE|-: a key of the shipped defaults INI.
bool SetIniKey(const std::string &section, const std::string &key, const std::string &value) {
  const std::u16string s = Wide(section), k = Wide(key), v = Wide(value);
  // A null value makes the call delete the key; an empty string would keep the key with an empty
  // value.
  if (!WritePrivateProfileStringW(s.c_str(), k.c_str(), value == "-" ? nullptr : v.c_str(), kDefaultsIni))
    return Fail("the shipped defaults INI could not be written");
  std::printf("ini [%s] %s=%s\n", section.c_str(), key.c_str(), value == "-" ? "(deleted)" : value.c_str());
  return true;
}

// printerdata PRINTER NAME VALUE: a number is stored as REG_DWORD, other
// text as REG_SZ.
bool SetPrinterData(const std::string &printerName, const std::string &name, const std::string &value) {
  std::u16string printer = Wide(printerName), valueName = Wide(name), text = Wide(value);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.data(), &handle, nullptr)) return Fail("no printer '" + printerName + "'");
  char *end = nullptr;
  const unsigned long number = std::strtoul(value.c_str(), &end, 0);
  DWORD rc;
  // The word is a number only if strtoul used all of it. Base 0 takes "0x10" as 16, while "12ab"
  // is stored as text.
  if (!value.empty() && !*end) {
    DWORD dword = DWORD(number);
    rc = SetPrinterDataW(handle, valueName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&dword), sizeof dword);
  } else {
    // The size is in bytes and includes the terminator: "A4" takes (2 + 1) * 2 = 6.
    rc = SetPrinterDataW(handle, valueName.data(), REG_SZ, reinterpret_cast<LPBYTE>(text.data()),
                         DWORD((text.size() + 1) * sizeof(char16_t)));
  }
  // Closed before rc is looked at, so the handle is released on failure too.
  ClosePrinter(handle);
  if (rc != ERROR_SUCCESS) return Fail("printer data not written (error " + std::to_string(rc) + ")");
  std::printf("printer data %s=%s\n", name.c_str(), value.c_str());
  return true;
}

}  // namespace

bool ApiMachineCommand(const std::vector<std::string> &w, bool *ok) {
  const std::string &verb = w[0];
  // Counts the words after the verb. On a mismatch it sets *ok itself, and the helper is not
  // called.
  auto need = [&](size_t n, const char *usage) {
    if (w.size() == n + 1) return true;
    *ok = Fail(std::string("usage: ") + usage);
    return false;
  };
  if (verb == "setup") {
    if (need(1, "setup PRINTER")) *ok = Setup(w[1]);
  } else if (verb == "admin" || verb == "tserver" || verb == "country") {
    if (need(1, "admin|tserver on|off, country CODE")) *ok = ChangeMachine(verb, w[1]);
  } else if (verb == "ini") {
    if (need(3, "ini SECTION KEY VALUE|-")) *ok = SetIniKey(w[1], w[2], w[3]);
  } else if (verb == "printerdata") {
    if (need(3, "printerdata PRINTER NAME VALUE")) *ok = SetPrinterData(w[1], w[2], w[3]);
  } else {
    // *ok is left untouched for a verb that is not handled here.
    return false;
  }
  return true;
}
