// The bidirectional-communication library: fills the caller's table with
// its calls and answers for the device of the machine's description file.
// Answers belong to the device handle and go with it.
#include <cstdio>
#include <cstring>
#include <string>

#include "bidi_device.h"
#include "bidi_device_internal.h"
#include "plat/base.h"
#include "plat/files.h"
#include "plat/modules.h"

namespace {

struct Handle;

// What a request hands out: a pointer into its Handle, so answers need no freeing and lead back to
// the device through owner.
struct Answer {
  Handle *owner;
  bool property;  // a property request's answer
};

// Request gives out answers[0] and PropertyRequest answers[1], so repeated requests on one handle
// return the same pointer.
struct Handle {
  BidiDevice device;
  Answer answers[2];
};

// Adds one to a count of the machine's file.
void Count(uint32_t BidiDeviceCounts::*field) {
  std::string host;
  if (!plat::ToHostPath(BIDI_DEVICE_COUNTS_FILE, host)) return;
  BidiDeviceCounts counts{};
  if (FILE *in = std::fopen(host.c_str(), "rb")) {
    // A missing or short file counts as all zeros. Nothing here is reported to the caller, so a
    // failed count does not change the outcome of the call being counted.
    if (std::fread(&counts, sizeof counts, 1, in) != 1) counts = {};
    std::fclose(in);
  }
  ++(counts.*field);
  if (FILE *out = std::fopen(host.c_str(), "wb")) {
    std::fwrite(&counts, sizeof counts, 1, out);
    std::fclose(out);
  }
}

bool Fails(const std::string &point) { return plat::ComponentShouldFail(BIDI_DEVICE_COMPONENT, point); }

// Every failure leaves the scripted last error.
void Failed() {
  DWORD error = ERROR_GEN_FAILURE;
  // The loop does not stop at a match, so the last switch in the list wins: with "error5" and
  // "error14" both set, the error is 14.
  for (DWORD e : {5u, 10u, 14u, 56u}) {
    if (Fails("error" + std::to_string(e))) error = e;
  }
  SetLastError(error);
}

Handle *Own(HANDLE device) { return static_cast<Handle *>(device); }

Answer *OwnAnswer(void *answer) { return static_cast<Answer *>(answer); }

// Null arguments return FALSE without touching the last error. A device that does not speak bidi
// still opens with TRUE; only *supported tells the difference.
BOOL Open(LPCWSTR printerName, HANDLE *device, DWORD *supported) {
  if (!printerName || !device || !supported) return FALSE;
  *device = nullptr;
  *supported = 0;
  if (Fails("open")) {
    Failed();
    return FALSE;
  }
  auto *handle = new Handle{};
  handle->answers[0] = {handle, false};
  handle->answers[1] = {handle, true};
  // The description is read anew here and then stays fixed for the life of the handle. A line that
  // cannot be read gives the same error as a missing file.
  if (!BidiDeviceRead(&handle->device)) {
    delete handle;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Counted only once the handle is certain, so failed opens leave the count alone.
  Count(&BidiDeviceCounts::opens);
  *device = handle;
  *supported = handle->device.supported && !Fails("unsupported") ? 1 : 0;
  return TRUE;
}

// Also ends both answers of the handle, so they must not be used afterwards. A null handle is
// ignored and not counted.
void Close(HANDLE device) {
  if (!device) return;
  Count(&BidiDeviceCounts::closes);
  delete Own(device);
}

BOOL Request(HANDLE device, void **answer, DWORD, DWORD *status) {
  if (!device || !answer) return FALSE;
  // Counted before the switches are looked at, so refused requests are included.
  Count(&BidiDeviceCounts::requests);
  if (status) *status = 0;
  // The one failure that still hands out a usable answer; callers tell it from the others by the
  // last error. The plain failure below leaves *answer untouched.
  if (Fails("request102")) {
    *answer = &Own(device)->answers[0];
    SetLastError(ERROR_SEM_IS_SET);
    return FALSE;
  }
  if (Fails("request")) {
    Failed();
    return FALSE;
  }
  *answer = &Own(device)->answers[0];
  return TRUE;
}

// Accepts kind 15 only. Another kind returns FALSE, uncounted and with the last error unchanged.
BOOL PropertyRequest(HANDLE device, void **answer, WORD kind, DWORD) {
  if (!device || !answer || kind != 15) return FALSE;
  Count(&BidiDeviceCounts::requests);
  if (Fails("property")) {
    Failed();
    return FALSE;
  }
  *answer = &Own(device)->answers[1];
  return TRUE;
}

BOOL ModelName(HANDLE device, DWORD, LPWSTR buffer, DWORD chars) {
  if (!device || !buffer || chars == 0) return FALSE;
  if (Fails("model")) {
    Failed();
    return FALSE;
  }
  const std::string &model = Own(device)->device.model;
  DWORD i = 0;
  // Stops one short of chars to leave room for the terminator: "Model" with chars = 4 becomes
  // "Mod". The uint8_t cast keeps bytes from 0x80 up from being sign-extended into wrong wide
  // characters.
  for (; i + 1 < chars && i < model.size(); ++i) buffer[i] = WCHAR(uint8_t(model[i]));
  buffer[i] = 0;
  return TRUE;
}

// Delivers bytes with the sizes-first rule; -1 when the buffer is short.
LONG Deliver(const void *bytes, DWORD size, LONG result, void *buffer, DWORD capacity, DWORD *needed) {
  *needed = size;
  // A null buffer is a size query: the size is already in *needed, and the result is the same as
  // for a full read.
  if (!buffer) return result;
  if (capacity < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  // Empty data may come with a null pointer, which must not reach memcpy.
  if (size) std::memcpy(buffer, bytes, size);
  return result;
}

// The size is in bytes but the result in entries: three codes give *needed = 12 and result 3.
LONG DeliverList(const std::vector<uint32_t> &list, void *buffer, DWORD capacity, DWORD *needed) {
  return Deliver(list.data(), DWORD(list.size() * 4), LONG(list.size()), buffer, capacity, needed);
}

// The terminator is part of the size, so "AB" needs 3 bytes and returns 1. An empty text delivers
// nothing and returns 0.
LONG DeliverText(const std::string &text, void *buffer, DWORD capacity, DWORD *needed) {
  if (text.empty()) return Deliver(nullptr, 0, 0, buffer, capacity, needed);
  return Deliver(text.c_str(), DWORD(text.size() + 1), 1, buffer, capacity, needed);
}

// Returns the entry count, 0 when the device has nothing for this kind, and -1 on failure.
LONG GetData(void *answer, DWORD kind, void *buffer, DWORD size, DWORD *needed) {
  if (!answer || !needed) return -1;
  *needed = 0;
  if (Fails("data" + std::to_string(kind))) {
    Failed();
    return -1;
  }
  const BidiDevice &d = OwnAnswer(answer)->owner->device;
  // Looked up first, so a raw statement overrides the built-in kinds below. Its count is returned
  // as written, even if it does not match the bytes.
  if (auto raw = d.raw.find(kind); raw != d.raw.end()) {
    return Deliver(raw->second.bytes.data(), DWORD(raw->second.bytes.size()), raw->second.count, buffer, size,
                   needed);
  }
  switch (kind) {
    case 1:
      return DeliverList(d.trays, buffer, size, needed);
    case 20:
      return DeliverList(d.paper, buffer, size, needed);
    case 21:
      return DeliverList(d.media, buffer, size, needed);
    case 23:
      return DeliverList(d.attributes, buffer, size, needed);
    case 2:
      return DeliverList(d.options, buffer, size, needed);
    case 11:
      return d.hasMemory ? Deliver(&d.memory, 4, 1, buffer, size, needed) : 0;
    case 8:
      return DeliverText(d.system, buffer, size, needed);
    default:
      return 0;
  }
}

BOOL GetProperty(void *answer, DWORD kind, DWORD propertyId, void *buffer, DWORD size, DWORD *needed) {
  if (!answer || !needed || kind != 15) return FALSE;
  *needed = 0;
  if (Fails("property" + std::to_string(propertyId))) {
    Failed();
    return FALSE;
  }
  const BidiDevice &d = OwnAnswer(answer)->owner->device;
  LONG result = 0;
  switch (propertyId) {
    case 258:
      // Only -1 counts as failure at the end, so a device without a memory type returns TRUE with
      // *needed = 0.
      result = d.hasMemoryType ? Deliver(&d.memoryType, 4, 1, buffer, size, needed) : 1;
      break;
    case 2:
      result = DeliverText(d.emulation, buffer, size, needed);
      break;
    case 259:
      result = DeliverText(d.other, buffer, size, needed);
      break;
    default:
      return FALSE;
  }
  // A size query the device refuses while still saying the size.
  if (!buffer && result != -1 && Fails("deny" + std::to_string(propertyId))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return result != -1;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

// Callers find a call by its slot number, so the order of the slots is part of the interface.
struct BidiTable {
  uint64_t header;
  void *slots[8];
};

// Only the attach can be refused; other reasons return TRUE.
EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason != DLL_PROCESS_ATTACH || !Fails("load");
}

// The caller's table is plain memory to this library, so the export takes it
// untyped, as the caller calls it.
EXPORT BOOL TavenInitializeBidiApiV2W(void *memory) {
  auto *table = static_cast<BidiTable *>(memory);
  if (!table) return FALSE;
  if (Fails("export")) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  Count(&BidiDeviceCounts::binds);
  table->header = 0x0002000100000000ull;
  // The casts drop the signatures, so the compiler will not notice when a function here no longer
  // matches what callers expect.
  table->slots[0] = reinterpret_cast<void *>(Open);
  table->slots[1] = reinterpret_cast<void *>(Close);
  table->slots[2] = reinterpret_cast<void *>(Request);
  table->slots[3] = reinterpret_cast<void *>(PropertyRequest);
  table->slots[4] = reinterpret_cast<void *>(ModelName);
  // Left empty so that the two calls after it keep their places.
  table->slots[5] = nullptr;
  table->slots[6] = reinterpret_cast<void *>(GetData);
  table->slots[7] = reinterpret_cast<void *>(GetProperty);
  return TRUE;
}
