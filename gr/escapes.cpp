/*
 * Answers the printer escapes an application sends with a job. DrvEscape turns away a call without
 * a device or with an escape GrEscapeSupported does not accept, and hands the rest to Answer,
 * which looks in two tables of item escapes before its switch. The handlers read or write the
 * job's settings items, fill the caller's buffer or put raw bytes into the spool. Numbers in the
 * input are copied out with memcpy, since the caller's bytes need not be aligned. A new escape has
 * to be added both to GrEscapeSupported and to Answer, or it comes back as 0.
 */
#include "escapes.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <string.h>

#include "data/item_descriptor.h"
#include "device_enable.h"
#include "device_text.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "record_buffer.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paths.h"
#include "settings/work_area.h"

namespace {

constexpr ULONG kEscQuerySupport = 8;
constexpr ULONG kEscCopyCount = 17;
constexpr ULONG kEscPassThrough = 19;
constexpr ULONG kEscTechnology = 20;
constexpr ULONG kEscDeviceUnits = 42;
constexpr ULONG kEscTelLine = 117;
constexpr ULONG kEscDefaultSource = 119;
constexpr ULONG kEscPrintMethod = 120;
constexpr ULONG kEscIniPath = 121;
constexpr ULONG kEscGraphicsStrings = 122;
constexpr ULONG kEscApiUse = 126;
constexpr ULONG kEscCoreVersion = 140;
constexpr ULONG kEscOutputLibrary = 141;

// Copy count and pass-through answer this for missing or short input, pass-through also when the
// spool write fails; the other handlers refuse with 0.
constexpr ULONG kFailed = 0xFFFFFFFF;
constexpr ULONG kCopiesMost = 999;
constexpr WORD kItemCopies = 12;
constexpr WORD kItemTelLine = 232;
constexpr DWORD kPathChars = 260;
constexpr DWORD kLongestItemText = 512;

constexpr char kTechnology[] = "VORN";
constexpr char kCoreVersion[] = "FENLOX.LIB MASTER 1.27";

// Private escapes that write a text item, and the item.
struct TextEscape {
  ULONG escape;
  WORD item;
};
constexpr TextEscape kTextEscapes[] = {
    {111, 203},  {112, 204},  {113, 1145}, {114, 202},  {115, 206},
    {116, 231},  {118, 1146}, {123, 1141}, {124, 1143}, {125, 1142},
};

// Private escapes that read a 16-bit item value back.
struct ValueEscape {
  ULONG escape;
  WORD item;
};
constexpr ValueEscape kValueEscapes[] = {
    {kEscDefaultSource, 13},   // dmDefaultSource
    {kEscPrintMethod, 209},    // qdmPrnMethod
    {kEscApiUse, 243},         // qdmAPIUseFlag
};

// The page-form rows are shared by every device of the process.
std::mutex g_pageFormLock;

const TextEscape *FindTextEscape(ULONG escape) {
  for (const TextEscape &e : kTextEscapes)
    if (e.escape == escape) return &e;
  return nullptr;
}

const ValueEscape *FindValueEscape(ULONG escape) {
  for (const ValueEscape &e : kValueEscapes)
    if (e.escape == escape) return &e;
  return nullptr;
}

// An output that is given must hold the whole answer.
bool OutputTooSmall(ULONG outputSize, void *output, ULONG needed) { return output && outputSize < needed; }

// The item takes its size in bytes from the input, zero beyond what the
// input holds, and always ends in a terminator.
ULONG WriteTextItem(GrPdev *device, WORD itemId, ULONG inputSize, const BYTE *input) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(device->Context, itemId);
  // A missing item, or one of zero or more than 512 bytes, is skipped, yet the answer stays 1.
  if (d == nullptr) return 1;
  const DWORD size = ItemSize(*d);
  if (size == 0 || size > kLongestItemText) return 1;
  BYTE text[kLongestItemText] = {};
  const DWORD taken = input ? (inputSize < size ? inputSize : size) : 0;
  if (taken) std::memcpy(text, input, taken);
  // With a 16-byte item and 20 bytes of input, 16 are copied and the last becomes zero, so 15
  // survive; shorter input already ends in the zeros the buffer started with.
  text[size - 1] = 0;
  ItemWriteValue(device->Context, d, reinterpret_cast<ULONG_PTR>(text));
  // Several of these items are passwords and keys.
  explicit_bzero(text, sizeof text);
  return 1;
}

// Stops at the first byte that is not a digit or at the end of the input, so "12-34" gives 12 and
// null or empty input gives 0.
ULONG LeadingDecimal(const BYTE *input, ULONG inputSize) {
  ULONG value = 0;
  for (ULONG i = 0; input && i < inputSize && input[i] >= '0' && input[i] <= '9'; ++i)
    value = value * 10 + ULONG(input[i] - '0');
  return value;
}

