#include "plat/resources.h"

#include <cstring>

#include "resources_internal.h"

namespace plat {
namespace {

std::string_view NextLine(std::string_view &text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    switch (s[++i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '\\': out.push_back('\\'); break;
      default: out.push_back('\\'); out.push_back(s[i]); break;  // not an escape: kept as written
    }
  }
  return out;
}

}  // namespace

bool StringTableRecognised(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);  // an editor's byte-order mark
  std::string_view first = NextLine(head);
  return first == kStringTableHeader;
}

void StringTableParse(std::string_view text, StringTable &out) {
  NextLine(text);  // the header
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string_view::npos || tab > 5) continue;
    UINT id = 0;
    bool digits = true;
    for (char c : line.substr(0, tab)) {
      if (c < '0' || c > '9') digits = false;
      id = id * 10 + UINT(c - '0');
    }
    if (!digits || id > 0xFFFF) continue;
    out.strings[id] = Utf8ToWide(Unescape(line.substr(tab + 1)));
  }
}

}  // namespace plat

extern "C" int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity) {
  if (!buffer || capacity < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const plat::StringTable *table = plat::ModuleStrings(module);
  const WString *text = nullptr;
  if (table)
    if (auto it = table->strings.find(id); it != table->strings.end()) text = &it->second;
  if (capacity == 0) {
    LPCWSTR p = text ? text->c_str() : nullptr;
    std::memcpy(buffer, &p, sizeof p);  // the caller passed the address of a pointer
    if (!text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return text ? int(text->size()) : 0;
  }
  if (!text) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  int n = int(text->size()) < capacity - 1 ? int(text->size()) : capacity - 1;
  std::memcpy(buffer, text->data(), size_t(n) * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}
