// The user code and the identity keys of a batch section. Each key is
// deleted once read, whether its value was taken or not, so that a wrong
// value does not come back at the next initialisation. The network key and
// the user name are secrets: every buffer that held them is wiped.
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/state_flags.h"
#include "settings/text_checks.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/batch_install.h"
#include "ui/setup/batch_items.h"
#include "ui/setup/batch_text.h"
#include "ui/setup/install_defaults.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/setup_services.h"

namespace {

using namespace batch;

constexpr DWORD kJobCtlClearUserName = 9;

constexpr int kUserCodeMax = 8;
constexpr int kUserIDMax = 8;
constexpr int kOwnerBytesMax = 16;
constexpr int kNetworkKeyMax = 32;
constexpr int kUserNameMax = 128;

void SetText(DriverContext *context, WORD id, LPCWSTR text) {
  ItemSetString(context, ItemFindDescriptor(context, id), text);
}

UiWorkArea *Ui(DriverContext *context) { return context && context->work ? context->work->ui : nullptr; }

// Writes only the switch to the printer data. The code itself is stored there by InstBatchApply,
// when it takes a code from the settings file.
void StoreLogCodeUse(DriverContext *context) {
  ItemStoreToPrinterData(context->printer, context, ItemFindDescriptor(context, kItemLogCodeUse));
}

// A text key of the ASCII letters and digits rule: 1 set, -1 cleared
// (empty), 0 absent or not taken. Wipes its buffers.
int ReadAlnumKey(LPCWSTR ini, LPCWSTR section, LPCWSTR key, int max, WORD item, DriverContext *context,
                 bool *present) {
  // Sized for the longest key, the user name, and used for the network key too. A key of 33
  // characters is thus read whole, compared with its limit of 32 and refused, not cut to fit.
  WCHAR value[kUserNameMax + 2];
  char ansi[kUserNameMax + 2];
  const DWORD length = BatchReadKey(ini, section, key, value, kUserNameMax + 2);
  int result = 0;
  *present = !BatchIsAbsent(value);
  if (*present && value[0] == 0) {
    SetText(context, item, u"");
    result = -1;
  } else if (*present && length <= DWORD(max) && BatchToAnsi(value, ansi, sizeof ansi) && StrIsAsciiAlnum(ansi)) {
    SetText(context, item, value);
    result = 1;
  }
  BatchWipe(value, sizeof value);
  BatchWipe(ansi, sizeof ansi);
  return result;
}

// "0" or "1" into the switch item (empty: 0); true for an explicit value.
// Answers whether the value was one of the three.
bool ReadSwitchKey(LPCWSTR value, WORD item, DriverContext *context, bool *explicitValue) {
  // An empty value resets the item but leaves explicitValue alone, so on its own it does not make
  // InstUserIdentity mark the section as set.
  if (value[0] == 0) {
    ItemSetValue(context, item, 0);
    return true;
  }
  // The second character must be the terminator, so "01" and "10" are refused.
  if ((value[0] == u'0' || value[0] == u'1') && value[1] == 0) {
    ItemSetValue(context, item, ULONG_PTR(value[0] - u'0'));
    *explicitValue = true;
    return true;
  }
  return false;
}

}  // namespace

