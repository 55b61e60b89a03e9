// Reading and rewriting INI files for the private-profile functions, and the
// shapes of their lines.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "files_internal.h"
#include "plat/codepage.h"
#include "plat/local_writes.h"
#include "profile_ini_internal.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

const std::string kUnicodeMark("\xFF\xFE", 2);

std::string UnitsToBytes(WStringView s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

std::string LineEnd(bool unicode) { return unicode ? UnitsToBytes(u"\r\n") : std::string("\r\n"); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

void SplitAnsi(const std::string &bytes, IniDocument &doc) {
  doc.lines.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  const UINT codePage = GetACP();  // asked once: every line is read in the same one
  size_t i = 0;
  while (i < bytes.size()) {
    size_t nl = bytes.find('\n', i);
    IniLine line;
    size_t end = nl == std::string::npos ? bytes.size() : nl;
    size_t contentEnd = end > i && bytes[end - 1] == '\r' ? end - 1 : end;
    line.raw = bytes.substr(i, contentEnd - i);
    line.eol = bytes.substr(contentEnd, (nl == std::string::npos ? end : nl + 1) - contentEnd);
    line.text = AnsiToWide(line.raw, codePage);
    doc.lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    i = nl + 1;
  }
}

void SplitUnicode(const std::string &bytes, IniDocument &doc) {
  WString units;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    units += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
  size_t i = 0;
  while (i < units.size()) {
    size_t nl = units.find(u'\n', i);
    size_t end = nl == WString::npos ? units.size() : nl;
    size_t contentEnd = end > i && units[end - 1] == u'\r' ? end - 1 : end;
    IniLine line;
    line.text = units.substr(i, contentEnd - i);
    line.raw = UnitsToBytes(line.text);
    line.eol = UnitsToBytes(WStringView(units).substr(contentEnd, (nl == WString::npos ? end : nl + 1) - contentEnd));
    doc.lines.push_back(std::move(line));
    if (nl == WString::npos) break;
    i = nl + 1;
  }
}

}  // namespace

bool IniLoad(const std::string &host, IniDocument &doc) {
  doc = IniDocument{};
  NotePath(host);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR) return true;
    return Fail(ErrnoToWin(errno));
  }
  std::string bytes;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      DWORD e = ErrnoToWin(errno);
      ::close(fd);
      return Fail(e == ERROR_ACCESS_DENIED ? e : ERROR_READ_FAULT);
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  ::close(fd);
  IniParse(bytes, doc);
  return true;
}

void IniParse(const std::string &bytes, IniDocument &doc) {
  doc = IniDocument{};
  doc.unicode = bytes.compare(0, 2, kUnicodeMark) == 0;
  if (doc.unicode) SplitUnicode(bytes, doc);
  else SplitAnsi(bytes, doc);
}

std::string IniBytes(const IniDocument &doc) {
  std::string bytes = doc.unicode ? kUnicodeMark : std::string();
  const std::string crlf = LineEnd(doc.unicode);
  for (const IniLine &line : doc.lines) {
    if (!line.changed) {
      bytes += line.raw;
      bytes += line.eol;
    } else {
      bytes += doc.unicode ? UnitsToBytes(line.text) : WideToAnsi(line.text);
      bytes += crlf;
    }
  }
  return bytes;
}

WString IniTrim(WStringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return WString(s.substr(b, e - b));
}

bool IniIsComment(WStringView line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i < line.size() && line[i] == u';';
}

bool IniHeaderName(WStringView line, WString &name) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != u'[') return false;
  size_t close = line.find(u']', i + 1);
  name = IniTrim(line.substr(i + 1, close == WStringView::npos ? WStringView::npos : close - i - 1));
  return true;
}

bool IniKeyValue(WStringView line, WString &key, WString &value) {
  if (IniIsComment(line)) return false;
  size_t eq = line.find(u'=');
  if (eq == WStringView::npos) return false;
  key = IniTrim(line.substr(0, eq));
  value = IniTrim(line.substr(eq + 1));
  return true;
}

std::vector<std::pair<WString, IniSpan>> IniSections(const IniDocument &doc) {
  std::vector<std::pair<WString, IniSpan>> out;
  WString name;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!IniHeaderName(doc.lines[i].text, name)) continue;
    if (!out.empty()) out.back().second.end = i;
    out.push_back({name, IniSpan{i, doc.lines.size()}});
  }
  return out;
}

bool IniFindSection(const IniDocument &doc, WStringView name, IniSpan &span) {
  // The first section of the name, up to the next header: found in one walk
  // without listing every section (each profile call asks).
  WString wanted = IniTrim(name);
  WString header;
  bool found = false;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!IniHeaderName(doc.lines[i].text, header)) continue;
    if (found) {
      span.end = i;
      return true;
    }
    if (EqualNoCase(header, wanted)) {
      span = IniSpan{i, doc.lines.size()};
      found = true;
    }
  }
  return found;
}

void IniInsertLine(IniDocument &doc, size_t at, WString text) {
  // Only a line feed ends a line for the reader: a last line without one
  // (no line end, or a lone CR) is completed before a line follows it.
  if (at > 0 && at == doc.lines.size() && doc.lines[at - 1].eol.find('\n') == std::string::npos &&
      !doc.lines[at - 1].changed)
    doc.lines[at - 1].eol = LineEnd(doc.unicode);
  IniLine line;
  line.text = std::move(text);
  line.changed = true;
  doc.lines.insert(doc.lines.begin() + long(at), std::move(line));
}

}  // namespace plat