// Both the device's own count and the copies item are set, so the two agree; a too-small output is
// refused before either changes.
ULONG CopyCount(GrPdev *device, ULONG inputSize, const BYTE *input, ULONG outputSize, void *output) {
  if (input == nullptr || inputSize < sizeof(DWORD)) return kFailed;
  if (OutputTooSmall(outputSize, output, sizeof(DWORD))) return 0;
  DWORD count;
  std::memcpy(&count, input, sizeof count);
  // Clamps to 1..999: 0 becomes 1 and 5000 becomes 999, which also keeps the cast to SHORT below
  // in range.
  if (count > kCopiesMost - 1) count = kCopiesMost;
  if (count < 1) count = 1;
  device->Copies = SHORT(count);
  ItemSetValue(device->Context, kItemCopies, count);
  if (output) std::memcpy(output, &count, sizeof count);
  return 1;
}

ULONG PassThrough(GrPdev *device, ULONG inputSize, const BYTE *input) {
  if (input == nullptr || inputSize < sizeof(WORD)) return kFailed;
  WORD count;
  std::memcpy(&count, input, sizeof count);
  // The subtraction cannot wrap because the size was checked above; 12 input bytes carry at most
  // 10, so a count of 11 fails.
  if (inputSize - sizeof(WORD) < count) return kFailed;
  return GrPassThrough(&device->Records, input + sizeof(WORD), count) ? count : kFailed;
}

// Four floats, 16 bytes in all: print width, print height and the two offsets, which stay 0 unless
// a page is open.
ULONG DeviceUnits(const GrPdev *device, ULONG outputSize, void *output) {
  float units[4] = {float(device->PrintWidth), float(device->PrintHeight), 0.0f, 0.0f};
  if (output == nullptr || outputSize < sizeof units) return 0;
  if (device->Flags & GR_FLAG_PAGE_OPEN) {
    units[2] = float(device->OffsetX);
    units[3] = float(device->OffsetY);
  }
  std::memcpy(output, units, sizeof units);
  return 1;
}

// `bytes` counts the terminator, so "VORN" needs a 5-byte output; a smaller or missing one gets 0
// and no partial text.
ULONG FixedText(const char *text, size_t bytes, ULONG outputSize, void *output) {
  if (output == nullptr || outputSize < bytes) return 0;
  std::memcpy(output, text, bytes);
  return 1;
}

ULONG OutputLibrary(const GrPdev *device, ULONG outputSize, void *output) {
  LPCWSTR name = device->OutputLibName ? device->OutputLibName : u"";
  DWORD units = 0;
  while (units < kPathChars && name[units]) ++units;
  // Room for two bytes per UTF-16 unit and a terminator; the size passed on leaves out the last
  // byte, so `ansi[n]` stays inside the array.
  char ansi[2 * kPathChars + 1];
  const DWORD n = GrUnicodeToDeviceText(ansi, sizeof ansi - 1, name, units * 2, GR_TEXT_SINGLE_LOW);
  ansi[n] = 0;
  return FixedText(ansi, n + 1, outputSize, output);
}

ULONG ItemValue16(GrPdev *device, WORD itemId, ULONG outputSize, void *output) {
  if (output == nullptr) return 1;
  if (outputSize < sizeof(WORD)) return 0;
  const WORD value = WORD(ItemGetValue(device->Context, itemId));
  std::memcpy(output, &value, sizeof value);
  return 1;
}

// Any application may send the path: it is taken only inside the printer's
// settings folder or the caller's own work folder.
ULONG SettingsIniPath(GrPdev *device, ULONG inputSize, const BYTE *input) {
  DriverContext *context = device->Context;
  if (input == nullptr || context == nullptr || context->work == nullptr) return 0;
  WCHAR path[kPathChars] = {};
  // At most 259 characters are taken, so the zeroed array keeps its terminator; an odd last byte
  // is dropped.
  const DWORD chars = inputSize / 2 < kPathChars - 1 ? inputSize / 2 : kPathChars - 1;
  std::memcpy(path, input, chars * 2);
  WCHAR settings[kPathChars] = {}, work[kPathChars] = {};
  const bool inSettings = GetSettingsDirectory(settings, kPathChars, context) && GrPathInsideFolder(path, settings);
  const bool inWork = !inSettings && GetUserWorkDirectory(work, kPathChars) && GrPathInsideFolder(path, work);
  if (!inSettings && !inWork) return 0;
  // Copies the whole zero-padded array, so nothing of a longer earlier path remains behind the new
  // one.
  std::memcpy(context->work->driverIniPath, path, sizeof path);
  return 1;
}

ULONG GraphicsStrings(ULONG inputSize, const BYTE *input) {
  if (input == nullptr) return 1;
  std::lock_guard<std::mutex> hold(g_pageFormLock);
  GrCopyGraphicsStrings(GrPageFormTextTable(), input, inputSize);
  return 1;
}