// Reports through two channels. An absent key gives applied 0 and flag 0; an empty value or "1234"
// gives 1 and 1; a refused value such as "12ab" gives 1 and 0. With the flag at 0, InstBatchApply
// may still take a code from the settings file.
int InstUserCode(LPCWSTR ini, LPCWSTR section, int *applied, DriverContext *context) {
  UiWorkArea *ui = Ui(context);
  if (applied) *applied = 0;
  if (ui) ui->batchCodeFlag = 0;
  if (!context || !ini || !section) return 1;
  // One more than the rule allows, so that a longer code is refused whole
  // and never taken cut short.
  WCHAR value[kUserCodeMax + 2];
  const DWORD length = BatchReadKey(ini, section, u"SetUserCode", value, kUserCodeMax + 2);
  int out = 1;
  DWORD batchCode = 0;
  // This test must come first: the marker for a missing key is itself text and would otherwise
  // fall through to the refused case, with applied left at 1.
  if (BatchIsAbsent(value)) {
    out = 0;
    DmSetPrintLog(context, 0);
  } else if (value[0] == 0) {
    // An empty value is an order to clear: the code, its use switch and the fixed-code item are
    // all reset, and the change is sent and stored like a new code.
    InstUserCodeDefaultsWrite(GetIniSectionName(context), 2, context);
    ItemSetValue(context, kItemLogCodeUse, 0);
    ItemSetValue(context, kItemUserCodeFix, 0);
    SetText(context, kItemLogCode, u"");
    SetText(context, kItemUserCode, u"");
    JobCtlSendKinds(context, kKindUserCode);
    JobCtlStoreKindItems(context, kKindUserCode);
    StoreLogCodeUse(context);
    batchCode = 1;
    DmSetPrintLog(context, 0);
  } else if (length <= DWORD(kUserCodeMax) && BatchIsDigits(value)) {
    ItemSetValue(context, kItemLogCodeUse, 1);
    SetText(context, kItemLogCode, value);
    SetText(context, kItemUserCode, value);
    JobCtlSendKinds(context, kKindUserCode);
    JobCtlStoreKindItems(context, kKindUserCode);
    StoreLogCodeUse(context);
    batchCode = 1;
    DmSetPrintLog(context, 1);
  } else {
    DmSetPrintLog(context, 0);
  }
  BatchWipe(value, sizeof value);
  BatchDeleteKey(ini, section, u"SetUserCode");
  if (applied) *applied = out;
  if (ui) ui->batchCodeFlag = batchCode;
  return 1;
}

