// The item rows of a driver context. One block holds a context's table
// header, its rows and their extensions. Until the load of a new context
// that loads its settings, the table shows the process's one image of the
// template's rows instead: what runs before the load (the language step and
// the setting hooks' start-up event) may read the rows but never write them
// or keep their addresses, so the rows need filling only once, from the
// template or straight from a kept load.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemTable;
struct ItemRuntimeDescriptor;
struct ItemExtension;

// Makes the context's item table. With `shareUntilLoad` its rows are the
// process's image of the template's until ContextRowsFill; else the
// context's own from the start. False when the table cannot be made.
bool ContextRowsCreate(DriverContext *context, const ItemTable *source, bool shareUntilLoad);
// Gives a context whose rows are still the shared image rows of its own:
// copies of `rows` and `extensions` (as many as the table counts), or of
// the template's when null. Each row is pointed at its own extension: the
// rows' extension addresses are not read, unless `rowsPointAt` says that
// row i points at rowsPointAt + i and that is where the context's own
// extensions are (a block freed and taken again), when they are kept as
// they are. Nothing when the rows are already the context's own.
void ContextRowsFill(DriverContext *context, const ItemRuntimeDescriptor *rows, const ItemExtension *extensions,
                     const ItemExtension *rowsPointAt = nullptr);
// Where the context's own extensions are (or will be, while its rows are
// the shared image).
const ItemExtension *ContextRowsOwnExtensions(const DriverContext *context);
// True while the context's rows are the shared image.
bool ContextRowsShared(const DriverContext *context);
// Frees the context's table, its rows and extensions.
void ContextRowsFree(DriverContext *context);
// A block laid out as a context's table for `count` rows (the header, then
// the rows and the extensions, each starting a cache line), not cleared;
// freed with GlobalFree. Null without memory.
struct ItemRuntimeTable *ContextRowsBlock(int count);
ItemRuntimeDescriptor *ContextRowsBlockRows(struct ItemRuntimeTable *block);
ItemExtension *ContextRowsBlockExtensions(struct ItemRuntimeTable *block);

#ifndef NDEBUG
// Stops the process when the shared image differs from the template's rows
// or when the context keeps an address inside it (in its own fields, its
// work area, a setting hook's state or the deliverable's record).
void ContextRowsCheckUntouched(const DriverContext *context);
#endif
