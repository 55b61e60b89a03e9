/*
 * Asks a job-control plug-in library for identity texts and passwords and writes what it gives
 * into the driver's items. GrRunJobControlPlugin loads the library, obtains the value interface
 * and the transform table, opens a session and hands the selected rows of kGroups to ServeGroup.
 * Plain groups go from GrJcReadGroup into an item; passwords are read as properties and pass
 * through two transforms first. Values are fetched by asking for the size and then for the data.
 * Both interfaces must be disposed of before the library is unloaded, because their functions live
 * in it.
 */
#include "job_control_print.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "model/md_text.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/job_control_internal.h"

namespace {

// A group without a value answers the size query with this code. GrJcReadGroup lets other codes go
// on to the fetch as long as a size was reported.
constexpr DWORD kNoValue = 13;
constexpr DWORD kTransformVersion = 642;
// A plug-in reporting a lower version is not asked for the transform table, and then no group is
// served, plain ones included.
constexpr WORD kLowestTransformingVersion = 517;
constexpr DWORD kFailed = DWORD(-1);
constexpr DWORD kUserNameChars = 257;
constexpr DWORD kPropertyBytes = 512;
constexpr DWORD kParameterBytes = 258;
constexpr DWORD kParameterPair = 256;
constexpr DWORD kPasswordProperty = 10;
constexpr DWORD kParameterProperties[2] = {9, 11};
constexpr DWORD kSecureKind = 2, kPlainKind = 4, kSecondKind = 1;
// A plug-in naming more than this for one value is not believed: no group's
// value comes near it.
constexpr DWORD kLargestAnswer = 65536;
constexpr char16_t kUnknownUser[] = u"UNKNOWN";

// Text is stored as read and Decimal is parsed into a number. For Transformed and Password the
// group's own text is not stored: its presence decides that a property is read, transformed and
// stored instead.
enum class Store { Text, Decimal, Transformed, Password };

// The print-time groups: bit, query code, UTF-16 buffer in bytes, the item
// and how its value is stored.
struct PrintGroup {
  DWORD group;
  DWORD bit;
  DWORD code;
  // Counts the terminator, so 18 bytes leave room for 8 characters.
  DWORD bufferBytes;
  WORD item;
  Store store;
};
// The caller's mask picks rows by bit. kJcPrintGroupMask is 0x389F, which lacks 0x20 and 0x40, so
// a run from GrCallJobControlPlugin skips groups 6 and 7.
constexpr PrintGroup kGroups[] = {
    {1, 0x1, 111, 18, 203, Store::Text},          {2, 0x2, 112, 34, 204, Store::Text},
    {3, 0x4, 113, 18, 1145, Store::Transformed},  {4, 0x8, 114, 18, 202, Store::Text},
    {5, 0x10, 115, 34, 206, Store::Text},         {6, 0x20, 116, 130, 231, Store::Text},
    {7, 0x40, 117, 18, 232, Store::Decimal},      {8, 0x80, 118, 18, 1146, Store::Transformed},
    {9, 0x800, 123, 258, 1141, Store::Text},      {10, 0x1000, 125, 386, 1142, Store::Password},
    {11, 0x2000, 124, 66, 1143, Store::Text},
};
// Must not fall below the largest bufferBytes above, the 386 of group 10: it sizes the local
// buffers, and GrJcReadGroup refuses a row that exceeds it.
constexpr DWORD kLargestGroupBuffer = 386;

// Text into a text item, cut to the item's size so that it stays terminated.
void StoreText(DriverContext *context, WORD itemId, const char *text) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  if (d == nullptr) return;
  const DWORD size = ItemSize(*d);
  // An item larger than the local buffer is left as it is, not partly written.
  if (size == 0 || size > kPropertyBytes) return;
  char value[kPropertyBytes] = {};
  std::memcpy(value, text, strnlen(text, size - 1));
  ItemWriteValue(context, d, reinterpret_cast<ULONG_PTR>(value));
  JcWipe(value, sizeof value);
}

// Stops at the first character that is no digit, so "12-3" gives 12 and an empty text 0. The one
// Decimal group has an 18-byte buffer, so at most 8 digits arrive, which fit a DWORD.
DWORD Decimal(const char *text) {
  DWORD value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + DWORD(*text - '0');
  return value;
}

