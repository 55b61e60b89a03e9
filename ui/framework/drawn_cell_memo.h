// The pixels of owner-drawn list entries kept per context: an entry drawn
// again from the same inputs is one copy of what its drawing gave last
// time. The caller names every input of the drawing in the key; the files
// the drawing read are vouched for by their recording (plat/change_stamps.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/change_stamps.h"
#include "plat/gdi.h"

struct DriverContext;

// What an entry's drawing depends on, as bytes: a head of plain values
// (no unset padding) and an optional long tail compared where it lies
// (the settings buffer).
struct DrawnCellKey {
  const void *head = nullptr;
  size_t headBytes = 0;
  const void *tail = nullptr;
  size_t tailBytes = 0;
};

// An address or handle as a key part.
inline uint64_t DrawnCellBits(const void *p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }
// The DC's selected font, or 0: a key part for drawings that write text in
// whatever font the DC holds.
uint64_t DrawnCellDcFont(HDC dc);

// Copies the kept pixels of entry `slot` of list `list` onto `rect` of the
// DC when they were kept under the same key and size, the DC shows colours
// exactly and every file their drawing read is as it was; false when the
// entry must be drawn.
bool DrawnCellShow(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect);
// Keeps what `rect` of the DC shows now, just drawn wholly from the key's
// inputs, as the entry's pixels, with the recording of the files its
// drawing read (taken over; null: it read none). Nothing is kept when the
// DC cannot give every pixel of the rectangle back exactly (a palette, a
// clip that cuts into it).
void DrawnCellKeep(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect,
                   plat::ChangeStamps *reads);
// How many entries the context keeps (for tests).
size_t DrawnCellCount(DriverContext *context);
// Frees what the context keeps.
void DrawnCellsFree(DriverContext *context);
