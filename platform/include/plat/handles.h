// Kernel-object handles of the layer. Every area that hands out HANDLEs
// (files, mappings, searches, mutexes, events ...) allocates them here with its
// kind, so that CloseHandle can dispatch to the area's close function and a
// handle of one kind is never taken for another.
#pragma once

#include "plat/base.h"

namespace plat {

enum HandleKind : int {
  kHandleNone = 0,
  kHandleFile = 1,
  kHandleFileMapping = 2,
  kHandleFind = 3,  // closed by FindClose, not CloseHandle
  kHandleMutex = 4,
  kHandleEvent = 5,
  kHandleSemaphore = 6,
  kHandleThread = 7,
  kHandleProcess = 8,
  kHandleToken = 9,
  kHandleRegKey = 10,   // closed by RegCloseKey, not CloseHandle
  kHandlePrinter = 11,  // closed by ClosePrinter, not CloseHandle
  kHandleKindCount = 16,
};

// Frees the object behind a handle; returns FALSE with the last error set
// when it cannot.
using HandleCloseFn = BOOL (*)(void *object);

// Sets the close function of a kind (call once, e.g. from a static
// initialiser of the area).
void HandleRegister(HandleKind kind, HandleCloseFn close);

// A new handle for an object. Never null nor INVALID_HANDLE_VALUE.
HANDLE HandleCreate(HandleKind kind, void *object);
// The object behind a handle of that kind, or null (last error
// ERROR_INVALID_HANDLE) when the handle is unknown or of another kind.
void *HandleObject(HANDLE handle, HandleKind kind);
// The kind of a live handle, kHandleNone when unknown.
HandleKind HandleKindOf(HANDLE handle);
// Forgets a handle without closing its object; returns the object (or null
// when the handle is unknown or of another kind).
void *HandleRelease(HANDLE handle, HandleKind kind);

}  // namespace plat

extern "C" {
// Releases the handle and closes its object through the kind's close
// function. ERROR_INVALID_HANDLE for unknown handles and for searches.
BOOL CloseHandle(HANDLE handle);
}
