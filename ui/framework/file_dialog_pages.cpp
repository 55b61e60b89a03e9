// Which pages are file dialogs, and the pattern and folder key of each.
#include <cwctype>

#include "data/model_tables.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/file_dialog_kinds.h"

namespace {

// Decides from the low 16 bits of a page's flags whether it is a file dialog, and supplies its
// pattern and folder key. FileDialogKindOf takes the first matching row of kKinds, so row order
// matters for a page with several kind flags. FileFilterOf chooses by its own tests, not from the
// table, so a changed pattern has to be changed in both places.
constexpr WORD kPageOptionFileList = 1037;  // takes option files, though no file dialog

constexpr FileDialogKind kKinds[] = {
    {kPageSettingsOpen, 4001, 376, u"*.rst", 5002, u"OpenFilePath", false},
    {kPageSettingsSaveLoadDelete, 4002, 376, u"*.rst", 5003, u"SaveFilePath", true},
    {kPageColorProfile, 4003, 918, u"*.qcm", 917, nullptr, false, 920},
    {kPagePictureFile, 4003, 377, u"*.bmp", 5004, u"RefFilePath", false},
    {kPageOptionFileSave, 4007, 433, u"*.qpo", 5008, nullptr, false},
    {kPageOptionFile, 4008, 433, u"*.qpo", 5009, u"QporefPath", false},
    {kPageSettingsSave, 4009, 376, u"*.rst", 5010, u"RstSavePath", true},
    {kPageFolder, 4015, 0, nullptr, 0, nullptr, false},
};

// A null page gives no flags, so it matches no kind and gets the "*.rst" pattern.
DWORD KindFlags(const PageRecord *page) { return page ? page->PageFlags & 0xFFFF : 0; }

}  // namespace

const FileDialogKind *FileDialogKindOf(const PageRecord *page) {
  const DWORD flags = KindFlags(page);
  for (const FileDialogKind &kind : kKinds)
    if (flags & kind.flag) return &kind;
  return nullptr;
}

BOOL FilePageIsDialog(const PageRecord *page) { return FileDialogKindOf(page) ? TRUE : FALSE; }

BOOL FilePageIsNotDialog(const PageRecord *page) { return FilePageIsDialog(page) ? FALSE : TRUE; }

LPCWSTR FileFilterOf(const PageRecord *page) {
  const DWORD flags = KindFlags(page);
  if (flags & kPageColorProfile) return u"*.qcm";
  if (flags & kPagePictureFile) return u"*.bmp";
  if ((flags & (kPageOptionFileSave | kPageOptionFile)) || (page && page->PageId == kPageOptionFileList))
    return u"*.qpo";
  return u"*.rst";
}

BOOL FileMatchesFilter(const PageRecord *page, LPCWSTR lastFour) {
  if (!lastFour) return FALSE;
  LPCWSTR pattern = FileFilterOf(page);
  if (pattern[2] == u'*') return TRUE;
  if (lastFour[0] != u'.') return FALSE;
  // Stops at the first character that differs, so a shorter name is never
  // read past its end.
  for (int i = 1; i < 4; ++i) {
    // The pattern starts with an asterisk, hence the offset of one: for "*.rst", lastFour[1] is
    // compared with 'r'. Each letter may be in either case, so ".RsT" fits.
    const WCHAR wanted = pattern[i + 1];
    if (lastFour[i] != wanted && lastFour[i] != WCHAR(std::towupper(wint_t(wanted)))) return FALSE;
  }
  return TRUE;
}

LPCWSTR FileDialogPathKey(const PageRecord *page) {
  const DWORD flags = KindFlags(page);
  // Rows without a key are passed over here: a page with both kPageOptionFileSave and
  // kPageOptionFile gets "QporefPath", although its kind is the save row.
  for (const FileDialogKind &kind : kKinds)
    if ((flags & kind.flag) && kind.folderKey) return kind.folderKey;
  return nullptr;
}
