// The pixels of owner-drawn list entries and of windows' client areas kept
// per context: an entry drawn again from the same inputs is one copy of
// what its drawing gave last time (an entry of a list that looks like
// another of it: one copy of their shared pixels and one of its own where
// it differs). The caller names every input of the
// drawing in the key; the files the drawing read are vouched for by their
// recording (plat/change_stamps.h).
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

// A window's client area, `size` from its origin, kept the same way under
// an entry of its own (never one of a list's). The window's pixels are
// composed off-screen and copied, so a clip on the DC cuts the copy as it
// would cut the drawing; the DC's colours are the caller's to vouch for.
// Copies the kept pixels onto the DC at (0, 0) when they were kept under
// the same key and size, and what was kept beside them into `beside`
// (when `besideBytes` long); false when the window must be drawn.
bool DrawnCellShowWindow(DriverContext *context, HWND window, const DrawnCellKey &key, HDC dc, SIZE size,
                         void *beside, size_t besideBytes);
// Draws the window's pixels anew through its entry: `draw` paints onto a
// fresh off-screen DC of default state holding full colours, then that is
// copied onto the DC at (0, 0) and kept under the key, with the
// `besideBytes` at `beside` as `draw` left them. False, with nothing drawn,
// when no such DC can be made.
bool DrawnCellComposeWindow(DriverContext *context, HWND window, const DrawnCellKey &key, HDC dc, SIZE size,
                            void (*draw)(HDC canvas, void *arg), void *arg, const void *beside,
                            size_t besideBytes);
// How many entries the context keeps (for tests).
size_t DrawnCellCount(DriverContext *context);
// Frees what the context keeps.
void DrawnCellsFree(DriverContext *context);
