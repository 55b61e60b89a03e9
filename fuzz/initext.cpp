// The settings library's INI engine over any file text: the section and key
// look-ups a settings file meets, the section span, and a section written
// into the file, which must then read back as written.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_machine.h"
#include "plat/charset.h"
#include "storage/ini_text.h"

namespace {

constexpr char16_t kFile[] = u"C:\\fuzz\\ENGINE.INI";
const char16_t *const kSections[] = {u"Settings", u"Models", u"a", u"Disable", u"Condition", u"", u"x y"};
const char *const kSectionsAnsi[] = {"Settings", "Models", "a", "Disable", "Condition", "", "x y"};
const char16_t *const kKeys[] = {u"k", u"Name", u"Count", u"KESSO 6340 VORN", u"x", u" k ", u"=", u""};

// Every key of the table through the cursor, in an order the input picks.
void ReadBody(const char *body, uint8_t order) {
  uint32_t offset = 0;
  char16_t value[64];
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const char16_t *key = kKeys[(i + order) % std::size(kKeys)];
    IniTextGetString(key, u"default", value, uint16_t(std::size(value)), body, &offset);
    IniTextGetString(key, nullptr, value, 1, body, &offset);
    IniTextGetInt(key, -7, body, &offset);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t choice = vornfuzz::TakeByte(data, size);
  if (!vornfuzz::PutFile(kFile, data, size)) return 0;
  char *text = IniTextLoadFile(kFile, FALSE);
  if (!text) return 0;
  uint32_t length = uint32_t(std::strlen(text));
  for (uint32_t passed = 0, step = 1; step != 0;) {
    TextNextLine(text + passed, &step);
    passed += step;
    if (passed > length) std::abort();  // stepped past the end of the text
  }
  const size_t which = choice % std::size(kSections);
  for (size_t s = 0; s < std::size(kSections); ++s) {
    const char *body = IniTextFindSection(kSections[s], text);
    if (body) ReadBody(body, choice);
    uint32_t span = 0;
    const char *start = IniTextFindSectionSpan(kSectionsAnsi[s], text, length, &span);
    if (start && (start < text || uint64_t(start - text) + span > length)) std::abort();
  }
  IniTextFree(text);

  // A section written anew must be found with the value written.
  IniSectionBuffer buffer;
  uint32_t offset = 0;
  const char16_t *section = kSections[which];
  if (IniTextAppendSection(&offset, section, &buffer) && IniTextAppendKey(&offset, u"Written", u"v1", &buffer) &&
      IniTextWriteFile(nullptr, kFile, section, buffer.data, offset) && section[0] != 0) {
    char *after = IniTextLoadFile(kFile, FALSE);
    const char *body = after ? IniTextFindSection(section, after) : nullptr;
    char16_t value[8] = {};
    uint32_t cursor = 0;
    if (!body || IniTextGetString(u"Written", u"", value, 8, body, &cursor) != 2 || value[0] != u'v') std::abort();
    IniTextFree(after);
  }
  IniSectionBufferFree(&buffer);
  return 0;
}
