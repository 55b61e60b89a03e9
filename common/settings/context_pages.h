// The page table of a driver context: its pages and their controls. A
// context starts by showing the template's pages through a header of the
// process's own, and gets a copy of its own when a page is first asked for
// in a form that may be written (GroupFind). The template's pages and
// controls are constant, so a write can only reach the copy.
#pragma once

#include <vector>

#include "plat/base.h"

struct DriverContext;
struct PageTable;

// Shows the template's pages in a new context (or, with `shareTemplate`,
// the template's table itself, which the context never copies). False when
// the template has no page table.
bool ContextPagesStart(DriverContext *context, bool shareTemplate);
// The context's pages, copied first when they are still the template's
// shown through the header; null when the copy cannot be made.
PageTable *ContextPagesOwn(DriverContext *context);
// Frees the context's own copy, if it has one.
void ContextPagesFree(DriverContext *context);
// The context's pages as bytes: each page without its controls' address,
// then every page's controls in page order. Equal bytes: equal pages,
// whichever copy holds them.
void ContextPagesBytes(const DriverContext *context, std::vector<BYTE> &out);
