// The description file of the scripted print server, any text: the reader
// either refuses it with a line number inside the text or keeps what the
// component answers within the bounds it promises.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "mgmt_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  MgmtServer server;
  int badLine = 0;
  if (!MgmtServerParse(text, &server, &badLine)) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    vornfuzz::Check(badLine >= 1 && size_t(badLine) <= lines);
    return 0;
  }
  vornfuzz::Check(server.devmode.size() <= 64 * 1024);
  for (const auto &[path, bytes] : server.files) {
    vornfuzz::Check(!path.empty() && bytes.size() <= size * 2 + 2);
    // A resolved path resolves to itself.
    vornfuzz::Check(MgmtServerResolve(path, server, server.printer.c_str()) == path ||
                    path.rfind("%%DRIVER%%", 0) == 0);
  }
  return 0;
}