// The job's user name, else the name the process runs as; false without.
bool UserName(HANDLE printer, DWORD jobId, WCHAR (&name)[kUserNameChars]) {
  name[0] = 0;
  DWORD needed = 0;
  // Called without a buffer just to learn the size. If that stays below the fixed structure, the
  // job is not read and the process's user name is taken.
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed >= sizeof(JOB_INFO_1W)) {
    auto *info = static_cast<BYTE *>(ZeroAlloc(needed));
    if (info && GetJobW(printer, jobId, 1, info, needed, &needed)) {
      LPCWSTR user = reinterpret_cast<JOB_INFO_1W *>(info)->pUserName;
      DWORD i = 0;
      for (; user && user[i] && i + 1 < kUserNameChars; ++i) name[i] = user[i];
      name[i] = 0;
    }
    GlobalFree(info);
  }
  // The comparison includes the terminator: exactly "UNKNOWN" is passed over for the process's
  // user, while "UNKNOWN2" is kept.
  if (name[0] && std::memcmp(name, kUnknownUser, sizeof kUnknownUser) != 0) return true;
  DWORD size = kUserNameChars - 1;
  name[0] = 0;
  if (!GetUserNameW(name, &size)) name[0] = 0;
  name[kUserNameChars - 1] = 0;
  return name[0] != 0;
}

// Fetches a value whose need the plug-in reported into the buffer: only its
// first bufferBytes are kept, terminated within them.
DWORD Fetch(const JcInterface *iface, HANDLE session, DWORD kind, DWORD format, LPWSTR buffer, DWORD bufferBytes,
            DWORD needed) {
  if (needed > kLargestAnswer) return kFailed;
  DWORD rc = JcFetchValue(iface, session, kind, format, buffer, bufferBytes, needed);
  // Done after a failed fetch too. An 18-byte buffer gets its terminator at index 8; bufferBytes
  // must be at least 2 or the index would wrap, which both callers check beforehand.
  buffer[bufferBytes / 2 - 1] = 0;
  return rc;
}

// Reads the property, converts it to ANSI and passes it through the open
// handle, which is closed; the first pass's length, or -1.
int FirstPass(const JcTransform *transform, const JcInterface *iface, HANDLE session, HANDLE handle, DWORD kind,
              DWORD property, char *out, DWORD outSize) {
  WCHAR text[kPropertyBytes / 2] = {};
  char ansi[kPropertyBytes] = {};
  int length = -1;
  if (GrJcReadProperty(iface, property, sizeof text, text, session) == 0) {
    StrWideToAnsi(ansi, text, sizeof ansi);
    ansi[sizeof ansi - 1] = 0;
    length = GrTransformBytes(reinterpret_cast<BYTE *>(ansi), DWORD(strlen(ansi)), out, outSize, kind, transform,
                              handle);
  }
  // Closed even when the property could not be read, so TwoPasses must open a handle again before
  // its second pass.
  transform->close(handle);
  JcWipe(text, sizeof text);
  JcWipe(ansi, sizeof ansi);
  return length;
}

// Two passes over a property: the first kind (with its parameters), then
// kind 1; the result with a terminator into the output.
DWORD TwoPasses(DWORD kind, DWORD property, char *output, const JcTransform *transform, const JcInterface *iface,
                HANDLE session) {
  HANDLE handle = nullptr;
  DWORD rc = transform->open(kind, &handle);
  // The early returns leave the output untouched. ServeGroup passes a zeroed buffer, so it then
  // stores an empty text.
  if (rc != 0) return rc;
  rc = GrTransformParameters(kind, transform, iface, handle, session);
  if (rc != 0) {
    transform->close(handle);
    return rc;
  }
  char first[kPropertyBytes] = {};
  char second[kPropertyBytes] = {};
  int length = FirstPass(transform, iface, session, handle, kind, property, first, sizeof first);
  // A first pass that yields no bytes counts as a failure, and the second transform is not opened.
  if (length > 0 && transform->open(kSecondKind, &handle) == 0) {
    length = GrTransformBytes(reinterpret_cast<BYTE *>(first), DWORD(length), second, sizeof second, kSecondKind,
                              transform, handle);
    transform->close(handle);
  } else {
    length = -1;
  }
  std::memset(output, 0, kJcTransformedBytes);
  // The result is taken as text: copying ends at the first zero byte or after 256 bytes, and the
  // cleared buffer supplies the terminator.
  if (length > 0) std::memcpy(output, second, strnlen(second, kJcTransformedBytes - 1));
  JcWipe(first, sizeof first);
  JcWipe(second, sizeof second);
  return length > 0 ? 0 : kFailed;
}

