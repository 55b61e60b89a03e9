// The job-control plug-in: keeps one value per kind for the process and
// hands them over through the interface of version 0x205. Values stay in
// memory only and are wiped when replaced.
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
constexpr DWORD kKinds = 259;
constexpr DWORD kValueBytes = 512;

struct Value {
  bool present;
  DWORD format;
  DWORD bytes;
  BYTE data[kValueBytes];
};

Value g_values[kKinds];
JcPluginCounts g_counts;
int g_connection;  // its address is the connection handle

bool Fails(const char *point) { return plat::ComponentShouldFail(kComponent, point); }

Value *Find(DWORD kind) { return kind < kKinds ? &g_values[kind] : nullptr; }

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

bool Ours(HANDLE connection) { return connection == &g_connection; }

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

DWORD Get(HANDLE connection, DWORD kind, DWORD format, void *buffer, DWORD size, DWORD *needed) {
  if (!Ours(connection) || needed == nullptr) return ERROR_INVALID_HANDLE;
  ++g_counts.gets;
  *needed = 0;
  const Value *v = Find(kind);
  if (v == nullptr || !v->present || v->format != format) return ERROR_INVALID_DATA;
  // Text comes with its terminator.
  const DWORD bytes = v->bytes + (format == 1 ? 2 : 0);
  *needed = bytes;
  if (buffer == nullptr || size < bytes) return kMoreData;
  if (Fails("get")) return ERROR_GEN_FAILURE;
  std::memset(buffer, 0, size);
  std::memcpy(buffer, v->data, v->bytes);
  if (Fails("fill")) std::memset(buffer, 'x', size);
  return 0;
}

DWORD Set(HANDLE connection, DWORD kind, DWORD format, const void *buffer, DWORD size) {
  if (!Ours(connection) || buffer == nullptr) return ERROR_INVALID_HANDLE;
  ++g_counts.sets;
  if (Fails("set")) return ERROR_ACCESS_DENIED;
  DWORD bytes = size;
  if (format == 1) {  // up to the terminator
    const auto *text = static_cast<const char16_t *>(buffer);
    DWORD chars = 0;
    while (chars < size / 2 && text[chars]) ++chars;
    bytes = chars * 2;
  }
  Keep(kind, format, buffer, bytes);
  return 0;
}

DWORD Capability(HANDLE connection, DWORD kind, DWORD *flags) {
  if (!Ours(connection) || flags == nullptr) return ERROR_INVALID_HANDLE;
  // Kinds 256-258 are only ever sent.
  *flags = kind >= 1 && kind <= 11 && !Fails("capability") ? 1 : 0;
  return 0;
}

struct Interface {
  void *entries[9];
};
Interface g_interface = {{reinterpret_cast<void *>(Open), reinterpret_cast<void *>(Close),
                          reinterpret_cast<void *>(Get), reinterpret_cast<void *>(Set), nullptr, nullptr,
                          nullptr, nullptr, reinterpret_cast<void *>(Capability)}};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT DWORD JCGetInterface(DWORD version, void **iface) {
  if (iface == nullptr) return ERROR_INVALID_PARAMETER;
  g_counts.lastVersion = version;
  if (version != kVersion || Fails("interface")) return kNoInterface;
  ++g_counts.interfaces;
  *iface = &g_interface;
  return 0;
}

EXPORT DWORD JCDisposeInterface(void *iface) {
  if (iface != &g_interface) return ERROR_INVALID_PARAMETER;
  ++g_counts.disposed;
  return 0;
}

EXPORT void JcPluginPut(uint32_t kind, uint32_t format, const void *data, uint32_t bytes) {
  Keep(kind, format, data, bytes);
}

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
