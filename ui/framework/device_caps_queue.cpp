// Capabilities answered from the queue, its printer data and the model's
// constants, without a context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "data/model_constants.h"
#include "data/settings_sizes.h"
#include "data/template_context.h"
#include "data/ui_tables.h"
#include "model/caps.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "settings/devmode_outside.h"
#include "settings/spooler_query.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/device_caps_internal.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_environment.h"

namespace {

constexpr WORD kItemMachineTypeColor = 234;
constexpr WORD kItemNupKind = 91;
constexpr WORD kItemLock000 = 10418, kItemLock001 = 10426;
// These masks test the byte from LockBits. The N-up and duplex bits are looked up under item 10418
// and the colour bit under 10426, so a mask has meaning only with its own item.
constexpr BYTE kLockNup = 0x8, kLockNupOpen = 0x10, kLockDuplex = 0x20, kLockColour = 0x1;

const ModelConstants &Constants() { return *CfgGetTemplateContext()->modelConstants; }

// A lock record that can't be read counts as no lock, so the capability is then reported as
// unrestricted.
BYTE LockBits(HANDLE printer, WORD item) {
  BYTE bits = 0;
  if (!LockReadInfoBits(printer, &bits, item)) bits = 0;
  return bits;
}

// The byte offset of a devmode item of the model.
long ItemOffset(WORD itemId) {
  const ItemTable *table = CfgGetTemplateContext()->itemTable;
  for (int i = 0; i < table->count; ++i)
    if (ItemId(table->rows[i]) == itemId) return long(table->rows[i].offset);
  // ByteOf turns this into a zero byte, so an item the model lacks reads as 0 instead of indexing
  // before the buffer.
  return -1;
}

// The queue's devmode, at most the driver's size, read within its own
// sizes; empty when the queue has none.
std::vector<BYTE> QueueDevmode(HANDLE printer) {
  std::vector<BYTE> copy;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return copy;
  if (const DWORD extent = DmOutsideExtent(info->pDevMode, 0)) {
    // A longer devmode is cut and a shorter one padded: with a driver size of 1000, an extent of
    // 1200 copies 1000 bytes, while an extent of 600 copies 600 and leaves 400 zeros.
    const DWORD n = std::min<DWORD>(extent, DmTotalSize());
    copy.assign(DmTotalSize(), 0);
    std::memcpy(copy.data(), info->pDevMode, n);
    copy.resize(std::max<DWORD>(n, DmTotalSize()));
    // Bytes the queue's devmode does not hold read as zero.
    std::fill(copy.begin() + n, copy.end(), 0);
  }
  // pDevMode belongs to the printer info, so the block may go only after the bytes have been
  // copied.
  GlobalFree(info);
  return copy;
}

BYTE ByteOf(const std::vector<BYTE> &dm, WORD itemId) {
  const long at = ItemOffset(itemId);
  return at >= 0 && size_t(at) < dm.size() ? dm[size_t(at)] : 0;
}

DWORD Duplex(HANDLE printer) {
  WCHAR name[] = u"Duplex";
  DWORD type = 0, needed = 0, value = 0;
  // Without the "Duplex" value the answer is DC_NO_ANSWER, and the lock is not consulted. A stored
  // 0 does go on to the lock, which can still turn the answer into 1.
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) != ERROR_SUCCESS)
    return DC_NO_ANSWER;
  if (value != 0) return 1;
  return (LockBits(printer, kItemLock000) & kLockDuplex) ? 1 : 0;
}

DWORD Colour(HANDLE printer) {
  const std::vector<BYTE> dm = QueueDevmode(printer);
  if (dm.empty()) return DC_NO_ANSWER;
  const BYTE lock = LockBits(printer, kItemLock001);
  SHORT color = 0;
  // The buffer is a plain byte vector, so the field is copied out instead of being read through a
  // DEVMODEW pointer.
  std::memcpy(&color, dm.data() + offsetof(DEVMODEW, dmColor), sizeof color);
  if (!(ByteOf(dm, kItemMachineTypeColor) & 0x1)) return 0;
  // A machine with the colour bit answers 0 only when the lock is set and the queue's devmode is
  // monochrome (dmColor 1). The lock alone with dmColor 2 still answers 1.
  return ((lock & kLockColour) && color == 1) ? 0 : 1;
}