// Reads the group and stores what it gave; without a value the item stays
// (the password groups are emptied first).
void ServeGroup(DriverContext *context, const PrintGroup &g, WORD version, const JcInterface *iface,
                const JcTransform *transform, HANDLE session, HANDLE printer, LPCWSTR userName) {
  // Runs before the read, so it takes effect even when the plug-in has no value. The Password
  // group has no such step and keeps its item in that case.
  if (g.store == Store::Transformed) JobCtlClearKindItem(context, g.group);
  char value[kLargestGroupBuffer / 2] = {};
  DWORD length = 0;
  if (!GrJcReadGroup(version, iface, session, g.group, g.code, g.bufferBytes, userName, value, &length)) return;
  char transformed[kJcTransformedBytes] = {};
  switch (g.store) {
    case Store::Text: StoreText(context, g.item, value); break;
    case Store::Decimal: ItemSetValue(context, g.item, Decimal(value)); break;
    case Store::Transformed:
      // The group number, 3 or 8, doubles as the property number. The return code is not needed:
      // after a failure the buffer is all zeros and an empty text is stored.
      GrTransformProperty(transformed, transform, iface, session, g.group);
      StoreText(context, g.item, transformed);
      break;
    case Store::Password:
      GrTransformPassword(printer, transformed, transform, iface, session);
      StoreText(context, g.item, transformed);
      break;
  }
  JcWipe(value, sizeof value);
  JcWipe(transformed, sizeof transformed);
}

}  // namespace

int GrCallJobControlPlugin(DriverContext *context, HANDLE printer, DWORD jobId) {
  GrRunJobControlPlugin(context, printer, jobId, kJcPrintGroupMask);
  return 1;
}

int GrRunJobControlPlugin(DriverContext *context, HANDLE printer, DWORD jobId, DWORD groupMask) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfoB(printer, 2));
  if (info == nullptr) return 0;
  HMODULE module = LoadLibraryW(GetDriverDirFilePath(context, kJcLibraryName));
  if (module == nullptr) {
    GlobalFree(info);
    return 0;
  }
  int served = 0;
  FARPROC getInterface = GetProcAddress(module, "JCGetInterface");
  auto dispose = reinterpret_cast<JcDisposeInterfaceFn>(GetProcAddress(module, "JCDisposeInterface"));
  JcInterface *iface = nullptr;
  void *transformTable = nullptr;
  WORD version = 0;
  WCHAR userName[kUserNameChars] = {};
  // The order matters: the version is known once JcAskInterface has answered, and it decides
  // whether the transform table may be requested. A failure at any step still reaches the dispose
  // calls below.
  if (getInterface && dispose && JcAskInterface(getInterface, &iface, &version) == 0 &&
      version >= kLowestTransformingVersion &&
      reinterpret_cast<JcGetInterfaceFn>(getInterface)(kTransformVersion, &transformTable) == 0 && transformTable &&
      UserName(printer, jobId, userName)) {
    const auto *transform = static_cast<const JcTransform *>(transformTable);
    HANDLE session = nullptr;
    if (iface->open && iface->get && iface->open(info->pPrinterName, &session) == 0) {
      for (const PrintGroup &g : kGroups) {
        if (groupMask & g.bit) ServeGroup(context, g, version, iface, transform, session, printer, userName);
      }
      if (iface->close) iface->close(session);
      // Tells that the session was opened, even if no group gave a value.
      served = 1;
    }
  }
  // Every interface handed out is given back, whether or not it was used.
  if (dispose && iface) dispose(iface);
  if (dispose && transformTable) dispose(transformTable);
  JcWipe(userName, sizeof userName);
  FreeLibrary(module);
  GlobalFree(info);
  return served;
}

int GrIsAuthSecureMode(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  WCHAR name[] = u"AuthenticationSecureMode";
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE *>(&value), sizeof value, &needed) != 0) return 0;
  // The data must be exactly four bytes long. A value of 3 gives 1 and a value of 2 gives 0; a
  // failed lookup also gives 0, which makes GrTransformPassword choose kind 4.
  return needed == sizeof value && (value & 1) ? 1 : 0;
}

DWORD GrJcReadProperty(const JcInterface *iface, DWORD property, DWORD bufferBytes, LPWSTR buffer, HANDLE session) {
  if (buffer == nullptr || bufferBytes < sizeof(WCHAR)) return kFailed;
  buffer[0] = 0;
  if (iface == nullptr || iface->capability == nullptr || iface->get == nullptr) return kFailed;
  DWORD flags = 0;
  DWORD rc = iface->capability(session, property, &flags);
  if (rc != 0) return rc;
  if (!(flags & 1)) return kFailed;
  DWORD needed = 0;
  rc = iface->get(session, property, kJcFormatText, nullptr, 0, &needed);
  // kJcNotTransferable is accepted here because the size query passes no buffer; what counts is
  // that a size came back.
  if ((rc != 0 && rc != kJcNotTransferable) || needed == 0) return kFailed;
  return Fetch(iface, session, property, kJcFormatText, buffer, bufferBytes, needed);
}

