// Printer-level items in settings files: the authentication modes and the
// administrator's lock group beside a plain transfer, and the section
// "VORNPrnSection" that mirrors every device-wide item.
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/bidi_switches.h"
#include "storage/ini_text.h"
#include "storage/item_persistence.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"
#include "plat/profile_ini.h"

#include <set>
#include <string>
#include <vector>

namespace {
constexpr WORD kItemAuthMode = 10354;        // qdmPrnFuncAuthenticationMode
constexpr WORD kItemAuthSecureMode = 10355;  // qdmPrnFuncAuthenticationSecureMode
constexpr WORD kItemAnyLock = 10386;
constexpr WORD kFirstFontItem = 10004, kLastFontItem = 10009;

// Item 10386 says in the file whether any lock is on; the context keeps its
// own value.
struct AnyLockMarker {
  DriverContext *context;
  ULONG_PTR saved;
  explicit AnyLockMarker(DriverContext *c) : context(c), saved(ItemGetValue(c, kItemAnyLock)) {
    ItemSetValue(c, kItemAnyLock, AnyLockActive(c) ? 1 : 0);
  }
  ~AnyLockMarker() { ItemSetValue(context, kItemAnyLock, saved); }
};
}  // namespace

namespace {

// Visits each item that a transfer of these flags walks among the
// printer-level items firstId..lastId, under the section and its key name
// for the call; false when a visit fails.
template <class Visit>
BOOL WalkPrinterItems(DriverContext *context, DWORD flags, WORD firstId, WORD lastId, Visit visit) {
  const bool plainImport = flags == RST_READ;
  const bool plainExport = flags == RST_WRITE;
  WCHAR section[260];
  RstChooseSection(context, flags, section);
  const bool lockGroup = (flags & RST_PRINTER_VARIANT) || plainExport;
  const bool mayWrite = !plainImport || BidiDataWritable(context);

  BOOL result = TRUE;
  for (DWORD id = firstId; id <= lastId; ++id) {
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, WORD(id));
    if (!d) continue;
    const bool auth = id == kItemAuthMode || id == kItemAuthSecureMode;
    if (!auth && !(lockGroup && RstItemIsLockGroup(WORD(id)))) continue;
    if (auth && plainImport && !mayWrite) continue;
    if (!plainImport && !plainExport) continue;  // other kinds only walk
    LPCWSTR key = ItemGetKeyName(context, WORD(id));
    if (!key || !key[0]) continue;
    RstDescriptorSwap swap(d, section, key);
    if (!visit(d, key)) result = FALSE;
  }
  return result;
}

}  // namespace

BOOL RstTransferPrinterItems(LPCWSTR path, DWORD flags, DriverContext *context, WORD firstId, WORD lastId,
                             IniSectionBuffer *buffer, uint32_t *offset) {
  if (!context || !RstPathUsable(path)) return FALSE;
  BOOL stored = TRUE;  // every read so far succeeded
  return WalkPrinterItems(context, flags, firstId, lastId, [&](ItemRuntimeDescriptor *d, LPCWSTR) {
    if (flags == RST_READ) {
      if (!ItemLoadFromIni(context, d, path, nullptr, nullptr)) {
        stored = FALSE;
        return false;
      }
      if (stored) ItemStoreToPrinterData(context->printer, context, d);
      return true;
    }
    if (ItemId(*d) == kItemAnyLock) {
      AnyLockMarker marker(context);
      return ItemStoreToIni(context->printer, context, d, path, buffer, offset) != FALSE;
    }
    return ItemStoreToIni(context->printer, context, d, path, buffer, offset) != FALSE;
  });
}

void RstPrinterItemKeys(DriverContext *context, DWORD flags, WORD firstId, WORD lastId,
                        std::vector<std::u16string> *keys) {
  if (!context || !keys) return;
  WalkPrinterItems(context, flags, firstId, lastId, [&](ItemRuntimeDescriptor *, LPCWSTR key) {
    keys->emplace_back(key);
    return true;
  });
}