ULONG Answer(GrPdev *device, ULONG escape, ULONG inputSize, const BYTE *input, ULONG outputSize, void *output) {
  // The tables come first; their numbers have no case in the switch, so kEscDefaultSource,
  // kEscPrintMethod and kEscApiUse are answered only by ItemValue16.
  if (const TextEscape *t = FindTextEscape(escape)) return WriteTextItem(device, t->item, inputSize, input);
  if (const ValueEscape *v = FindValueEscape(escape)) return ItemValue16(device, v->item, outputSize, output);
  switch (escape) {
    case kEscQuerySupport: {
      if (input == nullptr || inputSize < sizeof(WORD)) return 0;
      WORD asked;
      std::memcpy(&asked, input, sizeof asked);
      if (asked == kEscCopyCount) return kCopiesMost;
      return GrEscapeSupported(device, asked) == 1 ? 1 : 0;
    }
    case kEscCopyCount: return CopyCount(device, inputSize, input, outputSize, output);
    case kEscPassThrough: return PassThrough(device, inputSize, input);
    case kEscTechnology: return FixedText(kTechnology, sizeof kTechnology, outputSize, output);
    case kEscDeviceUnits: return DeviceUnits(device, outputSize, output);
    case kEscTelLine: ItemSetValue(device->Context, kItemTelLine, LeadingDecimal(input, inputSize)); return 1;
    case kEscIniPath: return SettingsIniPath(device, inputSize, input);
    case kEscGraphicsStrings: return GraphicsStrings(inputSize, input);
    case kEscCoreVersion: return FixedText(kCoreVersion, sizeof kCoreVersion, outputSize, output);
    case kEscOutputLibrary: return OutputLibrary(device, outputSize, output);
    default: return 0;
  }
}

// Case-folded compare of the first `chars` characters.
bool SamePrefix(LPCWSTR a, LPCWSTR b, DWORD chars) {
  WCHAR left[kPathChars + 1], right[kPathChars + 1];
  if (chars > kPathChars) return false;
  std::memcpy(left, a, chars * 2);
  std::memcpy(right, b, chars * 2);
  left[chars] = right[chars] = 0;
  return lstrcmpiW(left, right) == 0;
}

}  // namespace

int GrEscapeSupported(const GrPdev *device, ULONG escape) {
  // JobBinder is passed on as it is; both callers here compare with 1, so another value means
  // unsupported.
  if (escape == kEscPassThrough) return device ? device->JobBinder : 0;
  // The private range is accepted as a block, so each number in it needs a table row or a switch
  // case in Answer.
  if (escape >= 111 && escape <= 126) return 1;
  switch (escape) {
    case kEscQuerySupport:
    case kEscCopyCount:
    case kEscTechnology:
    case kEscDeviceUnits:
    case kEscCoreVersion:
    case kEscOutputLibrary: return 1;
    default: return 0;
  }
}

BOOL GrPassThrough(GrRecordBuffer *buffer, const BYTE *bytes, DWORD count) {
  if (!GrFlushRecordBuffer(buffer)) return FALSE;
  return GrWriteSpool(buffer, bytes, count);
}

void GrCopyGraphicsStrings(GraphicsStringRow *own, const BYTE *inputRows, DWORD inputBytes) {
  if (own == nullptr || inputRows == nullptr) return;
  constexpr DWORD kRow = sizeof(GraphicsStringRow);
  constexpr DWORD kTextAt = offsetof(GraphicsStringRow, Text);
  // One unit less than the array, so the clearing below always leaves at least one zero at the
  // end.
  constexpr DWORD kTextChars = sizeof own->Text / sizeof own->Text[0] - 1;
  for (DWORD i = 0; own[i].OptionId != 0 && inputBytes / kRow > i; ++i) {
    const BYTE *row = inputRows + i * kRow + kTextAt;
    DWORD n = 0;
    for (; n < kTextChars; ++n) {
      char16_t unit;
      std::memcpy(&unit, row + 2 * n, 2);
      if (unit == 0) break;
      own[i].Text[n] = unit;
    }
    // Clears the rest of the row: writing "Ab" over "Hello" leaves no "llo" behind.
    std::memset(own[i].Text + n, 0, sizeof own[i].Text - 2 * n);
  }
}

bool GrPathInsideFolder(LPCWSTR path, LPCWSTR folder) {
  if (path == nullptr || folder == nullptr || path[0] == 0 || folder[0] == 0) return false;
  WCHAR fullPath[kPathChars] = {}, fullFolder[kPathChars] = {};
  const DWORD p = GetFullPathNameW(path, kPathChars, fullPath, nullptr);
  DWORD f = GetFullPathNameW(folder, kPathChars, fullFolder, nullptr);
  // A result of 260 or more means the resolved path did not fit, and 0 means failure; either way
  // the path counts as outside.
  if (p == 0 || p >= kPathChars || f == 0 || f >= kPathChars) return false;
  while (f > 0 && fullFolder[f - 1] == u'\\') --f;
  return p > f + 1 && fullPath[f] == u'\\' && SamePrefix(fullPath, fullFolder, f);
}

ULONG DrvEscape(SURFOBJ *surface, ULONG escape, ULONG inputSize, void *input, ULONG outputSize, void *output) {
  GrPdev *device = GrDeviceOrError(surface ? surface->dhpdev : nullptr);
  if (device == nullptr) return 0;
  if (GrEscapeSupported(device, escape) != 1) return 0;
  return Answer(device, escape, inputSize, static_cast<const BYTE *>(input), outputSize, output);
}