// The version is ignored, and userName need only be non-null. The output must hold bufferBytes / 2
// bytes: with 18 that is 8 bytes of text and a terminator. When 0 is returned the output has not
// been written, and the length, if asked for, is 0.
int GrJcReadGroup(WORD, const JcInterface *iface, HANDLE session, DWORD group, DWORD code, DWORD bufferBytes,
                  LPCWSTR userName, char *output, DWORD *length) {
  if (length) *length = 0;
  if (iface == nullptr || iface->get == nullptr || userName == nullptr || output == nullptr ||
      bufferBytes < 2 * sizeof(WCHAR) || bufferBytes > kLargestGroupBuffer)
    return 0;
  DWORD needed = 0;
  DWORD rc = iface->get(session, group, code, nullptr, 0, &needed);
  if (rc == kNoValue || needed == 0) return 0;
  WCHAR text[kLargestGroupBuffer / 2] = {};
  rc = Fetch(iface, session, group, code, text, bufferBytes, needed);
  int read = 0;
  if (rc == 0) {
    StrWideToAnsi(output, text, int(bufferBytes / 2));
    output[bufferBytes / 2 - 1] = 0;
    if (length) *length = DWORD(strlen(output));
    read = 1;
  }
  JcWipe(text, sizeof text);
  return read;
}

// Kind 2 alone takes parameters, the texts of properties 9 and 11 in that order. The first read
// that fails ends the loop, and its code is returned without calling setParameters.
DWORD GrTransformParameters(DWORD kind, const JcTransform *transform, const JcInterface *iface, HANDLE handle,
                            HANDLE session) {
  if (kind != kSecureKind) return 0;
  WCHAR texts[2][kParameterBytes / 2] = {};
  DWORD rc = 0;
  for (int i = 0; i < 2 && rc == 0; ++i)
    rc = GrJcReadProperty(iface, kParameterProperties[i], kParameterBytes, texts[i], session);
  if (rc == 0) {
    const WCHAR *pair[2] = {texts[0], texts[1]};
    // The plug-in receives two pointers, not the texts, and the size is that of the pointer pair.
    // The texts are wiped right afterwards, so the pointers are good during this call only.
    rc = transform->setParameters(handle, kParameterPair, pair, sizeof pair);
  }
  JcWipe(texts, sizeof texts);
  return rc;
}

// Runs the transform twice over the same input: without a buffer for the size, then into a heap
// block. If 600 bytes are produced for a 512-byte output, 511 are kept and 511 is returned. On -1
// the output is untouched; 0 is possible and means that nothing was produced.
int GrTransformBytes(const BYTE *input, DWORD length, char *output, DWORD outputSize, DWORD, const JcTransform *transform,
                     HANDLE handle) {
  if (transform == nullptr || transform->transform == nullptr || output == nullptr || outputSize == 0) return -1;
  DWORD needed = 0;
  DWORD rc = transform->transform(handle, input, length, nullptr, 0, &needed);
  if ((rc != 0 && rc != kJcNotTransferable) || needed == 0 || needed > kLargestAnswer) return -1;
  auto *block = static_cast<char *>(ZeroAlloc(needed + 1));
  if (block == nullptr) return -1;
  DWORD produced = 0;
  int result = -1;
  if (transform->transform(handle, input, length, block, needed, &produced) == 0) {
    // The plug-in's length counts no further than the block it was given,
    // nor than the caller's output.
    DWORD n = produced < needed ? produced : needed;
    if (n > outputSize - 1) n = outputSize - 1;
    std::memcpy(output, block, n);
    output[n] = 0;
    result = int(n);
  }
  JcWipeAndFree(block, needed + 1);
  return result;
}

DWORD GrTransformPassword(HANDLE printer, char *output, const JcTransform *transform, const JcInterface *iface,
                          HANDLE session) {
  const DWORD kind = GrIsAuthSecureMode(printer) ? kSecureKind : kPlainKind;
  return TwoPasses(kind, kPasswordProperty, output, transform, iface, session);
}

DWORD GrTransformProperty(char *output, const JcTransform *transform, const JcInterface *iface, HANDLE session,
                          DWORD property) {
  WCHAR text[kPropertyBytes / 2] = {};
  // Read here just to recognise an empty property, which would otherwise go to the transform with
  // length 0; TwoPasses reads it again. A failed read is not returned here but goes on to
  // TwoPasses.
  const DWORD rc = GrJcReadProperty(iface, property, sizeof text, text, session);
  const bool empty = rc == 0 && text[0] == 0;
  JcWipe(text, sizeof text);
  if (empty) {
    std::memset(output, 0, kJcTransformedBytes);
    return 0;
  }
  return TwoPasses(kPlainKind, property, output, transform, iface, session);
}
