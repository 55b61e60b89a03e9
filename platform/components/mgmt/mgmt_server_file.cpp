/*
 * Turns the text description of the print server into a MgmtServer and resolves server paths to
 * the keys of its file map. MgmtServerRead loads the description with a size limit and passes the
 * text to MgmtServerParse, which works line by line and fills the structure as it goes. File
 * statements are stored under the key MgmtServerResolve returns, so a lookup has to go through the
 * same function to match. A failed parse leaves the statements before the bad line in the
 * structure, so callers should discard it.
 */
#include <cctype>
#include <fstream>
#include <sstream>

#include "description_words.h"
#include "mgmt_server.h"
#include "plat/files.h"

namespace {

using description::Hex;
using description::Number;
using description::Rest;

// A description is a few files of text; anything larger is not one.
constexpr size_t kMaxBytes = size_t(4) << 20;
constexpr uint32_t kMaxDevmode = 64 * 1024;

std::string Upper(std::string text) {
  for (char &c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool StartsWith(const std::string &text, const std::string &prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Upper-cases first, so variables and paths match in whatever case they were written.
std::string MgmtServerResolve(const std::string &path, const MgmtServer &server, const char *serverPrinter) {
  std::string upper = Upper(path);
  if (StartsWith(upper, "%%DRIVER%%")) {
    if (!serverPrinter || Upper(serverPrinter) != Upper(server.printer)) return {};
    // The numbers cut off here and below are the lengths of the variables: 10, 13 and 12.
    // "%SystemRoot%\a.dll" becomes "C:\WINDOWS\A.DLL".
    return Upper(MGMT_SERVER_DRIVER_DIR) + upper.substr(10);
  }
  if (StartsWith(upper, "%SYSTEMDRIVE%")) return "C:" + upper.substr(13);
  if (StartsWith(upper, "%SYSTEMROOT%")) return "C:\\WINDOWS" + upper.substr(12);
  return upper;
}

bool MgmtServerParse(const std::string &text, MgmtServer *server, int *badLine) {
  std::istringstream lines(text);
  std::string line;
  std::string *file = nullptr;  // inside a "file" statement
  int number = 0;
  auto bad = [&]() {
    if (badLine) *badLine = number;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // getline leaves the CR of a CR LF ending, which would otherwise keep "end" from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Inside a file, lines are content, including blank ones and those starting with '#'. Lines
    // "a" and "b" before "end" give "a\r\nb\r\n", 6 bytes.
    if (file) {
      if (line == "end") file = nullptr;
      else file->append(line).append("\r\n");
      continue;
    }
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    uint32_t a = 0;
    if (word == "type") {
      if (!Number(in, &server->type)) return bad();
    } else if (word == "os") {
      if (!Number(in, &server->osMajor) || !Number(in, &server->osMinor) || !Number(in, &server->osPlatform))
        return bad();
    } else if (word == "printer") {
      server->printer = Rest(in);
    } else if (word == "info") {
      server->info = Rest(in);
    } else if (word == "data") {
      std::string name, hex;
      std::vector<uint8_t> bytes;
      if (!(in >> name >> hex) || !Hex(hex, &bytes)) return bad();
      server->data[name] = bytes;
    } else if (word == "devmode") {
      std::string hex;
      std::vector<uint8_t> bytes;
      if (!Number(in, &a) || a > kMaxDevmode) return bad();
      if (in >> hex && !Hex(hex, &bytes)) return bad();
      if (bytes.size() > a) return bad();
      // Pads with zeros: size 8 with 0102 gives 01 02 and six zero bytes. More hex than the size
      // was refused above.
      bytes.resize(a);
      server->devmode = bytes;
      server->hasDevmode = true;
    } else if (word == "file" || word == "emptyfile") {
      const std::string path = Rest(in);
      const std::string key = MgmtServerResolve(path, *server, server->printer.c_str());
      if (key.empty()) return bad();
      // Creates the entry or empties an earlier one, so a repeated path starts over.
      server->files[key].clear();
      // Later insertions into a std::map do not move its elements, so the pointer stays valid.
      if (word == "file") file = &server->files[key];
    } else {
      return bad();
    }
  }
  if (file) return bad();  // a file without its "end"
  return true;
}

bool MgmtServerRead(MgmtServer *server) {
  std::string host;
  if (!plat::ToHostPath(MGMT_SERVER_FILE, host)) return false;
  std::ifstream file(host, std::ios::binary);
  if (!file) return false;
  // One byte above the limit is enough to notice a file that is too large without reading it to
  // its end.
  std::string text(kMaxBytes + 1, '\0');
  file.read(text.data(), std::streamsize(text.size()));
  if (size_t(file.gcount()) > kMaxBytes) return false;
  text.resize(size_t(file.gcount()));
  return MgmtServerParse(text, server);
}
