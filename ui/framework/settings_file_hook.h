// The hook procedure of every file-dialog page: it checks typed names,
// tries settings files before they are taken, and stores the folder for
// intermediate files. The parts below are its own, one file each.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;

// The OPENFILENAMEW hook; non-zero swallows the message.
UINT_PTR SettingsFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The Save, Load and Delete buttons of the settings-file dialog, which
// are also the button it ended with (UiWorkArea fileDialogResult).
constexpr WORD kFileDialogSave = 5001;
constexpr WORD kFileDialogLoad = 5002;
constexpr WORD kFileDialogDelete = 5003;

// Message ids of the file dialogs (texts of the language library).
constexpr WORD kMsgFileToLoadMissing = 10023;
constexpr WORD kMsgNameUnusable = 10024;
constexpr WORD kMsgExtensionDiffers = 10025;
constexpr WORD kMsgFileExists = 10026;
constexpr WORD kMsgFileToDeleteMissing = 10027;
constexpr WORD kMsgConfirmDelete = 10028;
constexpr WORD kMsgNotAPicture = 10043;
constexpr WORD kMsgTooManyPresets = 10049;
constexpr WORD kMsgOptionExtensionDiffers = 10060;
constexpr WORD kMsgFileReadOnly = 374;
constexpr WORD kMsgFileInUse = 375;

// One call of the hook: the dialog, its context and the page of the
// context's current page id.
struct FileHookCall {
  HWND dialog;
  DriverContext *context;
  PageRecord *page;
};

// A file dialog's start: the context (the dialog's custom data) kept as
// its user data, no context-help button from Windows Vista on, the child
// windows on their class procedures. The context, null when none.
struct OPENFILENAMEW;
DriverContext *FileHookInitDialog(HWND dialog, const OPENFILENAMEW *ofn);
// The page's extension ("rst", "bmp", "qpo").
LPCWSTR FileHookExtension(const PageRecord *page);
// A warning box over the dialog; OkCancel answers true for OK.
void FileHookWarn(const FileHookCall &call, WORD messageId);
bool FileHookAsk(const FileHookCall &call, WORD messageId);
// Presses the dialog's OK (through the hook again).
void FileHookPressOk(const FileHookCall &call);
// The edit text into the context's text buffer (1025 characters).
LPWSTR FileHookReadName(const FileHookCall &call);
// The folder path of the list followed by the name (or the name alone
// when absolute) into out; false when it would be 259 characters or more.
bool FileHookFullPath(const FileHookCall &call, LPCWSTR name, LPWSTR out, DWORD capacity);
// Loads the file to try it and puts every value back; the import status
// it left (0: the file can be taken).
DWORD FileHookTryLoad(const FileHookCall &call, LPCWSTR path, DWORD flags, bool writeBack);

// Command 1 (OK) and the Save, Load and Delete buttons.
UINT_PTR FileHookOnOk(const FileHookCall &call);
UINT_PTR FileHookOnButton(const FileHookCall &call, WORD command);
// OK on page 4015: the folder for intermediate files.
UINT_PTR FileHookStoreSpoolFolder(const FileHookCall &call);
