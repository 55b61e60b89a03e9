#include <cctype>
#include <fstream>
#include <sstream>

#include "mgmt_server.h"
#include "plat/files.h"

namespace {

// A description is a few files of text; anything larger is not one.
constexpr size_t kMaxBytes = size_t(4) << 20;
constexpr uint32_t kMaxDevmode = 64 * 1024;

bool Number(std::istringstream &in, uint32_t *value) {
  long long v = 0;
  if (!(in >> v) || v < 0 || v > 0xFFFFFFFFLL) return false;
  *value = uint32_t(v);
  return true;
}

std::string Rest(std::istringstream &in) {
  std::string text;
  std::getline(in >> std::ws, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Hex(const std::string &text, std::vector<uint8_t> *bytes) {
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(uint8_t(high << 4 | low));
  }
  return true;
}

std::string Upper(std::string text) {
  for (char &c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool StartsWith(const std::string &text, const std::string &prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string MgmtServerResolve(const std::string &path, const MgmtServer &server, const char *serverPrinter) {
  std::string upper = Upper(path);
  if (StartsWith(upper, "%%DRIVER%%")) {
    if (!serverPrinter || Upper(serverPrinter) != Upper(server.printer)) return {};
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
      bytes.resize(a);
      server->devmode = bytes;
      server->hasDevmode = true;
    } else if (word == "file" || word == "emptyfile") {
      const std::string path = Rest(in);
      const std::string key = MgmtServerResolve(path, *server, server->printer.c_str());
      if (key.empty()) return bad();
      server->files[key].clear();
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
  std::string text(kMaxBytes + 1, '\0');
  file.read(text.data(), std::streamsize(text.size()));
  if (size_t(file.gcount()) > kMaxBytes) return false;
  text.resize(size_t(file.gcount()));
  return MgmtServerParse(text, server);
}
