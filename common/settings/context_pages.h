// The page table of a driver context: its pages and their controls. A
// context's table shows the template's rows until a page is first asked for
// in a form that may be written (GroupFind); the rows and controls are then
// copied into the same table, which stays the context's. The template's
// pages and controls are constant, so a write can only reach a copy.
#pragma once

#include <vector>

#include "plat/base.h"

struct DriverContext;
struct PageTable;

// Gives a new context a table that shows the template's pages (or, with
// `shareTemplate`, the template's table itself, which the context never
// copies). False when there is no template table or no memory.
bool ContextPagesStart(DriverContext *context, bool shareTemplate);
// The context's pages, copied first when its table still shows the
// template's rows; null when the copy cannot be made.
PageTable *ContextPagesOwn(DriverContext *context);
// Frees the context's table and its copy of the rows, if it has one.
void ContextPagesFree(DriverContext *context);
// The context's pages as bytes: each page without its controls' address,
// then every page's controls in page order. Equal bytes: equal pages,
// whichever copy holds them.
void ContextPagesBytes(const DriverContext *context, std::vector<BYTE> &out);
// True while the context's table shows the template's rows: its pages are
// then the template's, which are constant, without comparing them.
bool ContextPagesShowTemplate(const DriverContext *context);
// The template's pages as bytes, as ContextPagesBytes gives a context's.
void ContextPagesTemplateBytes(std::vector<BYTE> &out);