// Under the N-up lock only the layouts of the queue's kind are offered: the
// answer is the number of page counts written, in the count call as well.
DWORD Nup(HANDLE printer, void *output) {
  const BYTE lock = LockBits(printer, kItemLock000);
  auto *out = static_cast<DWORD *>(output);
  int rows = 0;
  const NupRow *table = TrayPairTableGet(&rows);
  // The open bit cancels the restriction: lock bits 0x8 filter the table, while 0x18 or 0x0 offer
  // all its rows.
  if (!((lock & kLockNup) && !(lock & kLockNupOpen))) {
    if (out)
      for (int i = 0; i < rows; ++i) out[i] = table[i].pagesPerSheet;
    return DWORD(rows);
  }
  const std::vector<BYTE> dm = QueueDevmode(printer);
  if (dm.empty()) return 0;
  const BYTE kind = ByteOf(dm, kItemNupKind);
  DWORD written = 0;
  for (int i = 0; i < rows; ++i) {
    // Layout kind 0 fits any queue. With a queue kind of 2, rows of kinds 0, 1, 2 yield two
    // entries, packed without a gap because written advances only for accepted rows.
    if (table[i].layoutKind != 0 && table[i].layoutKind != kind) continue;
    if (out) out[written] = table[i].pagesPerSheet;
    ++written;
  }
  return written;
}

DWORD PagesPerMinute(HANDLE printer) {
  const ModelConstants &model = Constants();
  WString section;
  if (auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2))) {
    // The INI section is the queue's driver name, copied before the block is freed. The model's
    // fallback name serves when the query fails or gives no name.
    if (info->pDriverName) section = info->pDriverName;
    GlobalFree(info);
  }
  if (section.empty() && model.slot[kMcDriverNameFallback].text) section = model.slot[kMcDriverNameFallback].text;
  const char16_t *ini = model.slot[kMcDefaultsIni].text;
  if (!ini || !ini[0]) return 0;
  // A colon as second character marks a full path such as "C:\x.ini". Other names are taken
  // relative to the driver directory.
  WString path = ini[1] == u':' ? WString(ini) : WString(plat::kDriverDirectory) + u"\\" + ini;
  return DWORD(GetPrivateProfileIntW(section.c_str(), u"PPM", 0, path.c_str()));
}

DWORD Personality(void *output) {
  if (output) {
    // The answer is one string in a slot of 32 wide characters, which is 64 bytes. The copy of 5
    // characters includes the terminator, and the caller's buffer must hold the whole slot.
    std::memset(output, 0, 64);
    std::memcpy(output, u"VORN", 5 * sizeof(char16_t));
  }
  return 1;
}

DWORD Extent(WORD index) {
  WORD length = 0, width = 0;
  // The template context stands in for a printer's context, so the extents come from the model and
  // not from the queue's settings.
  auto *templ = reinterpret_cast<DriverContext *>(const_cast<TemplateContext *>(CfgGetTemplateContext()));
  return CapsGetExtent16(templ, &length, &width, index);
}

}  // namespace

// On false, *answer is left untouched and the caller must find the answer elsewhere. Only indexes
// 25 and 33 write to output; the others ignore it.
bool CapsQueueAnswer(HANDLE printer, WORD index, void *output, DWORD *answer) {
  const ModelConstants &model = Constants();
  switch (index) {
    case 4:
    case 5: *answer = Extent(index); return true;
    case 7: *answer = Duplex(printer); return true;
    case 8: *answer = DmPublicSize(); return true;
    case 9: *answer = DWORD(DmTotalSize() - DmPublicSize()); return true;
    case 10: *answer = DWORD(model.slot[kMcSpecVersion].value); return true;
    case 11: *answer = DWORD(model.slot[kMcDriverVersion].value); return true;
    case 14: *answer = 0; return true;
    case 17: *answer = DWORD(model.slot[kMcLandscapeAngle].value); return true;
    case 18: *answer = DWORD(model.slot[kMcMaxCopies].value); return true;
    case 23:
    case 24:
    case 28: *answer = DC_NO_ANSWER; return true;
    case 25: *answer = Personality(output); return true;
    case 26:
    case 31: *answer = PagesPerMinute(printer); return true;
    // Unit 1 is pages per minute, which is why indexes 26 and 31 can share one figure.
    case 27: *answer = 1; return true;
    case 32: *answer = Colour(printer); return true;
    case 33: *answer = Nup(printer, output); return true;
    default: return false;
  }
}
