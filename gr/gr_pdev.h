// The physical device of a print job and its record buffer with the output
// binding. Every per-device allocation comes from the device heap.
#pragma once

#include <cstddef>

#include "gr_records.h"
#include "plat/base.h"
#include "plat/machine.h"

struct DriverContext;
struct PluginList;
struct PluginIdList;
struct ClipState;
struct GrPdev;

constexpr DWORD GR_PDEV_MAGIC = 0x19651013;

// Flags of the device.
constexpr DWORD GR_FLAG_DOC_STARTED = 0x4;
constexpr DWORD GR_FLAG_OUTPUT_FAILED = 0x8;
constexpr DWORD GR_FLAG_PAGE_OPEN = 0x8000;
constexpr DWORD GR_FLAG_AFTER_RESET = 0x100000;

constexpr DWORD GR_CHUNK_UNIT = 10240;
constexpr DWORD GR_FLUSH_PENDING = 0x100000;
constexpr DWORD GR_SPOOL_PIECE = 4096;

// The device heap: a list head; each block carries a link to the block
// allocated before it. The failure injection reaches the paths that run
// only when memory is short: `SucceedFirst` more allocations work (-1:
// injection off), then `Failures` fail (-1: all of them).
struct GrHeap {
  void *newest;
  LONG SucceedFirst;
  LONG Failures;
};

// A chunk of the record buffer: header, then the data bytes. A lent chunk
// holds none: its bytes are a caller's (an image's rows as they lie), it
// stands for a chunk of `lentCapacity` bytes and leaves the buffer, flushed
// or copied into a chunk of its own, before the call that lent it returns.
struct GrChunk {
  GrChunk *next;
  BYTE *fill;
  BYTE *end;
  const BYTE *lent;  // null for a chunk's own bytes
  DWORD lentCapacity;
};
struct GrFirstChunk {
  GrChunk header;
  BYTE data[GR_CHUNK_UNIT];
};

// Write procedure of the stream: the output library's DrvSplWritePrinter or
// a filter's Write entry.
using GrWriteProc = BOOL (*)(HANDLE spool, LPVOID bytes, DWORD count, LPDWORD written);

struct GrRecordBuffer {
  HANDLE Printer;
  GrPdev *Device;
  GrFirstChunk FirstChunk;
  GrChunk *Head;
  GrChunk *Current;
  DWORD Bytes;
  LONG Count;
  HMODULE Library;
  HANDLE SpoolHandle;
  GrWriteProc Write;
  // Flushes so far: a record withdrawn after a flush sent part of it can
  // no longer be taken back (see GrRollbackRecord).
  DWORD Flushes;
};

// The filter plug-in's procedure table, packed as the plug-in hands it out.
using GrFilterOpen = BOOL (*)(HANDLE *spool, char **names);
using GrFilterSpool = void (*)(HANDLE spool);
using GrFilterStartDoc = void (*)(HANDLE spool, HANDLE printer, DWORD jobId);
using GrFilterEndPage = BOOL (*)(HANDLE spool);
#pragma pack(push, 1)
struct FilterInterface {
  DWORD Header;
  GrFilterOpen Open;
  GrFilterSpool Close;
  GrFilterStartDoc StartDoc;
  GrFilterSpool EndDoc;
  GrFilterSpool StartPage;
  GrFilterEndPage EndPage;
  GrWriteProc Write;
};
#pragma pack(pop)
static_assert(sizeof(FilterInterface) == 60);
static_assert(offsetof(FilterInterface, Open) == 4 && offsetof(FilterInterface, Close) == 12);
static_assert(offsetof(FilterInterface, StartDoc) == 20 && offsetof(FilterInterface, EndDoc) == 28);
static_assert(offsetof(FilterInterface, StartPage) == 36 && offsetof(FilterInterface, EndPage) == 44);
static_assert(offsetof(FilterInterface, Write) == 52);

using GrFilterGetInterface = DWORD (*)(DWORD version, void **table);
using GrFilterDisposeInterface = void (*)(void *table);

// A styled pen as its realisation worked it out (line_attributes.cpp),
// kept with every input it was made from in the set its inputs hash to:
// pages repeat a few styles, and the dash mask takes divisions per step.
constexpr int kGrStyleMemoSlots = 128;  // in sets of two
constexpr int kGrStyleMemoLengths = 16;
struct GrStyleMemo {
  BYTE count;  // style entries; 0: an empty slot
  BYTE answer;
  WORD unit;   // a cosmetic entry's length in device units
  DWORD fl, join, cap;
  DWORD width, miter;  // the bits of the width and the miter limit
  LONG scale;          // the transform's, where the width needs it; else -1
  LineAttributes pen;  // all but its colour
  // Last: a look-up reads the fields above and only the entries a style has.
  DWORD entries[kGrStyleMemoLengths];  // the bits of the style entries
};

