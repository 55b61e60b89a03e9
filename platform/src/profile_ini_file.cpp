// Reading and rewriting INI files for the private-profile functions, and the
// shapes of their lines.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

// Lines end at a line feed; a CR before it belongs to the line end.
void SplitAnsi(IniDocument &doc) {
  const std::string &bytes = doc.bytes;
  doc.lines.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  doc.units.reserve(bytes.size());
  const UINT codePage = GetACP();  // asked once: every line is read in the same one
  const char *base = bytes.data();
  const size_t size = bytes.size();
  // A file of ASCII bytes only (as most are) reads as the same characters
  // in every code page: it is widened whole, and each line's text is the
  // span of its bytes.
  unsigned char seen = 0;
  for (size_t k = 0; k < size; ++k) seen |= static_cast<unsigned char>(base[k]);
  bool whole = false;
  if (seen < 0x80) {
    AnsiToWideAppend(bytes, codePage, doc.units);
    whole = doc.units.size() == size;
    if (!whole) doc.units.clear();
  }
  size_t i = 0;
  while (i < size) {
    const void *found = std::memchr(base + i, '\n', size - i);
    const size_t end = found ? size_t(static_cast<const char *>(found) - base) : size;
    const size_t contentEnd = end > i && base[end - 1] == '\r' ? end - 1 : end;
    IniLine line;
    line.raw = uint32_t(i);
    line.rawEnd = uint32_t(contentEnd);
    line.eolEnd = uint32_t(found ? end + 1 : end);
    if (whole) {
      line.text = line.raw;
      line.textEnd = line.rawEnd;
    } else {
      // Each line on its own, as a double-byte character never spans lines.
      line.text = uint32_t(doc.units.size());
      AnsiToWideAppend(std::string_view(base + i, contentEnd - i), codePage, doc.units);
      line.textEnd = uint32_t(doc.units.size());
    }
    doc.lines.push_back(std::move(line));
    if (!found) break;
    i = end + 1;
  }
}

void SplitUnicode(IniDocument &doc) {
  const std::string &bytes = doc.bytes;
  // Whole units after the mark (an odd last byte is not one).
  const size_t count = (bytes.size() - 2) / 2;
  doc.units.resize(count);
  for (size_t k = 0; k < count; ++k)
    doc.units[k] = char16_t(uint8_t(bytes[2 + 2 * k]) | (uint8_t(bytes[3 + 2 * k]) << 8));
  const WString &units = doc.units;
  doc.lines.reserve(size_t(std::count(units.begin(), units.end(), u'\n')) + 1);
  auto at = [](size_t unit) { return uint32_t(2 + 2 * unit); };
  size_t i = 0;
  while (i < count) {
    size_t nl = units.find(u'\n', i);
    size_t end = nl == WString::npos ? count : nl;
    size_t contentEnd = end > i && units[end - 1] == u'\r' ? end - 1 : end;
    IniLine line;
    line.text = uint32_t(i);
    line.textEnd = uint32_t(contentEnd);
    line.raw = at(i);
    line.rawEnd = at(contentEnd);
    line.eolEnd = at(nl == WString::npos ? end : nl + 1);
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
  doc.bytes = bytes;
  doc.unicode = bytes.compare(0, 2, kUnicodeMark) == 0;
  if (doc.unicode) SplitUnicode(doc);
  else SplitAnsi(doc);
}

std::string IniBytes(const IniDocument &doc) {
  std::string bytes = doc.unicode ? kUnicodeMark : std::string();
  const std::string crlf = LineEnd(doc.unicode);
  for (const IniLine &line : doc.lines) {
    if (!line.changed) {
      bytes.append(doc.bytes, line.raw, line.rawEnd - line.raw);
      if (line.endsInCrLf) bytes += crlf;
      else bytes.append(doc.bytes, line.rawEnd, line.eolEnd - line.rawEnd);
    } else {
      bytes += doc.unicode ? UnitsToBytes(line.own) : WideToAnsi(line.own);
      bytes += crlf;
    }
  }
  return bytes;
}

WStringView IniTrim(WStringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IniIsComment(WStringView line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i < line.size() && line[i] == u';';
}

bool IniHeaderName(WStringView line, WStringView &name) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != u'[') return false;
  size_t close = line.find(u']', i + 1);
  name = IniTrim(line.substr(i + 1, close == WStringView::npos ? WStringView::npos : close - i - 1));
  return true;
}

bool IniKeyValue(WStringView line, WStringView &key, WStringView &value) {
  if (IniIsComment(line)) return false;
  size_t eq = line.find(u'=');
  if (eq == WStringView::npos) return false;
  key = IniTrim(line.substr(0, eq));
  value = IniTrim(line.substr(eq + 1));
  return true;
}

std::vector<std::pair<WString, IniSpan>> IniSections(const IniDocument &doc) {
  std::vector<std::pair<WString, IniSpan>> out;
  WStringView name;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!IniHeaderName(doc.Text(i), name)) continue;
    if (!out.empty()) out.back().second.end = i;
    out.push_back({WString(name), IniSpan{i, doc.lines.size()}});
  }
  return out;
}

bool IniFindSection(const IniDocument &doc, WStringView name, IniSpan &span) {
  // The first section of the name, up to the next header: found in one walk
  // without listing every section (each profile call asks).
  const WStringView wanted = IniTrim(name);
  WStringView header;
  bool found = false;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!IniHeaderName(doc.Text(i), header)) continue;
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
  if (at > 0 && at == doc.lines.size()) {
    IniLine &last = doc.lines[at - 1];
    const std::string_view eol = std::string_view(doc.bytes).substr(last.rawEnd, last.eolEnd - last.rawEnd);
    if (!last.changed && eol.find('\n') == std::string_view::npos) last.endsInCrLf = true;
  }
  IniLine line;
  line.own = std::move(text);
  line.changed = true;
  doc.lines.insert(doc.lines.begin() + long(at), std::move(line));
}

}  // namespace plat
