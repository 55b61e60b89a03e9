// The capability record that a devmode handed out announces.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/settings_sizes.h"
#include "model/caps.h"
#include "model/model_image_cache.h"
#include "plat/change_stamps.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "settings/item_store_internal.h"
#include "settings/option_values.h"
#include "ui/framework/common_block.h"
#include "ui/framework/ui_environment.h"

namespace {

constexpr WORD kItemSortType = 119;

// A value's place in the record: byte and bit.
struct CapBit {
  LONG value;
  // Index into the 32-byte record itself, not into the devmode; bit 0 is the lowest bit of that
  // byte.
  BYTE byte;
  BYTE bit;
};

// Read as value, byte, bit: with the values 1 and 4 enabled, bits 0 and 1 are set and caps[2]
// becomes 3.
constexpr CapBit kSortBits[] = {{1, 2, 0}, {4, 2, 1}, {6, 2, 2}};
constexpr CapBit kPunchBits[] = {{1, 4, 0}, {2, 4, 1}, {3, 4, 2}};
// The list runs over from byte 5 into byte 6: value 67 is bit 7 of byte 5, value 66 is bit 0 of
// byte 6.
constexpr CapBit kStapleBits[] = {{34, 5, 0}, {33, 5, 1}, {18, 5, 2}, {17, 5, 3}, {2, 5, 4}, {1, 5, 5},
                                  {65, 5, 6}, {67, 5, 7}, {66, 6, 0}, {50, 6, 1}, {49, 6, 2}};
// Bits 5 and 6 of byte 8 have no row on purpose: MarkTrays sets them by the tray's character code.
constexpr CapBit kTrayBits[] = {{0, 7, 0},  {2, 7, 1},  {13, 7, 2}, {4, 7, 3},  {15, 7, 4}, {16, 7, 5},
                                {17, 7, 6}, {18, 7, 7}, {19, 8, 0}, {20, 8, 1}, {21, 8, 2}, {22, 8, 3},
                                {23, 8, 4}, {14, 8, 7}};
// Bit 7 of byte 14 and bit 0 of byte 15 have no row, so they stay clear whatever sizes are
// enabled.
constexpr CapBit kOutPaperBits[] = {{8, 13, 0},  {9, 13, 1},  {11, 13, 2},  {70, 13, 3},  {12, 13, 4},
                                    {13, 13, 5}, {88, 13, 6}, {1, 13, 7},   {5, 14, 0},   {43, 14, 1},
                                    {6, 14, 2},  {3, 14, 3},  {267, 14, 4}, {268, 14, 5}, {66, 14, 6},
                                    {269, 15, 1}};

// Bits are ORed in, so a repeated value does no harm. False means that the value has no row;
// MarkTrays then tries the character codes, while MarkEnabled just passes over it.
template <size_t N>
bool Mark(BYTE *caps, const CapBit (&bits)[N], LONG value) {
  for (const CapBit &b : bits) {
    if (b.value != value) continue;
    caps[b.byte] |= BYTE(1u << b.bit);
    return true;
  }
  return false;
}

// The values of the item enabled now.
std::vector<LONG> Enabled(DriverContext *context, WORD itemId) {
  std::vector<LONG> values(256);
  DWORD count = 0;
  // An answer other than OPT_LIST_DONE counts as an empty list. The count is capped to the buffer
  // before the resize, which can therefore only shrink the vector and never adds zeros that would
  // look like values.
  if (OptValueListAll(context, itemId, DWORD(values.size()), values.data(), &count) != OPT_LIST_DONE) count = 0;
  values.resize(count < values.size() ? count : values.size());
  return values;
}

template <size_t N>
void MarkEnabled(DriverContext *context, BYTE *caps, WORD itemId, const CapBit (&bits)[N]) {
  for (LONG v : Enabled(context, itemId)) Mark(caps, bits, v);
}

void MarkTrays(DriverContext *context, BYTE *caps) {
  // Set before the list is asked for, so the bit of tray value 2 stands even when the early
  // returns below are taken.
  caps[7] |= 0x2;
  const LONG count = CommonBlockListOutputTrays(context, nullptr);
  if (count <= 0) return;
  std::vector<WORD> trays(static_cast<size_t>(count));
  // The first call only counts and the second fills; if the two counts differ, the list is dropped
  // rather than read half filled.
  if (CommonBlockListOutputTrays(context, trays.data()) != count) return;
  for (WORD tray : trays) {
    // The table goes first: a tray with a row is never tested for its character code.
    if (Mark(caps, kTrayBits, tray)) continue;
    if (ItemCharCodeIs(tray, u' ')) {
      caps[8] |= 0x20;
    } else if (ItemCharCodeIs(tray, u'A')) {
      caps[8] |= 0x40;
    }
  }
}

void MarkResolutions(DriverContext *context, BYTE *caps) {
  const LONG count = CapsListResolutions(context, nullptr, CAPS_RES_PAIRS);
  if (count <= 0) return;
  // Each resolution takes two DWORDs, x then y, hence twice the count.
  std::vector<DWORD> pairs(static_cast<size_t>(count) * 2);
  if (CapsListResolutions(context, pairs.data(), CAPS_RES_PAIRS) != count) return;
  for (LONG i = 0; i < count; ++i) {
    const DWORD x = pairs[size_t(i) * 2], y = pairs[size_t(i) * 2 + 1];
    // Only square resolutions are announced: 600 by 600 sets bit 1, while 1200 by 600 is passed
    // over.
    if (x != y) continue;
    if (x == 400) caps[10] |= 0x1;
    if (x == 600) caps[10] |= 0x2;
    if (x == 1200) caps[10] |= 0x4;
  }
}

// The caller must pass a zeroed record, because the marking helpers only add bits. Bytes 0, 9 and
// 18 onwards are not written here and so keep the caller's zeros.
void BuildRecord(DriverContext *context, BYTE *caps) {
  caps[1] = CapsHasDuplexUnit(context) ? 7 : 0;
  MarkEnabled(context, caps, kItemSortType, kSortBits);
  caps[3] = 3;
  MarkEnabled(context, caps, dmi::PunchType, kPunchBits);
  MarkEnabled(context, caps, dmi::StapleType, kStapleBits);
  MarkTrays(context, caps);
  MarkResolutions(context, caps);
  caps[11] = 1;
  caps[12] = 63;
  MarkEnabled(context, caps, dmi::OutPaperSize, kOutPaperBits);
  caps[16] = 0;
  caps[17] = 1;
}

// The record last built, kept per process with the state it was built
// from: a context in the same state (the printer and access, the model
// image, the settings, the work area, the setting hooks and the constants)
// gets the same record while nothing the building read has changed.
struct KeptRecord {
  std::string printerKey;
  const ModelImage *image = nullptr;
  // Compared beside the pointer, since an address alone could later belong to a different image.
  uint64_t imageGeneration = 0;
  std::vector<BYTE> settings;
  ContextPlainState plain;
  BYTE caps[QCOM_RECORD_SIZE] = {};
  // Owned by the record and freed with it. Records are shared, so a thread still checking a
  // replaced one keeps its stamps alive until it lets go.
  plat::ChangeStamps *stamps = nullptr;
  ~KeptRecord() { plat::ChangeStampsFree(stamps); }
};
// Guards the gKept pointer alone. Comparing and building run outside the lock, so two threads may
// build at once, and the one that stores last is kept.
std::mutex gKeptLock;
std::shared_ptr<KeptRecord> gKept;
std::atomic<DWORD> gKeptAnswers{0};

void CaptureStart(DriverContext *context, KeptRecord &k) {
  k.printerKey = plat::PrinterHandleKey(context->printer);
  k.image = context->image;
  k.imageGeneration = MdImageListGeneration();
  k.settings.assign(context->settings, context->settings + ContextSettingsBytes(context));
  ContextPlainStateOf(context, k.plain);
}

// Whether the context is in the kept state, compared where it stands.
bool InStart(DriverContext *context, const KeptRecord &k) {
  // The sizes are compared before the bytes, because memcmp reads the kept length from the
  // context's buffer and would run past a shorter one.
  return k.image == context->image && k.imageGeneration == MdImageListGeneration() &&
         k.settings.size() == ContextSettingsBytes(context) &&
         std::memcmp(k.settings.data(), context->settings, k.settings.size()) == 0 &&
         ContextPlainStateMatches(context, k.plain) && k.printerKey == plat::PrinterHandleKey(context->printer);
}

// The record of the context as it stands, from the kept one or built.
void RecordOf(DriverContext *context, BYTE *caps) {
  // Without a work area the record is built each time, and the kept one is neither consulted nor
  // replaced.
  if (!context->work) return BuildRecord(context, caps);
  std::shared_ptr<KeptRecord> kept;
  {
    std::lock_guard<std::mutex> hold(gKeptLock);
    kept = gKept;
  }
  // Both tests are needed: InStart compares the context's own state, the stamps cover what the
  // building read elsewhere.
  if (kept && InStart(context, *kept) && plat::ChangeStampsReuse(kept->stamps)) {
    // Read without the lock: the bytes of a record are filled in before it is published in gKept
    // and not changed afterwards.
    std::memcpy(caps, kept->caps, QCOM_RECORD_SIZE);
    gKeptAnswers.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  auto start = std::make_shared<KeptRecord>();
  // Captured before the building, so that the InStart check below can tell whether the building
  // altered the context.
  CaptureStart(context, *start);
  start->stamps = plat::ChangeStampsStart();
  BuildRecord(context, caps);
  // The stamps span BuildRecord alone, so that what is recorded between start and stop belongs to
  // the building.
  plat::ChangeStampsStop(start->stamps);
  // Building one that wrote, or that left the context otherwise than it
  // found it, stands for no other.
  if (!start->stamps || !plat::ChangeStampsUnchanged(start->stamps) || !InStart(context, *start)) return;
  std::memcpy(start->caps, caps, QCOM_RECORD_SIZE);
  std::lock_guard<std::mutex> hold(gKeptLock);
  gKept = std::move(start);
}

}  // namespace

DWORD CommonBlockRecordsKept() { return gKeptAnswers.load(std::memory_order_relaxed); }

// A thread that has already taken its own reference may still answer from the forgotten record.
// The answer count is not reset.
void CommonBlockRecordForget() {
  std::lock_guard<std::mutex> hold(gKeptLock);
  gKept.reset();
}

int DmExportCommonBlock(DriverContext *context) {
  if (!context || !context->settings) return 0;
  BYTE caps[QCOM_RECORD_SIZE] = {};
  RecordOf(context, caps);
  auto *header = reinterpret_cast<DmPrivateHeader *>(context->settings + kDmPublicSize);
  // Written after RecordOf, which compares or copies the same settings buffer that this changes.
  std::memcpy(header->qcomCaps, caps, sizeof caps);
  std::memset(header->qcomMember, 0, sizeof header->qcomMember);
  return 1;
}
