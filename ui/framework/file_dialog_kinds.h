// The kinds of file-dialog page, one row each (file_dialog_pages.cpp).
#pragma once

#include "plat/base.h"

struct PageRecord;

// Item and control ids that the file dialogs read and fill.
constexpr WORD kCtlPictureFile = 2341;  // the picture file's text
constexpr WORD kCtlOptionFile = 2586;   // the option file in use
constexpr WORD kCtlProfileFile = 2825;  // the colour profile's file
constexpr WORD kItemOptionFileSave = 973;    // wdmOvlPath
constexpr WORD kItemSpoolFolderAll = 1135;   // wdmSpoolDirectoryAll
// The value of the folder for intermediate files (driver key or printer).
constexpr char16_t kSpoolFolderValue[] = u"SpoolDirectory";

struct FileDialogKind {
  DWORD flag;           // the page flag that makes the kind
  WORD pageId;          // the model's page of that kind
  WORD filterStringId;  // description of the filter; 0: no filter
  LPCWSTR pattern;      // null: no filter
  WORD titleStringId;   // 0: no title
  LPCWSTR folderKey;    // null: the folder is not remembered
  bool save;            // the save dialog rather than the open one
  WORD allFilesStringId = 0;  // description of a second filter, "*.*"; 0: none
};

// The row of the first kind flag the page carries, in table order; null
// for a page that is no file dialog.
const FileDialogKind *FileDialogKindOf(const PageRecord *page);