// The order of the keys is their precedence. Each authentication key that is present deletes the
// weaker ones before they are read: with a network key and "SetAuthenticationMode" of 0, the mode
// becomes 1 and the 0 is never seen. The bits gathered on the way tell InstBatchApply which items
// a settings file must not replace.
int InstUserIdentity(LPCWSTR ini, LPCWSTR section, DriverContext *context) {
  UiWorkArea *ui = Ui(context);
  if (ui) ui->batchIdentityBits = 0;
  if (!context || !ini || !section) return 0;
  BYTE bits = 0;
  DWORD kinds = 0;
  bool explicitValue = false, any = false;

  {
    WCHAR value[kUserIDMax + 2];
    char ansi[kUserIDMax + 2];
    const DWORD length = BatchReadKey(ini, section, u"SetUserID", value, kUserIDMax + 2);
    // An empty user ID counts as absent: the item keeps its value and the key is left in place.
    // The owner name below follows the same rule.
    if (!BatchIsAbsent(value) && value[0]) {
      any = true;
      if (length <= DWORD(kUserIDMax) && BatchToAnsi(value, ansi, sizeof ansi) && StrIsAsciiAlnum(ansi)) {
        SetText(context, kItemUserID, value);
        kinds |= kKindUserID;
      }
      BatchDeleteKey(ini, section, u"SetUserID");
    }
  }
  {
    WCHAR value[kOwnerBytesMax + 2];
    char ansi[kOwnerBytesMax + 1];
    const DWORD length = BatchReadKey(ini, section, u"SetOwnerID", value, kOwnerBytesMax + 2);
    if (!BatchIsAbsent(value) && value[0]) {
      any = true;
      // 16 bytes in the ANSI code page: 8 double-byte characters fit, a
      // ninth drops the value whole.
      if (length <= DWORD(kOwnerBytesMax) && BatchToAnsi(value, ansi, sizeof ansi)) {
        SetText(context, kItemOwnerName, value);
        kinds |= kKindOwner;
      }
      BatchDeleteKey(ini, section, u"SetOwnerID");
    }
  }

  bool present = false;
  const int key = ReadAlnumKey(ini, section, u"SetAuthenticationNetworkKey", kNetworkKeyMax, kItemNetworkKey,
                               context, &present);
  if (present) {
    any = true;
    // 0x0F stands for both modes, key set and key cleared; 0x07 below is the same without the
    // cleared bit. A refused key adds no bits and no kind, yet both modes are still switched on.
    if (key < 0) bits |= 0x0F;
    if (key > 0) bits |= 0x07;
    if (key) kinds |= kKindNetworkKey;
    ItemSetValue(context, kItemSecureMode, 1);
    ItemSetValue(context, kItemAuthMode, 1);
    BatchDeleteKey(ini, section, u"SetAuthenticationSecureMode");
    BatchDeleteKey(ini, section, u"SetAuthenticationMode");
  }
  // The key's text must not stay in the file: overwrite, then delete.
  IniWriteString(section, u"SetAuthenticationNetworkKey", u" ", ini);
  BatchDeleteKey(ini, section, u"SetAuthenticationNetworkKey");

  {
    WCHAR value[4];
    const DWORD length = BatchReadKey(ini, section, u"SetAuthenticationSecureMode", value, 4);
    if (!BatchIsAbsent(value)) {
      any = true;
      if (length <= 2 && ReadSwitchKey(value, kItemSecureMode, context, &explicitValue)) bits |= 0x03;
      // Any value present here turns authentication on, even "0", which switches off only the
      // secure mode. That is why an accepted value sets the bits of both modes (0x03).
      ItemSetValue(context, kItemAuthMode, 1);
      BatchDeleteKey(ini, section, u"SetAuthenticationMode");
      BatchDeleteKey(ini, section, u"SetAuthenticationSecureMode");
    }
  }

  const int user =
      ReadAlnumKey(ini, section, u"SetAuthenticationUserName", kUserNameMax, kItemUserName, context, &present);
  if (present) {
    any = true;
    // 0x31 stands for the mode, user set and user cleared; 0x11 below leaves out the cleared bit.
    // The secure mode bit is not touched by a user name.
    if (user < 0) bits |= 0x31;
    if (user > 0) bits |= 0x11;
    if (user) kinds |= kKindUserName;
    ItemSetValue(context, kItemAuthMode, 1);
    BatchDeleteKey(ini, section, u"SetAuthenticationMode");
    BatchDeleteKey(ini, section, u"SetAuthenticationUserName");
  }

  {
    WCHAR value[4];
    // Read last, so it finds a value only if none of the stronger keys was present and deleted it.
    BatchReadKey(ini, section, u"SetAuthenticationMode", value, 4);
    if (!BatchIsAbsent(value)) {
      any = true;
      if (ReadSwitchKey(value, kItemAuthMode, context, &explicitValue)) bits |= BATCH_ID_MODE;
      BatchDeleteKey(ini, section, u"SetAuthenticationMode");
    }
  }

  // A "0" or "1" given for a switch marks the section as set even when no text item changed. The
  // job control calls need at least one kind.
  if (kinds || explicitValue) {
    if (kinds) {
      // Cleared values are sent on their own and then dropped from the mask. With a cleared key
      // and a new user ID, 0x2008 becomes one call for 0x2000 and a second for 0x8, and only 0x8
      // is stored.
      if (bits & BATCH_ID_KEY_CLEARED) {
        SetText(context, kItemNetworkKey, u"");
        JobCtlSendKinds(context, kKindNetworkKey);
        kinds &= ~kKindNetworkKey;
      }
      if (bits & BATCH_ID_USER_CLEARED) {
        JobCtlCall(context, kJobCtlClearUserName);
        kinds &= ~kKindUserName;
      }
      JobCtlSendKinds(context, kinds);
      JobCtlStoreKindItems(context, kinds);
    }
    ClearReadOnly(ini);
    InstMarkDrvInstSet(ini, section, 1);
  }
  // Published only at the end. The bits were zeroed on entry, so an early return leaves none from
  // a previous run.
  if (ui) ui->batchIdentityBits = bits;
  return any ? 1 : 0;
}