namespace {
struct RangeItem {
  ItemRuntimeDescriptor *d;
  LPCWSTR key;
};

std::string AnsiKey(LPCWSTR key) {
  std::string out;
  for (; key && *key; ++key) out += *key < 0x80 ? char(*key) : '?';
  return out;
}

// The key of an INI line ("key=value"), or empty for other lines.
std::string LineKey(const char *line, const char *end) {
  const char *eq = line;
  while (eq < end && *eq != '=' && *eq != '\n') ++eq;
  if (eq >= end || *eq != '=') return std::string();
  return std::string(line, eq);
}

// Reads the range from one load of the file, each key found from where the
// last one was.
BOOL ReadRange(LPCWSTR path, DriverContext *context, LPCWSTR section, const std::vector<RangeItem> &items) {
  RstText text;
  text.data = IniTextLoadFile(path, FALSE);
  const char *body = text.data ? IniTextFindSection(section, text.data) : nullptr;
  if (!body) return items.empty();
  uint32_t offset = 0;
  BOOL result = TRUE;
  for (const RangeItem &item : items) {
    RstDescriptorSwap swap(item.d, section, item.key);
    if (!ItemLoadFromIni(context, item.d, path, body, &offset)) result = FALSE;
  }
  return result;
}

// Writes the range into the section in one piece: the section's other lines
// stay, the range's keys take their new values.
BOOL WriteRange(LPCWSTR path, DriverContext *context, LPCWSTR section, const std::vector<RangeItem> &items) {
  std::set<std::string> ours;
  for (const RangeItem &item : items) ours.insert(AnsiKey(item.key));
  IniSectionBuffer buffer;
  uint32_t offset = 0;
  if (!IniTextAppendSection(&offset, section, &buffer)) return FALSE;
  BOOL result = TRUE;
  {
    RstText text;
    text.data = IniTextLoadFile(path, FALSE);
    const char *line = text.data ? IniTextFindSection(section, text.data) : nullptr;
    while (line && *line && *line != '[') {
      uint32_t length = 0;
      const char *next = TextNextLine(line, &length);
      const std::string key = LineKey(line, next);
      if (!key.empty() && !ours.count(key)) {
        std::u16string wideKey(key.begin(), key.end());
        const char *value = line + key.size() + 1;
        std::u16string wideValue;
        for (const char *c = value; c < next && *c != '\r' && *c != '\n'; ++c) wideValue += char16_t(BYTE(*c));
        if (!IniTextAppendKey(&offset, wideKey.c_str(), wideValue.c_str(), &buffer)) result = FALSE;
      }
      line = next;
    }
  }
  for (const RangeItem &item : items) {
    if (ItemId(*item.d) == kItemAnyLock) {
      AnyLockMarker marker(context);
      RstDescriptorSwap swap(item.d, section, item.key);
      if (!ItemStoreToIni(context->printer, context, item.d, path, &buffer, &offset)) result = FALSE;
    } else {
      RstDescriptorSwap swap(item.d, section, item.key);
      if (!ItemStoreToIni(context->printer, context, item.d, path, &buffer, &offset)) result = FALSE;
    }
  }
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
  if (result) result = IniTextWriteFile(context, path, section, buffer.data, offset);
  IniSectionBufferFree(&buffer);
  return result;
}
}  // namespace

BOOL RstTransferItemRange(LPCWSTR path, DWORD flags, DriverContext *context, LPCWSTR section, WORD firstId,
                          WORD lastId) {
  if (!context || !section || !RstPathUsable(path)) return FALSE;
  std::vector<RangeItem> items;
  for (DWORD id = firstId; id <= lastId; ++id) {
    if ((flags & RST_PRINTER_VARIANT) && id >= 10001 && id <= 10003) continue;
    if (ItemIsSecret(WORD(id))) continue;
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, WORD(id));
    LPCWSTR key = d ? ItemGetKeyName(context, WORD(id)) : nullptr;
    if (!key || !key[0]) continue;
    items.push_back({d, key});
  }
  return (flags & RST_READ) ? ReadRange(path, context, section, items) : WriteRange(path, context, section, items);
}

BOOL RstTransferPrnSection(LPCWSTR path, DWORD flags, DriverContext *context) {
  if (!context || !RstPathUsable(path)) return FALSE;
  const bool reading = flags & RST_READ;
  WCHAR section[260] = u"VORNPrnSection";
  if (reading && (flags & RST_PRINTER_VARIANT)) RstChooseSection(context, flags, section);
  // The font lists are references into this process: the file holds 0 for
  // them, and the context keeps its own whichever way the transfer goes.
  ULONG_PTR fonts[kLastFontItem - kFirstFontItem + 1];
  for (WORD id = kFirstFontItem; id <= kLastFontItem; ++id) {
    fonts[id - kFirstFontItem] = ItemGetValue(context, id);
    if (!reading) ItemSetValue(context, id, 0);
  }
  RstTransferItemRange(path, flags, context, section, 10001, 10434);
  RstTransferItemRange(path, flags, context, section, 1494, 1584);
  for (WORD id = kFirstFontItem; id <= kLastFontItem; ++id) ItemSetValue(context, id, fonts[id - kFirstFontItem]);
  return TRUE;
}

BOOL RstWritePrinterItems(LPCWSTR path, DWORD flags, DriverContext *context) {
  if (!context) return FALSE;
  WCHAR own[260];
  if (flags & RST_PRINTER_VARIANT) {
    if (!JoinSettingsDirPath(own, 260, u"KT00C172.txt", context) || !own[0]) return FALSE;
    path = own;
  }
  // The section is written anew: keys of an older driver do not linger.
  IniWriteString(u"VORNPrnSection", nullptr, nullptr, path);
  return RstTransferPrnSection(path, (flags & ~RST_READ) | RST_WRITE, context);
}

bool RstPathUsable(LPCWSTR path) { return path && path[0] && path[1] == u':'; }

void RstChooseSection(DriverContext *context, DWORD flags, LPWSTR section260) {
  LPCWSTR name;
  if (flags & RST_RESIDENT) {
    name = u"VORNRsdSection";
  } else if ((flags & RST_READ) && (flags & (RST_NO_HEADER_CHECK | RST_PRINTER_VARIANT))) {
    name = SettingsLangSection(context);
  } else {
    name = GetPrinterNameCached(context);
  }
  DWORD i = 0;
  for (; name && name[i] && i + 1 < 260; ++i) section260[i] = name[i];
  section260[i] = 0;
  IniSanitizeSection(section260);
}
