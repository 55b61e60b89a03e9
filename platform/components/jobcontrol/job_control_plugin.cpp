// The job-control plug-in: keeps one value per kind for the process and
// hands them over through the interface of version 0x205. Values stay in
// memory only and are wiped when replaced. Version 642 is the transform
// interface: a visible, deterministic transform (the kind's digit, ':', the
// input in hex) whose parameters are recorded.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string.h>

#include "job_control_plugin.h"
#include "plat/base.h"
#include "plat/modules.h"

namespace {

constexpr char kComponent[] = "TVNJC64";
constexpr DWORD kVersion = 0x205;
constexpr DWORD kMoreData = 0x20000001;
constexpr DWORD kNoInterface = 0x20000002;
// Kinds run from 0 to 258 because they index g_values directly; a new highest kind needs this
// bound raised with it.
constexpr DWORD kKinds = 259;
constexpr DWORD kValueBytes = 512;
constexpr DWORD kTransformVersion = 642;
constexpr DWORD kFirstQueryCode = 111;
constexpr DWORD kLastQueryCode = 125;
constexpr DWORD kParameterPair = 256;
constexpr DWORD kNoProperty = 1168;  // the system's "element not found"

struct Value {
  bool present;
  DWORD format;
  DWORD bytes;
  BYTE data[kValueBytes];
};

Value g_values[kKinds];
// JcPluginResetCounts clears only these counts and g_log; kept values, lies, properties, modes,
// the version and open transforms outlast it, so a test has to set those back separately.
JcPluginCounts g_counts;
JcPluginLies g_lies;
int g_connection;  // its address is the connection handle
// The interface version this plug-in answers, its properties and modes,
// and the calls of slots 4-7 as "Name(args);" in order.
constexpr DWORD kProperties = 16;
DWORD g_version = kVersion;
DWORD g_properties[kProperties];
bool g_propertySet[kProperties];
DWORD g_mode;
// Kept zero beyond the last entry, so strnlen finds the end and appending needs no terminator of
// its own.
char g_log[2048];

bool Fails(const char *point) { return plat::ComponentShouldFail(kComponent, point); }

// Null for a kind outside the table, which the callers test before touching the value.
Value *Find(DWORD kind) { return kind < kKinds ? &g_values[kind] : nullptr; }

// Wipes the whole slot first, so a shorter value leaves no tail of the longer one before it. Sizes
// above 512 are cut to 512, and null data with a size yields a present value of zero bytes.
void Keep(DWORD kind, DWORD format, const void *data, DWORD bytes) {
  Value *v = Find(kind);
  if (v == nullptr) return;
  explicit_bzero(v->data, sizeof v->data);
  if (bytes > kValueBytes) bytes = kValueBytes;
  if (data && bytes) std::memcpy(v->data, data, bytes);
  v->present = true;
  v->format = format;
  v->bytes = bytes;
}

// One static address serves as the handle of every connection, so two opens return the same handle
// and it still passes here after Close, which merely counts.
bool Ours(HANDLE connection) { return connection == &g_connection; }

// A refused open leaves the handle, the count and the recorded name as they were. A null printer
// name is recorded as empty, and a long one is cut to 63 units to leave room for the terminator.
DWORD Open(LPCWSTR printerName, HANDLE *connection) {
  if (connection == nullptr) return ERROR_INVALID_PARAMETER;
  if (Fails("open")) return ERROR_ACCESS_DENIED;
  size_t i = 0;
  for (; printerName && printerName[i] && i + 1 < std::size(g_counts.lastPrinter); ++i)
    g_counts.lastPrinter[i] = printerName[i];
  g_counts.lastPrinter[i] = 0;
  ++g_counts.opens;
  *connection = &g_connection;
  return 0;
}

DWORD Close(HANDLE connection) {
  if (!Ours(connection)) return ERROR_INVALID_HANDLE;
  ++g_counts.closes;
  return 0;
}

// Works for both the size query and the fetch: a null or too small buffer gets kMoreData with the
// size in *needed, and a second call with enough room gets the bytes. The call is counted before
// the value is looked up, so failed fetches count as well.
DWORD Get(HANDLE connection, DWORD kind, DWORD format, void *buffer, DWORD size, DWORD *needed) {
  if (!Ours(connection) || needed == nullptr) return ERROR_INVALID_HANDLE;
  ++g_counts.gets;
  *needed = 0;
  const Value *v = Find(kind);
  // A print-time query code asks for the kind's text.
  if (format >= kFirstQueryCode && format <= kLastQueryCode) format = 1;
  // The format has to match the one the value was stored with; *needed is already 0 here, so a
  // miss reports no size.
  if (v == nullptr || !v->present || v->format != format) return ERROR_INVALID_DATA;
  // Text comes with its terminator.
  const DWORD bytes = v->bytes + (format == 1 ? 2 : 0);
  *needed = g_lies.needed ? g_lies.needed : bytes;
  // Compares with the true size even when g_lies.needed reports another, so a lie changes what the
  // caller allocates but not how much is copied.
  if (buffer == nullptr || size < bytes) return kMoreData;
  // Placed after the size check, so with "get" switched on a size query still succeeds and only
  // the transfer itself fails.
  if (Fails("get")) return ERROR_GEN_FAILURE;
  // Clearing the buffer first supplies the terminator that the stored text lacks: five characters
  // are kept as 10 bytes, reported as 12, and the last two stay zero.
  std::memset(buffer, 0, size);
  std::memcpy(buffer, v->data, v->bytes);
  // Overwrites the terminator too, which gives the caller text that does not end inside its
  // buffer.
  if (Fails("fill") || g_lies.fill) std::memset(buffer, 'x', size);
  return 0;
}

// Counts the call before the "set" switch can refuse it, and stores through Keep, whose 512-byte
// cut applies without an error.
DWORD Set(HANDLE connection, DWORD kind, DWORD format, const void *buffer, DWORD size) {
  if (!Ours(connection) || buffer == nullptr) return ERROR_INVALID_HANDLE;
  ++g_counts.sets;
  if (Fails("set")) return ERROR_ACCESS_DENIED;
  DWORD bytes = size;
  // Size is in bytes and bounds the scan, so text without a terminator is accepted. "Hello" with
  // its terminator arrives as 12 bytes, chars stops at 5 and 10 bytes are kept; Get adds the two
  // back.
  if (format == 1) {  // up to the terminator
    const auto *text = static_cast<const char16_t *>(buffer);
    DWORD chars = 0;
    while (chars < size / 2 && text[chars]) ++chars;
    bytes = chars * 2;
  }
  Keep(kind, format, buffer, bytes);
  return 0;
}

// --- Commands, data, modes and properties (slots 4-7) ---------------------

void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a line of at most 95 characters, then appends it with ';'. The 2 in the room check
// stands for that ';' and the closing zero. An entry that does not fit is dropped whole, though a
// shorter one after it may still find room.
void Log(const char *format, ...) {
  char line[96];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const size_t used = strnlen(g_log, sizeof g_log);
  // A full log keeps its first calls.
  if (used + std::strlen(line) + 2 > sizeof g_log) return;
  std::memcpy(g_log + used, line, std::strlen(line));
  g_log[used + std::strlen(line)] = ';';
}

// Only a call with the right handle is logged, here and in the other logging slots; a rejected
// call leaves no trace.
DWORD KindCommand(HANDLE connection, DWORD code) {
  if (!Ours(connection)) return ERROR_INVALID_HANDLE;
  Log("KindCommand(%u)", unsigned(code));
  return 0;
}

// The record starts with its own size; a language record (code 1) holds
// two 16-bit ids behind it.
DWORD DataSet(HANDLE connection, DWORD code, const void *record) {
  if (!Ours(connection) || record == nullptr) return ERROR_INVALID_HANDLE;
  uint32_t size = 0;
  // Copied with memcpy because the record comes as an untyped pointer whose alignment is not
  // known.
  std::memcpy(&size, record, sizeof size);
  // Eight bytes are the 4-byte size plus two 16-bit ids; a smaller record has its ids left out of
  // the log, so they are not read past its end. Code 1 with size 8 and ids 1033 and 1041 logs
  // "DataSet(1,8,1033,1041)".
  if (size >= 8) {
    uint16_t ids[2];
    std::memcpy(ids, static_cast<const BYTE *>(record) + 4, sizeof ids);
    Log("DataSet(%u,%u,%u,%u)", unsigned(code), unsigned(size), unsigned(ids[0]), unsigned(ids[1]));
  } else {
    Log("DataSet(%u,%u)", unsigned(code), unsigned(size));
  }
  return 0;
}

DWORD ModeSet(HANDLE connection, DWORD setBits, DWORD clearBits) {
  if (!Ours(connection)) return ERROR_INVALID_HANDLE;
  Log("ModeSet(%u,%u)", unsigned(setBits), unsigned(clearBits));
  // Bits are set before they are cleared, so a bit in both masks ends up clear: from mode 0,
  // setting 3 and clearing 1 leaves 2.
  g_mode = (g_mode | setBits) & ~clearBits;
  return 0;
}

// Logs the query before looking it up, so the log also shows queries for properties that are not
// set; for those *value is left untouched.
DWORD PropertyGet(HANDLE connection, DWORD property, DWORD *value) {
  if (!Ours(connection) || value == nullptr) return ERROR_INVALID_HANDLE;
  Log("PropertyGet(%u)", unsigned(property));
  if (property >= kProperties || !g_propertySet[property]) return kNoProperty;
  *value = g_properties[property];
  return 0;
}

// A switched-off capability is answered as flags 0 with a successful return, not as an error.
DWORD Capability(HANDLE connection, DWORD kind, DWORD *flags) {
  if (!Ours(connection) || flags == nullptr) return ERROR_INVALID_HANDLE;
  // Kinds 256-258 are only ever sent.
  *flags = kind >= 1 && kind <= 11 && !Fails("capability") ? 1 : 0;
  return 0;
}

// --- The transform interface ---------------------------------------------

struct Transform {
  // Marks the slot as taken; a handle to a slot that is not open is treated as unknown.
  bool open;
  DWORD kind;
};
// The address of a slot is the transform's handle, so at most four transforms can be open at once.
Transform g_transforms[4];

// Compares the handle with the slot addresses instead of dereferencing it, so a foreign or null
// pointer is simply not found.
Transform *TransformOf(HANDLE handle) {
  for (Transform &t : g_transforms)
    if (handle == &t && t.open) return &t;
  return nullptr;
}

// Copies at most capacity - 1 units and then terminates, so capacity must be at least 1; null text
// becomes an empty string.
void Note(char16_t *to, size_t capacity, const char16_t *text) {
  size_t i = 0;
  for (; text && text[i] && i + 1 < capacity; ++i) to[i] = text[i];
  to[i] = 0;
}

// Takes the first free slot, and a fifth open without a close gets ERROR_TOO_MANY_OPEN_FILES.
// Kinds stop at 9 because a kind is written as a single digit, here and at the start of the
// transform's output.
DWORD TransformOpen(DWORD kind, HANDLE *handle) {
  if (handle == nullptr) return ERROR_INVALID_PARAMETER;
  if (Fails("transform") || kind > 9) return ERROR_ACCESS_DENIED;
  for (Transform &t : g_transforms) {
    if (t.open) continue;
    t = {true, kind};
    *handle = &t;
    const size_t n = strnlen(g_counts.transformKinds, sizeof g_counts.transformKinds - 1);
    g_counts.transformKinds[n] = char('0' + kind);
    ++g_counts.transformOpens;
    return 0;
  }
  return ERROR_TOO_MANY_OPEN_FILES;
}

// Frees the slot for the next TransformOpen, which may hand out the same address again; until then
// a second close gets ERROR_INVALID_HANDLE.
DWORD TransformClose(HANDLE handle) {
  Transform *t = TransformOf(handle);
  if (t == nullptr) return ERROR_INVALID_HANDLE;
  t->open = false;
  ++g_counts.transformCloses;
  return 0;
}

// Code 256 hands over the addresses of two UTF-16 texts.
DWORD TransformSetParameters(HANDLE handle, DWORD code, const void *data, DWORD size) {
  if (TransformOf(handle) == nullptr) return ERROR_INVALID_HANDLE;
  g_counts.parameterCode = code;
  g_counts.parameterSize = size;
  // The data holds two pointers, 16 bytes on a 64-bit build. The texts are copied during the call,
  // so the caller may release them afterwards; other codes have only their code and size recorded.
  if (code == kParameterPair && data && size == 2 * sizeof(void *)) {
    const auto *pair = static_cast<const char16_t *const *>(data);
    Note(g_counts.firstParameter, std::size(g_counts.firstParameter), pair[0]);
    Note(g_counts.secondParameter, std::size(g_counts.secondParameter), pair[1]);
  }
  return 0;
}

// Kind 3 with the input bytes 0A FF writes "3:0aff", 6 bytes from 2 + 2 * 2, with no terminator. A
// null output or one that is too small gets kMoreData and the size, so the caller can ask first
// and run second.
DWORD TransformRun(HANDLE handle, const void *input, DWORD length, void *output, DWORD size, DWORD *outLength) {
  const Transform *t = TransformOf(handle);
  if (t == nullptr || outLength == nullptr || (input == nullptr && length)) return ERROR_INVALID_PARAMETER;
  static constexpr char kHex[] = "0123456789abcdef";
  const DWORD bytes = 2 + 2 * length;
  *outLength = g_lies.transformed ? g_lies.transformed : bytes;
  if (output == nullptr || size < bytes) return kMoreData;
  auto *out = static_cast<char *>(output);
  out[0] = char('0' + t->kind);
  out[1] = ':';
  const auto *in = static_cast<const BYTE *>(input);
  for (DWORD i = 0; i < length; ++i) {
    out[2 + 2 * i] = kHex[in[i] >> 4];
    out[3 + 2 * i] = kHex[in[i] & 15];
  }
  return 0;
}

// Callers reach the entries by position, so their order is part of the interface.
struct TransformInterface {
  void *entries[4];
};
TransformInterface g_transform = {{reinterpret_cast<void *>(TransformOpen), reinterpret_cast<void *>(TransformClose),
                                   reinterpret_cast<void *>(TransformSetParameters),
                                   reinterpret_cast<void *>(TransformRun)}};

// Slots 0-3 open, close, read and write, 4-7 are the logged calls and 8 is the capability query;
// moving one would send callers to a function with other parameters.
struct Interface {
  void *entries[9];
};
Interface g_interface = {{reinterpret_cast<void *>(Open), reinterpret_cast<void *>(Close),
                          reinterpret_cast<void *>(Get), reinterpret_cast<void *>(Set),
                          reinterpret_cast<void *>(KindCommand), reinterpret_cast<void *>(DataSet),
                          reinterpret_cast<void *>(ModeSet), reinterpret_cast<void *>(PropertyGet),
                          reinterpret_cast<void *>(Capability)}};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

// Records the version before the failure switch, so a test can see what was asked even when
// nothing is handed out. The transform version is tested first and does not depend on g_version.
EXPORT DWORD JCGetInterface(DWORD version, void **iface) {
  if (iface == nullptr) return ERROR_INVALID_PARAMETER;
  g_counts.lastVersion = version;
  if (Fails("interface")) return kNoInterface;
  if (version == kTransformVersion) {
    ++g_counts.transformInterfaces;
    *iface = &g_transform;
    return 0;
  }
  if (version != g_version) return kNoInterface;
  ++g_counts.interfaces;
  *iface = &g_interface;
  return 0;
}

// The interfaces are static objects, so giving one back frees nothing; its address only decides
// which count goes up.
EXPORT DWORD JCDisposeInterface(void *iface) {
  if (iface == &g_transform) {
    ++g_counts.transformDisposed;
    return 0;
  }
  if (iface != &g_interface) return ERROR_INVALID_PARAMETER;
  ++g_counts.disposed;
  return 0;
}

// Stores the bytes as given, without Set's search for a terminator. Text should therefore be
// passed without one: three characters are 6 bytes, which Get reports as 8.
EXPORT void JcPluginPut(uint32_t kind, uint32_t format, const void *data, uint32_t bytes) {
  Keep(kind, format, data, bytes);
}

// Returns the full stored size even when capacity cut the copy short, so null data works as a size
// query. Text comes back without a terminator.
EXPORT uint32_t JcPluginTake(uint32_t kind, uint32_t *format, void *data, uint32_t capacity) {
  const Value *v = Find(kind);
  if (v == nullptr || !v->present) return kJcPluginNoValue;
  if (format) *format = v->format;
  if (data) std::memcpy(data, v->data, v->bytes < capacity ? v->bytes : capacity);
  return v->bytes;
}

EXPORT void JcPluginGetCounts(JcPluginCounts *counts) {
  if (counts) *counts = g_counts;
}

EXPORT void JcPluginResetCounts() {
  g_counts = {};
  std::memset(g_log, 0, sizeof g_log);
}

EXPORT void JcPluginSetVersion(uint32_t version) { g_version = version ? version : kVersion; }

EXPORT void JcPluginSetProperty(uint32_t property, uint32_t value, uint32_t present) {
  if (property >= kProperties) return;
  g_properties[property] = value;
  g_propertySet[property] = present != 0;
}

// Returns the log's full length whatever was copied. The capacity test also keeps capacity - 1
// from wrapping around at 0.
EXPORT uint32_t JcPluginGetLog(char *out, uint32_t capacity) {
  const uint32_t used = uint32_t(strnlen(g_log, sizeof g_log));
  if (out && capacity) {
    const uint32_t n = used < capacity - 1 ? used : capacity - 1;
    std::memcpy(out, g_log, n);
    out[n] = 0;
  }
  return used;
}

// Null goes back to telling the truth, since a default JcPluginLies is all zeros.
EXPORT void JcPluginSetLies(const JcPluginLies *lies) { g_lies = lies ? *lies : JcPluginLies{}; }
