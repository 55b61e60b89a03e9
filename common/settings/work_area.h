// The per-context record of state and scratch. The context builder
// allocates it zero-filled; every field added here must stay plain data
// (no constructors), because the record is copied from the template and
// cleared with memset.
#pragma once

#include <cstdint>
#include <type_traits>

#include "plat/base.h"

struct HookModule;
struct SavedSlot;
struct JcInterface;

// The job-control plug-in bound for a context (storage/job_control.h):
// library, open connection, both entries, the interface and its version.
struct JobControlPlugin {
  HMODULE module;
  HANDLE connection;  // null: no connection open
  void (*getInterface)();
  void (*disposeInterface)();
  JcInterface *iface;
  WORD version;
};

// A font list that a context owns. The 32-bit item slots of the device and
// option font lists cannot hold a 64-bit address, so they hold a reference
// that only this table can turn back into memory (driver_context_fonts.h).
struct ContextFontList {
  DWORD ref;   // 0 = unused entry
  void *list;  // GlobalAlloc block owned by the context
};
constexpr int kContextFontListSlots = 16;

// One user paper size as the paper, capability and devmode code read it.
struct FreeSizeRecord {
  char displayName[64];   // ANSI; entries 10 and 11 hold wide text here
  char displayName2[64];  // ANSI copy of the display text
  char userName[64];      // ANSI, the name the user gave
  LONG width;             // 1/1200 inch
  LONG length;
  SHORT tray;
  SHORT orientation;
};
static_assert(sizeof(FreeSizeRecord) == 204);
constexpr int kFreeSizeRecordCount = 12;  // slots 0-9, user size, print size

// Colour-matching values recorded while a nested sheet is open: items 133,
// 981, 982, 983 in that order, and which of them are held (bit i for value i).
struct CmmSnapshot {
  BYTE values[4];
  BYTE held;
};

// Printer-data and INI calls made for the context by the persistence
// passes (read by the benchmark and the tests).
struct PersistCounters {
  DWORD printerDataReads;
  DWORD printerDataWrites;
  DWORD iniReads;
  DWORD iniWrites;
  // Whole reads and writes: the data key listed at once, an INI section
  // read at once, several keys of a section written at once.
  DWORD printerDataKeyReads;
  DWORD iniSectionReads;
  DWORD iniSectionWrites;
};

// Rows a load pass keeps in the work area (the shipped model needs about
// 550).
constexpr int kLoadPassRowCapacity = 2048;

struct WorkArea {
  // Settings history (three settings buffers of full size, index 0 newest).
  BYTE *history[3];
  DWORD sheetMode;  // mode of the owning property sheet; 2 matters to the cache
  DWORD dirty;      // set by every item write
  WORD openMode;    // low byte of the creation mode
  WCHAR languageCode[3];
  WCHAR driverName[260];
  WCHAR textBuffer[1025];
  WCHAR printerName[260];  // the cache key
  // Change masks of the three history levels, then the current one.
  DWORD changeMasks[4];
  DWORD lastImportStatus;
  BYTE *baseCopy;    // values as loaded
  DWORD settingsLock;  // 1: take the cross-process settings lock
  DWORD adminTest;     // 1: ask the token; 0: counts as administrator
  DWORD kind;          // the caller's context kind; a cache key
  BYTE *lockedCopy;    // the administrator's locked defaults
  DWORD modelFlags;    // flag word of the matching driver-name row
  DWORD serverState;   // 0 unknown, 1 on a print server, 2 local
  DWORD attributesKnown;
  DWORD printerAttributes;
  SHORT allowNegative;  // numeric texts keep a minus sign

  DWORD settingsBytes;  // size of each settings buffer of this context
  DWORD hooksStarted;  // the hook modules were started and must be stopped

  // Font lists referenced from the item slots of this context's buffers.
  DWORD fontListSerial;
  ContextFontList fontLists[kContextFontListSlots];

  // Setting-hook modules (rows copied from the static table, each with its
  // state), the saved preset slots, the font table in force before the
  // user interface replaced it, and the chapter table of the chapter module.
  HookModule *hookModules;
  DWORD hookModuleCount;
  SavedSlot *savedSlots[16];
  DWORD priorFontTable;  // font-list reference; 0 = none
  void *chapterTable;  // GlobalAlloc block of the chapter module
  DWORD chaptersLoaded;
  DWORD prevChapterNum;  // wdmChapterNum before the last delete or clear

