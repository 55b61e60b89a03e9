// The file dialogs' rules on any typed or chosen name: the extension test
// reads no character past the name's end (nor past the first that
// differs), the folder of a path is a whole prefix of it, terminated,
// written only inside the buffer it was handed, and the hook's rules
// (extension added or replaced, folder joined) never write past the 1025
// or 259 characters they are given, and leave a name that does not fit
// as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/model_tables.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/settings_file_names.h"

namespace {

constexpr char16_t kGuard = 0xFDFD;
constexpr uint16_t kPages[] = {4001, 4002, 4003, 4007, 4008, 4009, 4015, 1037, 1001};

const PageRecord *Page(uint16_t id) {
  for (int i = 0; i < kPageTable.count; ++i)
    if (kPageTable.rows[i].PageId == id) return &kPageTable.rows[i];
  return nullptr;
}

// Terminated inside the first `capacity` characters, nothing written
// behind them.
size_t CheckedLength(const std::vector<char16_t> &buffer, size_t capacity) {
  size_t n = 0;
  while (n < capacity && buffer[n]) ++n;
  if (n >= capacity) std::abort();
  for (size_t i = capacity; i < buffer.size(); ++i)
    if (buffer[i] != kGuard) std::abort();
  return n;
}

// The hook's rules within the text buffer (1025) and the path limit (259).
void HookRules(const char16_t *name, size_t length) {
  static const char16_t *const kFolders[] = {u"C:\\Data\\", u"", u"C:\\"};
  for (size_t capacity : {size_t(kFileDialogTextChars), size_t(kFileNamePathLimit)}) {
    std::vector<char16_t> text(capacity + 8, kGuard);
    if (length >= capacity) continue;
    std::copy(name, name + length + 1, text.begin());
    const bool added = FileNameAddExtension(text.data(), DWORD(capacity), u"rst");
    const size_t n = CheckedLength(text, capacity);
    if (!added && (n != length || std::memcmp(text.data(), name, length * sizeof(char16_t)) != 0)) std::abort();
    if (added && n < length) std::abort();
    FileNameReplaceExtension(text.data(), DWORD(capacity), u"qpo");
    CheckedLength(text, capacity);
    FileNameIsPattern(text.data());
    FileNameIsWellFormed(text.data());
    for (const char16_t *folder : kFolders) {
      std::vector<char16_t> joined(capacity + 8, kGuard);
      joined[0] = 0;
      if (FileNameJoin(folder, name, joined.data(), DWORD(capacity))) {
        if (CheckedLength(joined, capacity) < length) std::abort();
      } else if (joined[0] != 0) {
        std::abort();  // a refused join leaves the buffer as it was
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const PageRecord *page = Page(kPages[data[0] % std::size(kPages)]);
  const size_t capacity = 1 + (data[1] | (data[2] & 7) << 8);  // 1 .. 2048
  data += 3;
  size -= 3;
  const size_t length = size / 2;
  // An exact block: a read past the name is caught.
  auto name = std::make_unique<char16_t[]>(length + 1);
  for (size_t i = 0; i < length; ++i) {
    name[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    if (name[i] == 0) name[i] = u'.';
  }
  name[length] = 0;

  // The last four characters, or the whole of a shorter name.
  FileMatchesFilter(page, name.get() + (length > 4 ? length - 4 : 0));

  std::vector<char16_t> out(capacity + 8, kGuard);
  FilePathFolder(name.get(), out.data(), DWORD(capacity));
  size_t n = 0;
  while (n < capacity && out[n]) ++n;
  if (n >= capacity) std::abort();  // not terminated inside the buffer
  for (size_t i = capacity; i < out.size(); ++i)
    if (out[i] != kGuard) std::abort();
  if (n > length || std::memcmp(out.data(), name.get(), n * sizeof(char16_t)) != 0) std::abort();
  // Whole or cut at a backslash (a drive root keeping it); empty only when
  // it does not fit or the name starts with one.
  if (n > 0 && n < length && name[n] != u'\\' && !(n == 3 && name[2] == u'\\')) std::abort();
  HookRules(name.get(), length);
  return 0;
}
