// The list operations the application interface performs on the user's
// colour-matching profiles and on the chapter table. Each operation takes
// its own record; references are carried at full width.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ChapterEntry;

enum ApiListOp : DWORD {
  API_LIST_PROFILE_COUNT = 0,
  API_LIST_PROFILE_NAME = 1,
  API_LIST_CHAPTER_ADD = 2,
  API_LIST_CHAPTER_DELETE = 3,
  API_LIST_CHAPTER_CLEAR = 4,
  API_LIST_CHAPTER_READ = 5,
  API_LIST_CHAPTER_COMPARE = 6,
};

// Characters of the caller's buffer for a profile name.
constexpr DWORD API_PROFILE_NAME_CHARS = 260;

struct ApiProfileCountRecord {  // 0
  DWORD count;                  // out
};
struct ApiProfileNameRecord {  // 1
  DWORD index;
  LPWSTR buffer;  // API_PROFILE_NAME_CHARS characters
};
struct ApiChapterAddRecord {  // 2
  DWORD firstPage;
  DWORD zero;
  DWORD lastPage;  // 0 or the first page: a single page
  DWORD result;    // out: 0 added, 1 refused
};
struct ApiChapterDeleteRecord {  // 3
  DWORD index;
  DWORD result;  // out: 0 deleted, 1 refused
};
struct ApiChapterClearRecord {  // 4
  DWORD result;  // out: 0
};
struct ApiChapterReadRecord {  // 5
  DWORD index;
  DWORD page;      // out
  DWORD kind;      // out
  DWORD tray;      // out
  DWORD print;     // out
  DWORD rangeEnd;  // out: last page of a page range, else 0
};
struct ApiChapterCompareRecord {  // 6
  const ChapterEntry *a;
  const ChapterEntry *b;
  DWORD result;  // out: 1 when they differ
};

// 1 when the operation was performed, 0 for an unknown operation or a
// missing context or record.
DWORD ApiListOperation(DriverContext *context, DWORD operation, void *record);
