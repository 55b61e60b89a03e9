// The profile INI functions over any file, ANSI or UTF-16 (the first input
// byte chooses; UTF-16 files begin with the byte-order mark): the lists of
// sections and keys, values, numbers and whole sections, then a write of a
// new section and of a key at the end of the last section, after which the
// written values must read back and the last key must keep its value.
// VORN_FUZZ_ACP chooses the machine's ANSI code page for a whole run
// (1252 unless set), so that double-byte ANSI files are read as such.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

namespace {

constexpr char16_t kFile[] = u"C:\\fuzz\\PROFILE.INI";

// The names of a double-NUL list.
std::vector<std::u16string> Names(const char16_t *list, DWORD length) {
  std::vector<std::u16string> out;
  for (DWORD i = 0; i < length && list[i];) {
    std::u16string name(list + i);
    i += DWORD(name.size()) + 1;
    out.push_back(name);
  }
  return out;
}

std::u16string Read(const char16_t *section, const char16_t *key) {
  char16_t value[512];
  DWORD n = GetPrivateProfileStringW(section, key, u"<none>", value, 512, kFile);
  return std::u16string(value, n);
}

// A value read back must be what was written, unless the name cannot be
// written as it stands (the name itself holds a line break, a '=' or a ']').
bool Writable(const std::u16string &name) {
  return name.find_first_of(u"\r\n=[];") == std::u16string::npos && !name.empty() && name.front() != u' ' &&
         name.back() != u' ' && name.front() != u'\t' && name.back() != u'\t';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  vornfuzz::CodePageFromEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t choice = vornfuzz::TakeByte(data, size);
  std::string bytes;
  if (choice & 1) bytes = std::string("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char *>(data), size);
  if (!vornfuzz::PutFile(kFile, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())) return 0;

  static char16_t list[8192];
  DWORD n = GetPrivateProfileSectionNamesW(list, DWORD(std::size(list)), kFile);
  std::vector<std::u16string> sections = Names(list, n);
  GetPrivateProfileSectionNamesW(list, 3, kFile);
  std::u16string lastSection, lastKey, lastValue;
  for (size_t at = 0; at < sections.size(); at += (at + 1 == sections.size() ? 1 : std::max<size_t>(1, std::min(
                                                      sections.size() - 1 - at, 1 + sections.size() / 6)))) {
    const std::u16string &s = sections[at];
    n = GetPrivateProfileStringW(s.c_str(), nullptr, u"", list, DWORD(std::size(list)), kFile);
    std::vector<std::u16string> keys = Names(list, n);
    GetPrivateProfileSectionW(s.c_str(), list, DWORD(std::size(list)), kFile);
    GetPrivateProfileSectionW(s.c_str(), list, 5, kFile);
    // Every call reads the whole file: a few keys of each section suffice.
    for (size_t i = 0; i < keys.size(); i += 1 + keys.size() / 4) {
      Read(s.c_str(), keys[i].c_str());
      GetPrivateProfileIntW(s.c_str(), keys[i].c_str(), 3, kFile);
    }
    if (!keys.empty()) {
      lastSection = s;
      lastKey = keys.back();
    }
  }
  // A file that names one section or key twice answers with the first.
  bool checkLast = !sections.empty() && lastSection == sections.back() && Writable(lastSection) &&
                   Writable(lastKey);
  if (checkLast) lastValue = Read(lastSection.c_str(), lastKey.c_str());

  const char16_t *section = (choice & 2) && checkLast ? lastSection.c_str() : u"fuzz new";
  // The file may already end in the very key written here: then its value
  // is the one written.
  if (checkLast && plat::EqualNoCase(lastSection, section) && plat::EqualNoCase(lastKey, u"written")) lastValue = u"12";
  if (WritePrivateProfileStringW(section, u"written", u"12", kFile)) {
    if (Read(section, u"written") != u"12") std::abort();
    if (checkLast && Read(lastSection.c_str(), lastKey.c_str()) != lastValue) std::abort();
  }
  if (choice & 4) {
    WritePrivateProfileStringW(section, nullptr, nullptr, kFile);
    WritePrivateProfileSectionW(u"fuzz section", u"a=1\0b=2\0", kFile);
  }
  return 0;
}
