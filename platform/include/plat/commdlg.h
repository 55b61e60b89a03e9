// The old-style open and save common dialogs, with a hook and a custom
// template (the file-name edit 1152, the folder list 1121, the file list
// 1120 and the file-type list 1136). Their input comes from the script.
#pragma once

#include "plat/window.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// 152 bytes.
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void *pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, Flags) == 96 &&
              offsetof(OPENFILENAMEW, lpfnHook) == 120);

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40, OFN_ALLOWMULTISELECT = 0x200,
                OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_NOLONGNAMES = 0x40000,
                OFN_EXPLORER = 0x80000;
constexpr int IDC_FILE_NAME = 1152, IDC_FOLDER_LIST = 1121, IDC_FILE_LIST = 1120, IDC_FILE_TYPES = 1136;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF, CDERR_FINDRESFAILURE = 0x0006, CDERR_NOHOOK = 0x000B,
                CDERR_STRUCTSIZE = 0x0001, FNERR_BUFFERTOOSMALL = 0x3003, FNERR_INVALIDFILENAME = 0x3002;

extern "C" {
// TRUE with the chosen path (old-style multiple choice: the folder, a
// blank and the names separated by blanks) in lpstrFile; FALSE on Cancel
// (CommDlgExtendedError 0) or failure (its code).
BOOL GetOpenFileNameW(OPENFILENAMEW *ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW *ofn);
DWORD CommDlgExtendedError();
}
