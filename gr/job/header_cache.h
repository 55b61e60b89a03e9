// The page texts (PageStart, PageEnd) kept per device between pages. A page
// text is composed anew only when something it was made from has changed:
// the kept text names the items whose values went into it and is written
// again only while every one of them still reads the same. A text made from
// anything else (conditions, generated values, item texts, font lines) is
// never kept, so those are composed on every page as before.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct GrRecordBuffer;
struct GrPdev;
struct ItemRuntimeDescriptor;
struct MdImCommandBlock;

constexpr int GR_GROUP_PAGE_START = 3;
constexpr int GR_GROUP_PAGE_END = 4;
constexpr int GR_HEADER_DEPS_MAX = 16;
constexpr int GR_HEADER_CACHE_TEXT = 1024;

// What a composition read: each item with the option id it had. `keepable`
// is cleared by any piece the item values alone do not decide.
struct GrHeaderDeps {
  bool keepable;
  int count;
  const ItemRuntimeDescriptor *items[GR_HEADER_DEPS_MAX];
  ULONG_PTR values[GR_HEADER_DEPS_MAX];
};

// Notes an item value the text was made from; too many make it unkeepable.
void GrHeaderDepsAdd(GrHeaderDeps *deps, const ItemRuntimeDescriptor *item, ULONG_PTR value);

// One kept element: the context, item table and group it was made for,
// its dependencies and the framed bytes (8-byte element header and text).
struct GrHeaderCacheEntry {
  const DriverContext *context;
  const void *items;
  const MdImCommandBlock *group;
  bool valid;
  GrHeaderDeps deps;
  DWORD bytes;
  BYTE block[8 + GR_HEADER_CACHE_TEXT + 4];
};

struct GrHeaderCache {
  GrHeaderCacheEntry pageStart;
  GrHeaderCacheEntry pageEnd;
};

// Writes the page-start or page-end group's element of type
// `type` through the record buffer, from the device's kept text when it is
// still what the group would compose, else composed and kept anew. The
// bytes are those of GrPutHeaderText. FALSE when composing or writing fails.
BOOL GrPutKeptHeaderText(GrRecordBuffer *buffer, DriverContext *context, BYTE type, int group);
// Forgets the device's kept texts.
void GrHeaderCacheClear(GrPdev *device);
