// vorn options [PRINTER]: every setting a job can set by key name, one a
// line: its key, its type, what it takes and, marked with '*', what the
// printer's defaults hold now. `print --set` and `device --set` take
// exactly these.
#include <cstdio>
#include <string>

#include "demo_printer.h"
#include "setting_values.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

constexpr char kUsage[] = "usage: vorn options [PRINTER]\n";

std::string Line(DriverContext *context, const VornSettingSpec &spec) {
  const std::string current = VornCurrentText(context, spec);
  if (spec.text)
    return spec.key + " (text, at most " + std::to_string(spec.textChars) + " characters): *" + current;
  if (spec.choices.empty())
    return spec.key + " (" + spec.type + ", " + std::to_string(spec.minimum) + " to " + std::to_string(spec.maximum) +
           "): *" + current;
  std::string line = spec.key + " (" + spec.type + "):";
  bool marked = false;
  for (const VornChoice &c : spec.choices) {
    const bool now = c.name == current;
    marked = marked || now;
    line += std::string(" ") + (now ? "*" : "") + c.name;
    if (c.name != std::to_string(c.value)) line += "=" + std::to_string(c.value);
  }
  // A value outside the choices is still shown as the current one.
  if (!marked) line += " *" + current;
  return line;
}

}  // namespace

int VornCmdOptions(int argc, char **argv) {
  std::string printerName = VornAscii(kVornDemoPrinter);
  int named = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' || ++named > 1) {
      std::fprintf(stderr, "vorn options: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
    printerName = argv[i];
  }
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(printerName.c_str(), &printer, &error);
  if (!context) {
    std::fprintf(stderr, "vorn options: %s\n", error.c_str());
    return 1;
  }
  for (const VornSettingSpec &spec : VornJobSettings(context)) std::printf("%s\n", Line(context, spec).c_str());
  VornCloseContext(context, printer);
  return 0;
}
