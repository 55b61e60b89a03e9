/*
 * Fills the context's user-code items from the settings INI file: whether a code is used, the code
 * itself and whether it is fixed. The printer's own section decides when it has an entry;
 * otherwise the most recent code of the same user is offered, switched off, and written back as
 * the printer's first entry. The items are set only after the file has been read and completed.
 * UserCodeLoadUnlessServer puts a print-server test in front of the load, and
 * UserCodeLoadIfSwitched answers 1 without reading anything.
 */
#include "storage/user_codes.h"

#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"

namespace {

constexpr WORD kItemServerLogCode = 10001;
constexpr WORD kItemLogCodeUse = 10002;
constexpr WORD kItemLogCode = 10003;
constexpr WORD kItemDllLogCode = 10273;

// The most recent code is kept with the name of the user who used it, and
// only that user is offered it.
bool MruBelongsToCaller(LPCWSTR file) {
  // An empty stored name belongs to nobody, so it answers false before the user name is even asked
  // for. The comparison ignores case.
  WCHAR owner[260] = {};
  IniGetString(kUserCodeMruSection, u"MRUUserName", u"", owner, 260, file);
  WCHAR user[260] = {};
  DWORD size = 257;
  if (!owner[0] || !GetUserNameW(user, &size)) return false;
  return plat::EqualNoCase(owner, user);
}

// A zeroed buffer of 260 characters, freed on every return path. Copying is deleted because two
// owners would free the same block.
struct Scratch {
  LPWSTR text = nullptr;
  Scratch() { text = static_cast<LPWSTR>(GlobalAlloc(GPTR, 260 * sizeof(WCHAR))); }
  ~Scratch() { GlobalFree(text); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
};

}  // namespace

int UserCodeLoad(DriverContext *context) {
  if (!context) return 0;
  Scratch path, present, mru;
  if (!path.text || !present.text || !mru.text) return 0;
  JoinSettingsDirPath(path.text, 260, kUserCodeIniName, context);
  LPCWSTR printer = GetIniSectionName(context);
  WCHAR code[260] = {};
  UINT use = 0;
  if (FileExists(path.text)) {
    IniGetString(printer, u"UserCode", u"", present.text, 260, path.text);
    IniGetString(kUserCodeMruSection, u"MRUUserCode", u"", mru.text, 260, path.text);
    // Read as text because the integer read gives 0 both for a missing entry and for a stored "0".
    // A stored "0" counts as present, so the printer's own code is kept, even an empty one.
    if (present.text[0]) {
      use = IniGetInt(printer, u"UserCode", 0, path.text);
      IniGetString(printer, u"UserCodeString", u"", code, 260, path.text);
    } else {
      // Only the code is prefilled; use stays 0 until the printer's entry says otherwise.
      if (mru.text[0] && MruBelongsToCaller(path.text)) lstrcpynW(code, mru.text, 260);
      IniWriteString(printer, u"UserCode", u"0", path.text);
      IniWriteString(printer, u"UserCodeString", code, path.text);
    }
  } else {
    IniWriteString(printer, u"UserCode", u"0", path.text);
    IniWriteString(printer, u"UserCodeString", u"", path.text);
    IniWriteString(kUserCodeMruSection, u"MRUUserCode", u"", path.text);
  }
  // Read on every path; without an entry the code is not fixed.
  UINT fixed = IniGetInt(printer, u"UserCodeFIX", 0, path.text);
  ItemSetValue(context, kItemLogCodeUse, use);
  ItemSetString(context, ItemFindDescriptor(context, kItemLogCode), code);
  ItemSetString(context, ItemFindDescriptor(context, kItemDllLogCode), code);
  DmSetUserCodeFIX(context, fixed);
  return 1;
}

int UserCodeLoadUnlessServer(DriverContext *context) {
  if (PrnIsOnServer(context) && ItemGetValue(context, kItemServerLogCode)) return 1;
  return UserCodeLoad(context);
}

int UserCodeLoadIfSwitched(DriverContext *) { return 1; }
