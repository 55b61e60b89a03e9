// The private-profile functions over IniDocument: lookups, lists, and
// writes that lock the folder, read, change and replace the file.
#include "plat/profile_ini.h"

#include <cstring>

#include "files_internal.h"
#include "plat/atomic_file.h"
#include "profile_ini_internal.h"

namespace plat {
namespace {

// Where a profile file lies: a bare file name is in the Windows directory.
bool LocateIni(LPCWSTR fileName, Target &t) { return Locate(IniWinPath(fileName).c_str(), t); }


// Changes a file through `change`, which returns false when there is
// nothing to write. A missing file is created only when `creates`.
template <typename Change>
BOOL Update(LPCWSTR fileName, bool creates, Change change) {
  Target t;
  if (!LocateIni(fileName, t)) return FALSE;
  if (!t.info.exists && !creates) return TRUE;  // nothing to delete
  WString path = JoinWinPath(t.win);
  return RewriteFile(path.c_str(), [&](const std::string *current, std::string &replacement) -> DWORD {
    if (!current && !creates) return kRewriteUnchanged;  // removed meanwhile
    IniDocument doc;
    if (current) IniParse(*current, doc);
    if (!change(doc)) return kRewriteUnchanged;
    replacement = IniBytes(doc);
    return ERROR_SUCCESS;
  });
}

DWORD CopyValue(WStringView value, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  DWORD n = DWORD(std::min<size_t>(value.size(), size - 1));
  std::memcpy(buffer, value.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

// A list of strings, each ending in NUL, and a closing NUL. When it does not
// fit, the last string that fits is cut, the buffer ends in two NULs and the
// result is size - 2.
DWORD CopyList(const std::vector<WString> &items, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  DWORD pos = 0;
  for (const WString &item : items) {
    if (pos + item.size() + 1 <= size - 1) {
      std::memcpy(buffer + pos, item.data(), item.size() * sizeof(char16_t));
      pos += DWORD(item.size());
      buffer[pos++] = 0;
      continue;
    }
    DWORD fit = size - 2 > pos ? size - 2 - pos : 0;
    std::memcpy(buffer + pos, item.data(), fit * sizeof(char16_t));
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
  }
  buffer[pos] = 0;
  if (pos == 0) buffer[1] = 0;
  return pos;
}

// The value of a key in the first section of that name.
bool FindValue(const IniDocument &doc, LPCWSTR section, LPCWSTR key, WStringView &value) {
  IniSpan span;
  if (!IniFindSection(doc, section, span)) return false;
  const WStringView wanted = IniTrim(key);
  WStringView k;
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (IniKeyValue(doc.Text(i), k, value) && EqualNoCase(k, wanted)) return true;
  return false;
}

WStringView Unquote(WStringView v) {
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

std::vector<WString> SectionNames(const IniDocument &doc) {
  std::vector<WString> names;
  for (const auto &[name, span] : IniSections(doc)) {
    bool seen = false;
    for (const WString &n : names) seen = seen || EqualNoCase(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

std::vector<WString> KeyNames(const IniDocument &doc, LPCWSTR section) {
  std::vector<WString> keys;
  IniSpan span;
  if (!IniFindSection(doc, section, span)) return keys;
  WStringView k, v;
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (IniKeyValue(doc.Text(i), k, v)) keys.emplace_back(k);
  return keys;
}

// Removes every section of that name; true when one was there.
bool DeleteSection(IniDocument &doc, WStringView section) {
  bool any = false;
  IniSpan span;
  while (IniFindSection(doc, section, span)) {
    doc.lines.erase(doc.lines.begin() + long(span.header), doc.lines.begin() + long(span.end));
    any = true;
  }
  return any;
}

// Where a new line of a section goes: after its last line that is not blank.
size_t SectionTail(const IniDocument &doc, const IniSpan &span) {
  size_t at = span.end;
  while (at > span.header + 1 && IniTrim(doc.Text(at - 1)).empty()) --at;
  return at;
}

bool HasLineBreak(LPCWSTR text) { return text && WStringView(text).find_first_of(u"\r\n") != WStringView::npos; }

// Names and values that a read would give back as written. Anything else
// is refused rather than written as something else: a line break would add
// lines of its own, ']' would end a header early, '=' would end a key early,
// and a key that begins with ';' or '[' would be read as a comment or a
// header.
bool SectionReadsBack(LPCWSTR section) {
  return section && !HasLineBreak(section) && WStringView(section).find(u']') == WStringView::npos;
}
bool KeyReadsBack(LPCWSTR key) {
  if (!key) return true;
  const WStringView trimmed = IniTrim(key);
  return !HasLineBreak(key) && trimmed.find(u'=') == WStringView::npos &&
         (trimmed.empty() || (trimmed[0] != u';' && trimmed[0] != u'['));
}

WString HeaderLine(LPCWSTR section) { return WString(1, u'[').append(section).append(1, u']'); }

// Sets a key (trimmed) of the first section of that name, adding the
// section or the key where missing; true (there is always a change).
bool SetKey(IniDocument &doc, LPCWSTR section, const WString &wantedKey, LPCWSTR value) {
  WString line = wantedKey + u"=" + WString(value);
  IniSpan span;
  if (!IniFindSection(doc, section, span)) {
    IniInsertLine(doc, doc.lines.size(), HeaderLine(section));
    IniInsertLine(doc, doc.lines.size(), line);
    return true;
  }
  WStringView k, v;
  for (size_t i = span.header + 1; i < span.end; ++i) {
    if (IniKeyValue(doc.Text(i), k, v) && EqualNoCase(k, wantedKey)) {
      doc.SetText(i, WString(k) + u"=" + WString(value));  // the key keeps its spelling
      return true;
    }
  }
  IniInsertLine(doc, SectionTail(doc, span), line);
  return true;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                          DWORD size, LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::shared_ptr<const IniDocument> kept;
  if (!IniLoadKept(fileName, kept)) {
    buffer[0] = 0;
    return 0;
  }
  const IniDocument &doc = *kept;
  DWORD error = GetLastError();
  DWORD n;
  if (!section) {
    n = CopyList(SectionNames(doc), buffer, size);
  } else if (!key) {
    n = CopyList(KeyNames(doc, section), buffer, size);
  } else {
    WStringView value;
    if (FindValue(doc, section, key, value)) {
      n = CopyValue(Unquote(value), buffer, size);
    } else {
      // The default loses its trailing blanks, as on Windows.
      WString def = defaultValue ? WString(defaultValue) : WString();
      while (!def.empty() && (def.back() == u' ' || def.back() == u'\t')) def.pop_back();
      n = CopyValue(def, buffer, size);
    }
  }
  SetLastError(error);
  return n;
}

namespace plat {

UINT ProfileTextInt(LPCWSTR text) {
  const char16_t *p = text ? text : u"";
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  uint32_t base = 10, v = 0;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    base = 16;
    p += 2;
  }
  for (;; ++p) {
    uint32_t d;
    if (*p >= u'0' && *p <= u'9') d = uint32_t(*p - u'0');
    else if (base == 16 && *p >= u'a' && *p <= u'f') d = uint32_t(*p - u'a' + 10);
    else if (base == 16 && *p >= u'A' && *p <= u'F') d = uint32_t(*p - u'A' + 10);
    else break;
    v = v * base + d;
  }
  return negative ? UINT(0u - v) : UINT(v);
}

}  // namespace plat

extern "C" UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  WCHAR text[kProfileIntChars];
  if (!section || !key || GetPrivateProfileStringW(section, key, u"", text, kProfileIntChars, fileName) == 0)
    return UINT(defaultValue);
  return ProfileTextInt(text);
}

extern "C" BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section && !key && !value) return TRUE;  // flush: no write waits
  if (!SectionReadsBack(section) || !KeyReadsBack(key) || (key && HasLineBreak(value)))
    return Fail(ERROR_INVALID_PARAMETER);
  if (!key) return Update(fileName, false, [&](IniDocument &doc) { return DeleteSection(doc, section); });
  const WString wantedKey(IniTrim(key));
  if (!value) {
    return Update(fileName, false, [&](IniDocument &doc) {
      IniSpan span;
      if (!IniFindSection(doc, section, span)) return false;
      bool any = false;
      WStringView k, v;
      for (size_t i = span.header + 1; i < span.end;) {
        if (IniKeyValue(doc.Text(i), k, v) && EqualNoCase(k, wantedKey)) {
          doc.lines.erase(doc.lines.begin() + long(i));
          --span.end;
          any = true;
        } else {
          ++i;
        }
      }
      return any;
    });
  }
  return Update(fileName, true, [&](IniDocument &doc) { return SetKey(doc, section, wantedKey, value); });
}

extern "C" DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::shared_ptr<const IniDocument> doc;
  IniSpan span;
  std::vector<WString> lines;
  if (section && IniLoadKept(fileName, doc) && IniFindSection(*doc, section, span)) {
    WStringView k, v;
    for (size_t i = span.header + 1; i < span.end; ++i) {
      const WStringView text = doc->Text(i);
      if (IniKeyValue(text, k, v)) lines.push_back(WString(k) + u"=" + WString(v));
      else if (!IniIsComment(text) && !IniTrim(text).empty()) lines.emplace_back(IniTrim(text));
    }
  }
  return CopyList(lines, buffer, size);
}

extern "C" BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName) {
  if (!SectionReadsBack(section)) return Fail(ERROR_INVALID_PARAMETER);
  if (!lines) return Update(fileName, false, [&](IniDocument &doc) { return DeleteSection(doc, section); });
  std::vector<WString> body;
  for (LPCWSTR p = lines; *p; p += std::char_traits<char16_t>::length(p) + 1) {
    if (HasLineBreak(p)) return Fail(ERROR_INVALID_PARAMETER);
    body.push_back(p);
  }
  return Update(fileName, true, [&](IniDocument &doc) {
    IniSpan span;
    size_t at;
    if (IniFindSection(doc, section, span)) {
      size_t tail = SectionTail(doc, span);
      doc.lines.erase(doc.lines.begin() + long(span.header + 1), doc.lines.begin() + long(tail));
      at = span.header + 1;
    } else {
      IniInsertLine(doc, doc.lines.size(), HeaderLine(section));
      at = doc.lines.size();
    }
    for (WString &line : body) IniInsertLine(doc, at++, line);
    return true;
  });
}

namespace plat {

BOOL WritePrivateProfileKeys(LPCWSTR section, const LPCWSTR *keys, const LPCWSTR *values, DWORD count,
                             LPCWSTR fileName) {
  if (!SectionReadsBack(section) || (count && (!keys || !values))) return Fail(ERROR_INVALID_PARAMETER);
  // A key the single call would refuse is left out; the others are written.
  std::vector<DWORD> taken;
  for (DWORD i = 0; i < count; ++i)
    if (keys[i] && values[i] && KeyReadsBack(keys[i]) && !HasLineBreak(values[i])) taken.push_back(i);
  BOOL written = TRUE;
  if (!taken.empty()) {
    written = Update(fileName, true, [&](IniDocument &doc) {
      for (DWORD i : taken) SetKey(doc, section, WString(IniTrim(keys[i])), values[i]);
      return true;
    });
  }
  if (taken.size() != count) return Fail(ERROR_INVALID_PARAMETER);
  return written;
}

}  // namespace plat

extern "C" DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}
