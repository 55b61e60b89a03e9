// Job actions (settings 29-33), job notifications (52, 53) and the values
// that setting 50 selects by a sub-code.
#include <cstring>

#include "data/model_constants.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_devmode.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "plat/codepage.h"
#include "data/settings_views.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/option_values.h"
#include "settings/os_query.h"
#include "settings/settings_history.h"
#include "storage/job_control.h"
#include "storage/registry_access.h"
#include "storage/saved_lists.h"

namespace {

// Job actions and notifications go mostly through the simple set, get and verify handlers, with a
// support test or an extra store around them. Setting 50 instead reads a sub-code at offset 4 and,
// if the API level is high enough, hands the structure to the code for that value. Some sub-codes
// can only be set and some only be read; the wrong direction stores an error. Setters return 1 or
// 0, while the getter for setting 50 returns the structure size or -1.
constexpr LONG kMiscSize = 300;
constexpr WORD kItemUserCode = 203, kItemTrackId = 598;
constexpr WORD kItemWmChar = 949, kItemWmImage = 950;
// Byte offsets into the caller's structure, except kText1Bytes, which is the length of the first
// text field.
constexpr DWORD kText1 = 8, kText1Bytes = 32, kValue = 24, kValue2 = 28, kText2 = 40;
constexpr DWORD kTrackChars = 20;
constexpr char kCoreVersion[] = "********CoreVersion=7.030********";

struct ValueRow {
  DWORD subCode;
  WORD item;
};
// Pairs each readable sub-code with the item it reports: 250 answers with the value of item 70.
constexpr ValueRow kValueItems[] = {{249, 197}, {250, 70}, {251, 88}, {252, 69}, {253, 66}};

bool UserCodeOffered(DriverContext *context) { return ApiGroupOptionAvailable(context, 1010, 2570, 2) != 0; }

// An empty text passes, so a caller that needs at least one digit must test the length itself.
bool Digits(const char *text) {
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// Stores a user code of one to eight digits. Each refusal comes before the first write, so a
// failed call keeps the old code.
LONG SetUserCode(DriverContext *context, const void *structure) {
  if (!UserCodeOffered(context)) return 0;
  // Windows 9x has no administrator accounts, so the test is made only on other systems.
  if (!OsIsWin9x() && !OsIsAdministrator()) {
    ApiStoreError(context, VORN_API_ADMIN);
    return 0;
  }
  const LONG length = ApiFieldText(structure, kText1, kText1Bytes);
  const char *code = ApiFieldPtr(structure, kText1);
  // Tested before the text is read, because a negative length means the field holds no usable
  // text.
  if (length < 0) return 0;
  if (!Digits(code)) {
    ApiStoreError(context, VORN_API_TEXT);
    return 0;
  }
  // This also catches the empty code, which Digits lets through.
  if (length < 1 || length > 8) return 0;
  // Only whether the plug-in already holds a code matters, so the buffer is cleared straight after
  // the test.
  char held[18] = {};
  const bool pluginHasCode = JobControlGetValue(context->printer, 1, 1, held) && held[0];
  std::memset(held, 0, sizeof held);
  ApiSetItemText(context, kItemUserCode, code);
  // The code stays in its item (and the plug-in when it keeps none); it is
  // not copied in the clear into the printer's data.
  if (!pluginHasCode) JobControlStoreValue(context, 1);
  return 1;
}

LONG SetStamp(DriverContext *context, const void *structure) {
  const DWORD number = ApiLoadU32(structure, kValue);
  // Stamp numbers start at 1 and the list index at 0: number 3 loads index 2, and 0 would give -1.
  // The number 256 is the one StampSave is given below, so it cannot be asked for as a source.
  if (number == 256 || number == 0) return 0;
  // The answer has three cases: negative is a failed query and stores an error, 1 means listed,
  // and anything else is refused without an error from here.
  const int listed = ApiCapabilityListHas(context, 32, LONG(number));
  if (listed < 0) ApiStoreError(context, VORN_API_GENERAL);
  if (listed != 1) return 0;
  // Must be paired with the HistoryPop below, so no return may be added between them.
  HistoryPush(context);
  ItemSetValue(context, kItemWmChar, 0);
  ItemSetValue(context, kItemWmImage, 0);
  StampLoad(context, int(number) - 1);
  StampSave(context, 256);
  HistoryPop(context, TRUE);
  return 1;
}

LONG SetJobBinder(DriverContext *context, const void *structure) {
  const DWORD value = ApiLoadU32(structure, kValue);
  if (!ApiAllowed(context, kItemJobBinder, value)) return 0;
  ItemSetValue(context, kItemJobBinder, value);
  if (OsIsWin9x()) {
    BYTE *bytes = DmGetPrivateBytes(context);
    std::memmove(bytes + 4, bytes + 12, 4);
  }
  return 1;
}

LONG SetTrackId(DriverContext *context, const void *structure) {
  if (ApiFieldText(structure, kText1, kText1Bytes) < 0) return 0;
  // One byte longer than the limit and zeroed, because strncpy adds no terminator when the text
  // fills all 20 characters. Longer text is cut to 20.
  char track[kTrackChars + 1] = {};
  std::strncpy(track, ApiFieldPtr(structure, kText1), kTrackChars);
  ApiSetItemText(context, kItemTrackId, track);
  return 1;
}

// Sub-code 248: the values of printer option 62 (or 743 when it has none).
LONG ValueList(DriverContext *context, void *structure) {
  // Works in two calls: mode 0 reports the bytes needed, and mode 1 copies the list to the address
  // the caller then supplies.
  const DWORD mode = ApiLoadU32(structure, kValue), address = ApiLoadU32(structure, kValue2);
  if (mode > 1 || (mode == 1 && address == 0)) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  DWORD count = 0;
  WORD item = 62;
  // A count of 0 with no buffer only asks how many values there are. Item 743 is tried when that
  // query succeeds with none, not when it fails.
  int answer = OptValueListAll(context, item, 0, nullptr, &count);
  if (answer >= 0 && count == 0) {
    item = 743;
    answer = OptValueListAll(context, item, 0, nullptr, &count);
  }
  if (answer < 0) return -1;
  // No values under either item is not an error, but the structure is left as it came.
  if (count == 0) return kMiscSize;
  // A LONG has four bytes on Windows, so five values need 20 bytes.
  const DWORD bytes = count * sizeof(LONG);
  if (mode == 0) {
    ApiStoreU32(structure, kValue2, bytes);
    // Remembered for the mode 1 call, which is refused if the list has since grown beyond this
    // size.
    ApiSetReportedListBytes(context, bytes);
    return kMiscSize;
  }
  // The buffer is named by 32 bits: no more than the size told before.
  if (bytes > ApiReportedListBytes(context)) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  // The list is read into a temporary first, so the caller's buffer is not touched if the read
  // fails.
  ApiTemp list(bytes);
  if (!list) return -1;
  // The second query updates the count, so it is measured again against the bytes allocated.
  if (OptValueListAll(context, item, count, list.As<LONG>(), &count) != 0 || count * sizeof(LONG) > bytes) return -1;
  std::memcpy(reinterpret_cast<void *>(uintptr_t(address)), list.As<LONG>(), count * sizeof(LONG));
  return kMiscSize;
}

}  // namespace

LONG ApiSetAction(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  // Setting 29 depends on the job binder product; the other actions skip this test.
  if (id == 29 && !ProductSuiteCheck(PRODUCT_JOB_BINDER, context)) return 0;
  if (ApiSetSimple(context, id, structure, map, mode) != 1) return 0;
  const ApiSettingRow *row = ApiSettingRowFor(id);
  // The simple setter has changed the item by now; this stores the action in the devmode as well,
  // and is reached only on success.
  ApiStoreAsAction(context, ItemFindDescriptor(context, WORD(row->items[0])), GetDriverIniPath(context));
  return 1;
}

LONG ApiVerifyAction(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  return ApiVerifySimple(context, id, structure, map, mode);
}

LONG ApiGetAction(DriverContext *context, DWORD id, void *structure, DWORD version) {
  return ApiGetSimple(context, id, structure, version);
}

LONG ApiSetNotify(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  // Each notification has its own capability: 80 for setting 52 and 81 for setting 53.
  if (!ApiCapabilityOn(context, id == 52 ? 80 : 81)) return 0;
  return ApiSetSimple(context, id, structure, map, mode);
}

LONG ApiVerifyNotify(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  return ApiVerifySimple(context, id, structure, map, mode);
}

LONG ApiGetNotify(DriverContext *context, DWORD id, void *structure, DWORD version) {
  if (!ApiCapabilityOn(context, id == 52 ? 80 : 81)) return -1;
  return ApiGetSimple(context, id, structure, version);
}

// A sub-code that matches no branch, or whose API level is not reached, returns 1 and changes
// nothing.
LONG ApiSetMisc(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD subCode = ApiLoadU32(structure, 4);
  const LONG level = ApiGetLevel();
  if (subCode == 246 && level >= 13) return SetUserCode(context, structure);
  if (subCode == 247 && level >= 12) return SetStamp(context, structure);
  // These sub-codes are lists and values that ApiGetMisc reports, so setting them is refused with
  // an error.
  if (subCode >= 248 && subCode <= 253 && level >= 12) {
    ApiStoreError(context, VORN_API_SUBCODE);
    return 0;
  }
  if (subCode == 254 && level >= 12) return SetJobBinder(context, structure);
  if (subCode == 256 && level >= 10) return SetTrackId(context, structure);
  return 1;
}

LONG ApiVerifyMisc(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // Only the job binder value is compared; other sub-codes pass.
  if (ApiLoadU32(structure, 4) != 254 || ApiGetLevel() < 12) return 1;
  return DWORD(ItemGetValue(context, kItemJobBinder)) == ApiLoadU32(structure, kValue) ? 1 : -1;
}

LONG ApiGetMisc(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return kMiscSize;
  const DWORD subCode = ApiLoadU32(structure, 4);
  const LONG level = ApiGetLevel();
  if (subCode == 0) {
    const char16_t *version = context->constants ? context->constants->slot[kMcDriverVersionText].text : nullptr;
    ApiAnsiInto(structure, kText1, kText1Bytes, version);
    // Takes the text between the equals sign and the next asterisk, here 7.030. Its length is 5,
    // and six bytes are cleared so that the copy ends with a zero.
    const char *start = std::strchr(kCoreVersion, '=') + 1;
    const size_t length = size_t(std::strchr(start, '*') - start);
    std::memset(static_cast<char *>(structure) + kText2, 0, length + 1);
    std::memcpy(static_cast<char *>(structure) + kText2, start, length);
  } else if (subCode == 246 && level >= 13) {
    ApiStoreU32(structure, kValue, UserCodeOffered(context) ? 1 : 0);
    // Fetches the job control values before the user code item is read just below.
    JobControlFetchValues(context, 1);
    ApiPutItemText(context, kItemUserCode, structure, kText2, 9, 8);
  } else if (subCode == 247 && level >= 12) {
    // A stamp can be chosen through sub-code 247 but not read back.
    ApiStoreError(context, VORN_API_SUBCODE2);
    return -1;
  } else if (subCode == 248 && level >= 12) {
    return ValueList(context, structure);
  } else if (subCode >= 249 && subCode <= 253 && level >= 12) {
    // An unavailable item is reported as 0 instead of failing the call.
    for (const ValueRow &row : kValueItems)
      if (row.subCode == subCode)
        ApiStoreU32(structure, kValue, ItemAvailable(context, row.item, 0, 3) ? DWORD(ItemGetValue(context, row.item)) : 0);
  } else if (subCode == 254 && level >= 12) {
    ApiStoreU32(structure, kValue, DWORD(ItemGetValue(context, kItemJobBinder)));
  } else if (subCode == 256 && level >= 10) {
    // Clears all 21 bytes first, so a short or missing track id leaves none of the caller's old
    // text behind.
    std::memset(static_cast<char *>(structure) + kText2, 0, kTrackChars + 1);
    ApiPutItemText(context, kItemTrackId, structure, kText2, kTrackChars + 1, kTrackChars);
  }
  return kMiscSize;
}
