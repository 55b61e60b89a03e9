// Services of the pages: the combined font list and the font substitution
// table held in the settings, file and user-size questions, and the HTML
// help control.
#pragma once

#include <mutex>

#include "plat/base.h"

struct DriverContext;

// Device fonts and then option fonts.
DWORD FontListCount(DriverContext *context);
// The face name at the index of the combined list; "" past its end.
LPCWSTR FontListNameAt(DriverContext *context, DWORD index);
// Replaces the substitution table (a GlobalAlloc block of `count` 128-byte
// pairs that the context owns from then on); null reloads the printer's
// default table. The first replacement in a context keeps the table it
// replaces for the settings history. False when the table cannot be taken:
// it then stays the caller's and the current table stays in place.
BOOL FontSubstSetTable(DriverContext *context, DWORD count, void *table);
// The device font of the first pair whose TrueType name is the name, else
// the first name of the combined font list ("" when there is none).
LPCWSTR FontSubstLookup(DriverContext *context, LPCWSTR trueTypeName);

// 1 when the file opens for reading.
int UiFileExists(LPCWSTR path);
// 1 when lengths show in millimetres and the paper is the user size (256).
int UiIsUserSizeInMillimetre(DriverContext *context);

// The HTML help control: found once through its class key, else by name,
// then its entry point with ordinal 15. Once binding failed, every later
// call answers 0 without trying again.
using HtmlHelpProc = HWND (*)(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data);
class HtmlHelpBinding {
 public:
  HtmlHelpBinding() = default;
  HtmlHelpBinding(const HtmlHelpBinding &) = delete;
  HtmlHelpBinding &operator=(const HtmlHelpBinding &) = delete;
  // The module goes when the binding does (the process's at its end).
  ~HtmlHelpBinding();
  HWND Call(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data);

 private:
  void Bind();
  std::once_flag once_;
  HMODULE module_ = nullptr;
  HtmlHelpProc proc_ = nullptr;
};
// The process's binding; the module stays loaded for the process's life.
HWND UiHtmlHelp(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data);