  // Condition predicates: the item descriptors they read, found once per
  // context (model/tray_paper.h), and the evaluator stack of 256 values with
  // the index of its next free place (model/condition_evaluator.h).
  struct ItemRuntimeDescriptor *condDescriptors[96];
  LONG *evalStack;
  SHORT evalTop;

  // Paths and names kept for the context (rebuilt at every call except the
  // model name, which is read again at each request).
  WCHAR driverIniPath[260];
  WCHAR commonIniPath[260];
  WCHAR driverDirectory[260];
  WCHAR modelName[33];
  // The directory of the context's driver as the spooler last answered it,
  // for that printer handle while this process's change count (plat
  // LocalWriteGeneration + 1; 0 = never asked) has not moved: the driver a
  // context runs keeps its files where they were when it was asked.
  WCHAR driverDirectoryKept[260];
  HANDLE driverDirectoryPrinter;
  uint64_t driverDirectoryGeneration;

  // Item persistence: scratch for values up to 1044 bytes, and counters.
  BYTE valueScratch[1044];
  PersistCounters persistCalls;
  // The rows of the item table whose rows are loadRowsTable that a load
  // pass outside a chapter pass has work for (storage/item_persistence.cpp),
  // found at the first such pass: most rows are kept nowhere, and the table
  // does not change while the context lives. Null table: not found yet, or
  // more rows than fit.
  const void *loadRowsTable;
  WORD loadRowCount;
  WORD loadRows[kLoadPassRowCapacity];
  // Saved-setting lists: the printer name put aside while a named section of
  // the driver INI stands in for it, and the user paper-size records.
  WCHAR savedPrinterName[260];
  FreeSizeRecord freeSizes[kFreeSizeRecordCount];
  // The user paper-size slot the free-size dialog edits (0-9).
  LONG freeSizeCurrent;

  // Colour-matching selections to put back when a nested sheet is cancelled.
  CmmSnapshot cmmSnapshot;
  // Set by the user interface when a sheet or dialog is closed with OK.
  DWORD dialogAccepted;
  // The application interface's state of the handle that owns the context;
  // null for every other context.
  struct ApiState *apiState;
  // Defaults from the user's locale (settings/item_services.h): the class
  // (0, 1, 2 or 5), the length unit (0 millimetre, 1 inch) and the paper.
  DWORD localeClass;
  DWORD localeUnit;
  DWORD localePaper;
  // The job-control plug-in of this context.
  JobControlPlugin jobControl;
  // The flags of the last devmode merge; the checked writes and the public
  // part import read them after the merge has returned.
  DWORD mergeFlags;
  // Set while the resolution fallback re-derives the page for a question.
  DWORD resolutionCheckActive;
  // While a pass over many strings runs (settings/resource_strings.h
  // ResourceMissMemo), the language code whose resource library could not
  // be loaded in it; empty when none failed. Zero depth: no pass.
  DWORD resourceMissDepth;
  WCHAR resourceMissCode[3];

  // The rendering library's special-page switches: a mark set while its
  // saved values (qdmOutPaperSize, qdmFuncSelectScale, qdmScaleType) hold
  // what the regional fit (fit*) or the standard paper (std*) replaced.
  DWORD fitMark;
  DWORD fitSaved[3];
  DWORD stdMark;
  DWORD stdSaved[3];

  // The printer-interface library's own part of the work area (its
  // ui/framework record, plain data in a GlobalAlloc block), made by that
  // library's context builder and freed with the work area; null in the
  // other deliverables.
  struct UiWorkArea *ui;

  // Answers kept between calls with what they were made from
  // (settings/context_memo.h), a block of its own made at first use; and
  // the count of loads and frees of the context's resource library, which
  // tells a kept name's library from a later one at the same handle.
  struct ContextMemo *memo;
  DWORD resourceLoads;
  // The load pass's copy of the printer's data key and INI sections, kept
  // for the next pass with what it read (storage/persist_snapshot.h); freed
  // with the memo.
  struct PersistKept *persistKept;

  // Fields of the other settings services follow here (paths and names,
  // locale defaults, hook states and saved slots, merge flags, evaluator
  // stack, chapter table, free sizes, value scratch, job-control state).
  // All of them are zero when the work area is created.
};

static_assert(std::is_trivially_copyable_v<WorkArea> && std::is_standard_layout_v<WorkArea>,
              "the work area is allocated zero-filled and copied as bytes");