struct GrPdev {
  DWORD Magic;
  DriverContext *Context;
  GrHeap *Heap;
  HANDLE Printer;
  HANDLE EngineDevice;
  HANDLE Surface;
  HANDLE Palette;
  DWORD Flags;
  DWORD PaperWidth, PaperLength;
  DWORD PhysWidth, PhysHeight;
  DWORD PrintWidth, PrintHeight;
  LONG PrintWidthMm10, PrintHeightMm10;
  DWORD PaperSize;
  LONG OffsetX, OffsetY;
  LONG PageCount;
  LONG DeviceFontCount;
  HMODULE Module;
  SHORT Copies;
  SHORT ImagePrint;
  SHORT ColorProcess;
  SHORT Orientation;
  WORD Resolution;
  SHORT LanguageId;
  SHORT JobBinder;
  DWORD MachineTypeColor;
  DWORD EmfSpool;
  DWORD Color;
  SHORT PrintAreaMode;
  DWORD DefaultFontOn;
  DWORD OutlineSpecialText;
  DWORD DrawNothing;
  SHORT MonoDeviceSurface;
  SHORT FewHooks;
  DWORD PathLimitOn;
  char *JobName;
  SHORT JobNameLength;
  void *DeviceFonts;
  ::ClipState *ClipState;
  DeviceBrush ScratchBrush;
  GrRecordBuffer Records;
  SHORT LineValid;
  SHORT LastLineWidth;
  DWORD LastStyleMask;
  BYTE LastCap, LastJoin, LastStylePhase;
  DWORD LastMiterLimit;
  DWORD LastStyleUnit;
  SHORT RopValid;
  BYTE LastRop;
  SHORT KindValid;
  BYTE LastKind;
  SHORT BrushValid;
  WORD LastBrushKind;
  SHORT LastBrushOrigin[2];
  SHORT AttrValid;
  struct {
    SHORT ColourKind;
    SHORT Outline;
    DWORD Background;
    DWORD Foreground;
    DWORD PatternColour;
    SHORT Usage;
    DWORD HostIcm;
  } LastAttributes;
  SHORT FontValid;
  LONG FontId;
  BYTE FontKind;
  DWORD BandX, BandY;
  LONG BandCount;
  DWORD SurfaceWidth, SurfaceHeight;
  LPCWSTR OutputLibName;
  HANDLE ColorTransform, ColorProfile;
  BYTE ColorMatching;
  BYTE IcmType;
  DWORD TextAsBitmap;
  void *GlyphCache[1024];
  SHORT GlyphGeneration;
  // Entries in the glyph cache: a reset of an empty cache (most pages) does
  // not walk the 1024 buckets. Whatever adds an entry counts it.
  LONG GlyphCount;
  DWORD PrnMethod;
  void *DevmodeCopy;
  DWORD JobId;
  LONG PageStarted;
  DWORD TakeOver;
  DWORD ApiUse;
  DWORD PreviewJudge;
  DWORD PrnMethod7;
  OSVERSIONINFOW OsVersion;
  DWORD PlainPage;
  LONG FiltersOn;
  PluginList *FilterList;
  // The chain of ANSI file names the filter is opened with: its count holds
  // the slots, the terminating null included.
  PluginIdList *FilterNames;
  LONG FilterForcesRaw;
  FilterInterface *Filter;
  GrFilterGetInterface FilterGetInterface;
  GrFilterDisposeInterface FilterDisposeInterface;
  // The page texts kept between pages (job/header_cache.h), a block of the
  // device heap; null until the first page.
  struct GrHeaderCache *HeaderCache;
  // What the job's glyph bitmaps travel as (glyph_memo.h), a block of the
  // device heap; null until the first download.
  struct GrGlyphMemo *GlyphMemo;
  GrStyleMemo StyleMemo[kGrStyleMemoSlots];
  DWORD MagicEnd;
};

// True for a non-null device whose two magic words hold.
inline bool GrIsValidPdev(const GrPdev *device) {
  return device != nullptr && device->Magic == GR_PDEV_MAGIC && device->MagicEnd == GR_PDEV_MAGIC;
}

// The device heap. Blocks are not zero-filled; freeing a block that is not
// the heap's is ignored; destroying frees every block and the head.
GrHeap *GrHeapCreate();
void *GrHeapAlloc(GrHeap *heap, size_t size);
void GrHeapFree(GrHeap *heap, void *block);
void GrHeapDestroy(GrHeap *heap);
void GrHeapFailAfter(GrHeap *heap, LONG succeed, LONG failures);
