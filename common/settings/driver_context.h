// The driver context: the record behind every property sheet, print job and
// application handle. It is a deep copy of the template context of the
// model database, filled from the spooler, the data file and stored settings.
#pragma once

#include "plat/base.h"

struct ItemRuntimeTable;
struct PageTable;
struct NamedControlTable;
struct OptionValueTable;
struct MessageTable;
struct ModelConstants;
struct ModelImage;
struct WorkArea;
struct DriverNameRow;
struct PRINTER_INFO_2W;

// Pointer-sized fields in the order of the template context.
struct DriverContext {
  HANDLE printer;
  HANDLE printer2;
  ULONG_PTR activePageId;  // set by the user-interface library
  ItemRuntimeTable *items;  // own rows, each with its own extension
  PageTable *pages;          // own rows and control rows
  const NamedControlTable *controls;  // shared with the template
  const OptionValueTable *optionValues1;
  const OptionValueTable *optionValues2;
  const MessageTable *messages;
  ModelConstants *constants;
  BYTE *settings;            // the SettingsBuffer; none for open modes above 3
  const ModelImage *image;   // belongs to the process image list
  WorkArea *work;
  HMODULE resourceLibrary;
  HMODULE resourceLibrary2;
};
static_assert(sizeof(DriverContext) == 15 * sizeof(void *));

// Creation mode: bits 0-7 the open mode, then these flags.
constexpr WORD CONTEXT_OPEN_MODE_MASK = 0x00FF;
constexpr WORD CONTEXT_NO_SETTINGS_LOCK = 0x0100;
constexpr WORD CONTEXT_NO_ADMIN_TEST = 0x0200;
constexpr WORD CONTEXT_LOAD_STORED_ITEMS = 0x0400;
constexpr WORD CONTEXT_REUSE_ANY_OPEN_MODE = 0x0800;
constexpr WORD CONTEXT_REUSE_ANY_HANDLE = 0x1000;

// Context kinds that the settings library itself tells apart.
constexpr DWORD CONTEXT_KIND_EXC = 0x100000;
constexpr DWORD CONTEXT_KIND_DRVAPI = 0x200000;
constexpr DWORD CONTEXT_KIND_STORED_AS = 0x20000000;  // what 0x10000 becomes
constexpr DWORD CONTEXT_KIND_TABLE1 = 0x1000000;      // looked up in cache table 1
constexpr DWORD CONTEXT_KIND_SHEET = 0x2000000;       // matched by sheet mode 2

// Disposals of ContextDestroy.
constexpr WORD CONTEXT_DISPOSE_CACHE2 = 0;
constexpr WORD CONTEXT_DISPOSE_CACHE1 = 4;
constexpr WORD CONTEXT_DISPOSE_NOW = 5;

DriverContext *ContextCreate(HANDLE printer, HANDLE printer2, void *callerData, DWORD kind);
// info: the caller's printer information level 2, or null to ask the spooler.
DriverContext *ContextCreateEx(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode,
                               DWORD kind, DWORD match, const PRINTER_INFO_2W *info);
void ContextRelease(DriverContext *context);
void ContextDestroy(DriverContext *context, WORD disposal);

// Steps of a deliverable's own context builder, each run in place of or
// after the library's (null: as the library does).
struct ContextBuildSteps {
  // Sets the work area's language code (instead of the help-file rule).
  LPCWSTR (*languageCode)(DriverContext *context);
  // Runs after the stored items are loaded, before the base copy is taken.
  void (*itemsLoaded)(DriverContext *context);
  // The default devmode and the item load at creation (null: the library's).
  BYTE *(*buildDefault)(DriverContext *context, WORD openMode);
  int (*loadItems)(DriverContext *context);
  // The context refers to the template's page table instead of a copy of
  // its own; freeing the context leaves that table alone.
  bool sharePageTable;
  // True while the deliverable's own record of the work area (`ui`) holds
  // no address or handle, so that a kept load may carry it as bytes (null:
  // a context with such a record is never served from a kept load).
  bool (*ownRecordPlain)(const DriverContext *context);
};
// ContextCreateEx with a deliverable's steps.
DriverContext *ContextCreateWith(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode,
                                 DWORD kind, DWORD match, const PRINTER_INFO_2W *info,
                                 const ContextBuildSteps *steps);
// Frees a context and everything it holds, bypassing the cache. Without
// freeFontLists the font-list items of its settings are left as they are;
// the memory of the lists still goes with the context that owns them.
void ContextFreeNow(DriverContext *context, bool freeFontLists);

// Fills the base copy from the current settings, with its own font lists.
int ContextLoadBase(DriverContext *context);
int ContextFreeBaseFonts(DriverContext *context);

// Rows of the model's table of driver names (case-sensitive match).
const DriverNameRow *DriverNameFind(DriverContext *context, LPCWSTR name);
int DriverNameCount(DriverContext *context);
const DriverNameRow *DriverNameAt(DriverContext *context, int index);

// Clears the password and key items in every settings buffer of the
// context (before it is cached or freed).
void ContextClearSecrets(DriverContext *context);

// Zero-filled memory from the global allocator (GlobalFree), or null.
void *ZeroAlloc(SIZE_T size);

// A newly allocated copy of the printer's name (GlobalFree), or null.
LPWSTR PrnGetPrinterNameAlloc(HANDLE printer);
