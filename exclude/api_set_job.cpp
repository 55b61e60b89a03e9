// The print method with its job texts (setting 10) and the user id (26):
// checked by method, written item by item, and exchanged with the
// job-control plug-in that keeps the same texts.
#include <cstring>
#include <initializer_list>

#include "exclude/api_cap_dispatch.h"
#include "exclude/api_devmode.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/paper_geometry.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/text_checks.h"
#include "storage/item_persistence.h"

namespace {

// Sets, verifies and reads the print method and the texts that belong to it. Setting masks the
// caller's flags by structure version, checks the fields the chosen method needs, then writes the
// method and its texts; texts shared with the job-control plug-in are also pushed to it. Where a
// flag is absent, some methods fall back on a value already kept, which is fetched from the
// plug-in before its length is tested. Reading fetches each shared text just before copying it
// out. The user id has its own, smaller set of functions using the same field.
constexpr WORD kItemPrnMethod = 209, kItemUserId = 202, kItemJobPassword = 207, kItemStoredPassword = 208;
constexpr WORD kItemOwner = 204, kItemDocument = 206, kItemMergeFile = 205, kItemOverlay = 973;
constexpr WORD kItemSharedData = 607, kItemWatermark = 60;
constexpr WORD kPrintMethodLockString = 10075;
// Job-control kinds: user code, owner, job password, user id, document,
// stored password.
constexpr DWORD kJcOwner = 2, kJcJobPassword = 4, kJcUserId = 8, kJcDocument = 16, kJcStoredPassword = 128;

// A fixed text field of the structure: where it lies and how wide it is.
struct Field {
  // The width includes the terminator, so a field of width 9 holds at most 8 characters.
  DWORD offset, width;
};
// The fields lie without gaps: 12 + 9 = 21, 21 + 5 = 26, 26 + 5 = 31, and so on up to 399 + 9 =
// 408. Changing one width would shift every later offset.
constexpr Field kUserId{12, 9}, kJobPassword4{21, 5}, kStored4{26, 5}, kOwner{31, 17}, kDocument{48, 17};
constexpr Field kMergeFile{65, 65}, kOverlay{130, 260}, kJobPassword8{390, 9}, kStored8{399, 9};

// The field's text; null when it holds no terminator within its width.
const char *Text(const void *structure, Field field, LONG *length = nullptr) {
  // The optional length tells an empty text (0) from a field without terminator (negative, with a
  // null result).
  const LONG n = ApiFieldText(structure, field.offset, field.width);
  if (length) *length = n;
  return n < 0 ? nullptr : ApiFieldPtr(structure, field.offset);
}

// An empty text passes, so callers that need digits to be present test the length as well.
bool Digits(const char *text) {
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

bool HasQuote(const char *text) { return StrHasChar(text, '"') != 0; }

// Drops bits whose fields the caller's structure version does not have. In version 1, 0x81 becomes
// 0x01, so the 8-digit field at offset 390 is never read from a shorter structure.
DWORD FlagsOfVersion(LONG version, DWORD flags) {
  if (version <= 1) return flags & 0x7F;
  if (version == 2) return flags & 0x1FF;
  return flags;
}

// Returns false so that a check can store its error and fail in one expression.
bool Fail(DriverContext *context, DWORD code) {
  ApiStoreError(context, code);
  return false;
}

// The user id with flag 0x1 (non-empty, letters and digits), else the one
// the plug-in keeps must be there.
bool UserIdRule(DriverContext *context, const void *structure, DWORD flags) {
  if (flags & 0x1) {
    const char *id = Text(structure, kUserId);
    return id && *id && StrIsAsciiAlnum(id);
  }
  // The fetch must come first: the length test looks at the item, which the plug-in's current user
  // id has to reach before it can count.
  JobControlFetchValues(context, kJcUserId);
  return ApiItemTextLength(context, kItemUserId) > 0;
}

// Methods 8-10: a bad character is told with error 11.
bool UserIdStrict(DriverContext *context, const void *structure, DWORD flags) {
  // Without the flag the ordinary rule applies. A missing or empty id fails without an error code;
  // just a bad character stores one.
  if (!(flags & 0x1)) return UserIdRule(context, structure, flags);
  const char *id = Text(structure, kUserId);
  if (!id || !*id) return false;
  return StrIsAsciiAlnum(id) || Fail(context, VORN_API_TEXT);
}

// A field without terminator fails silently, while a double quote also stores the text error. An
// empty document name passes.
bool DocumentStrict(DriverContext *context, const void *structure) {
  const char *document = Text(structure, kDocument);
  if (!document) return false;
  return !HasQuote(document) || Fail(context, VORN_API_TEXT);
}

// Empty, or 4 to 8 digits (only up to the password length in force).
bool LongPassword(DriverContext *context, const void *structure, DWORD limit, bool strict) {
  // With limit 4 a non-empty text must have exactly 4 digits; with limit 8, "123456" passes and
  // "123" fails. The strict flag changes nothing but the error stored for a character that is not
  // a digit.
  LONG length = 0;
  const char *text = Text(structure, kStored8, &length);
  if (!text) return false;
  if (length == 0) return true;
  if (length < 4 || LONG(limit) < length) return false;
  return Digits(text) || (strict && Fail(context, VORN_API_TEXT));
}

// Where the item is unavailable the value is accepted unread; WriteByMethod tests the same
// condition and then skips the write.
bool SharedDataAllowed(DriverContext *context, const void *structure) {
  return !ItemAvailable(context, kItemSharedData, 0, 3) || ApiAllowed(context, kItemSharedData, ApiLoadU32(structure, 480));
}

// Decides whether the flagged fields suit the method. Nothing of the caller's is written, but the
// fallback branches may refresh items from the plug-in. WriteByMethod relies on a true answer
// here, because it uses field texts without testing them for null.
bool Valid(DriverContext *context, const void *structure, DWORD method, DWORD flags, DWORD passwordLength) {
  switch (method) {
    case 0: {
      const char *id = Text(structure, kUserId);
      return !(flags & 0x1) || (id && StrIsAsciiAlnum(id));
    }
    case 1: {
      if (!UserIdRule(context, structure, flags)) return false;
      LONG length = 0;
      if (flags & 0x2) {
        const char *text = Text(structure, kJobPassword4, &length);
        return text && length == 4 && Digits(text);
      }
      // A printer with password length 4 takes exactly 4 digits even from the wide field: "123456"
      // passes with length 8 and fails with length 4.
      if (flags & 0x80) {
        const char *text = Text(structure, kJobPassword8, &length);
        return text && length >= 4 && length <= 8 && Digits(text) && (passwordLength != 4 || length == 4);
      }
      // With no password supplied, the one the plug-in keeps must have at least 4 characters.
      JobControlFetchValues(context, kJcJobPassword);
      return ApiItemTextLength(context, kItemJobPassword) > 3;
    }
    case 2: return UserIdRule(context, structure, flags);
    case 3: {
      const char *id = Text(structure, kUserId);
      if ((flags & 0x1) && (!id || !StrIsAsciiAlnum(id))) return false;
      LONG length = 0;
      // An empty stored password is accepted here; otherwise it must be exactly 4 digits.
      if (flags & 0x4) {
        const char *text = Text(structure, kStored4, &length);
        if (!text || (length != 0 && (length != 4 || !Digits(text)))) return false;
      } else if ((flags & 0x100) && !LongPassword(context, structure, passwordLength == 4 ? 4 : 8, false)) {
        return false;
      }
      // Both texts are looked up first but judged just when their flag is set, so a field without
      // terminator does no harm while unused.
      const char *owner = Text(structure, kOwner), *document = Text(structure, kDocument);
      if ((flags & 0x8) && (!owner || HasQuote(owner))) return false;
      return !(flags & 0x10) || (document && !HasQuote(document));
    }
    case 5: {
      const char *name = Text(structure, kMergeFile);
      return !(flags & 0x20) || (name && StrIsFileName(name, FALSE));
    }
    case 7: {
      // Method 7 is refused while the watermark item is on, whatever the flags say.
      if (ItemGetValue(context, kItemWatermark)) return false;
      // Without a path from the caller, the overlay item must already hold one.
      if (!(flags & 0x40)) return ApiItemTextLength(context, kItemOverlay) > 0;
      const char *path = Text(structure, kOverlay);
      return path && *path && StrIsQpoPath(path);
    }
    case 8:
      return UserIdStrict(context, structure, flags) && (!(flags & 0x200) || DocumentStrict(context, structure));
    case 9:
    case 10: {
      // Methods 9 and 10 follow the same rules but use their own flag bits: 0x400 and 0x800 for
      // method 9, 0x1000 and 0x2000 for method 10.
      const DWORD document = method == 9 ? 0x400 : 0x1000, stored = method == 9 ? 0x800 : 0x2000;
      if (!UserIdStrict(context, structure, flags)) return false;
      if ((flags & document) && !DocumentStrict(context, structure)) return false;
      if ((flags & stored) && !LongPassword(context, structure, 8, true)) return false;
      return !(flags & 0x4000) || SharedDataAllowed(context, structure);
    }
    default: return false;  // 4, 6 and unknown methods are never taken
  }
}

// The item is set before the push, because the plug-in call is given just a kind and no text. A
// push of 0 keeps the text in the item alone.
void Write(DriverContext *context, WORD item, const void *structure, Field field, DWORD push) {
  ApiSetItemText(context, item, Text(structure, field));
  if (push) JobControlStoreValue(context, push);
}

// Persists one item at once through the driver's ini path; an item without a descriptor is
// skipped.
void Store(DriverContext *context, WORD item) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item))
    ItemStoreToTarget(context->printer, context, d, GetDriverIniPath(context));
}

// Expects flags already reduced by version and accepted by Valid. Texts whose flag is clear keep
// their old value.
void WriteByMethod(DriverContext *context, const void *structure, DWORD method, DWORD flags, const char *overlay) {
  // Methods 5 and 7 have no user id rule in Valid, so the field is not written for them even with
  // the flag set.
  if ((flags & 0x1) && method != 5 && method != 7) Write(context, kItemUserId, structure, kUserId, kJcUserId);
  switch (method) {
    case 1:
      if (flags & 0x2) Write(context, kItemJobPassword, structure, kJobPassword4, kJcJobPassword);
      if (flags & 0x80) Write(context, kItemJobPassword, structure, kJobPassword8, kJcJobPassword);
      break;
    case 3:
      if (flags & 0x4) Write(context, kItemStoredPassword, structure, kStored4, kJcStoredPassword);
      if (flags & 0x8) Write(context, kItemOwner, structure, kOwner, kJcOwner);
      if (flags & 0x10) Write(context, kItemDocument, structure, kDocument, kJcDocument);
      if (flags & 0x100) Write(context, kItemStoredPassword, structure, kStored8, kJcStoredPassword);
      break;
    case 5:
      if (flags & 0x20) Write(context, kItemMergeFile, structure, kMergeFile, 0);
      break;
    case 7:
      // Uses the path prepared by the caller of this function, not the raw field of the structure.
      if (flags & 0x40) {
        ApiSetItemText(context, kItemOverlay, overlay);
        Store(context, kItemOverlay);
      }
      break;
    case 8:
      // For methods 8 to 10 the document and stored password stay in the items and are not pushed
      // to the plug-in, unlike the user id above.
      if (flags & 0x200) Write(context, kItemDocument, structure, kDocument, 0);
      break;
    case 9:
    case 10:
      if (flags & (method == 9 ? 0x400 : 0x1000)) Write(context, kItemDocument, structure, kDocument, 0);
      if (flags & (method == 9 ? 0x800 : 0x2000)) Write(context, kItemStoredPassword, structure, kStored8, 0);
      if ((flags & 0x4000) && ItemAvailable(context, kItemSharedData, 0, 3)) {
        ItemSetValue(context, kItemSharedData, ApiLoadU32(structure, 480));
        Store(context, kItemSharedData);
      }
      break;
    default: break;
  }
}

// An answer of -1 or 0 gives no usable length, so 4 is assumed.
DWORD PasswordLength(DriverContext *context) {
  const LONG answer = ApiAskCapability(context, 83, nullptr);
  return answer != -1 && answer != 0 ? DWORD(answer) : 4;
}

}  // namespace

// Tests run from the version gate to the overlay path, and the first write comes after the last of
// them, so a refusal leaves method and texts as they were.
LONG ApiSetPrintMethod(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0) return 0;
  const DWORD passwordLength = PasswordLength(context);
  // A password length of 8 needs the wide fields at 390 and 399, which a version 1 structure does
  // not have.
  if (passwordLength == 8 && version <= 1) return 0;
  const DWORD method = ApiLoadU32(structure, 4);
  if (!ApiAllowed(context, kItemPrnMethod, method)) return 0;
  // Method 3 can conflict with custom paper. An output code of 1024 defers to the paper code in
  // item 8; any other output code is judged by itself.
  if (method == 3) {
    const DWORD out = DWORD(ItemGetValue(context, 46)), paper = DWORD(ItemGetValue(context, 8));
    const bool custom = IsCustomPaperCode(out) || (out == 1024 && IsCustomPaperCode(paper));
    if (custom && ApiPaperLockTest(context, kItemPrnMethod, kPrintMethodLockString, 3, 1) == 1) return 0;
  }
  const DWORD flags = FlagsOfVersion(version, ApiLoadU32(structure, 8));
  if (!Valid(context, structure, method, flags, passwordLength)) return 0;
  // Prepared before the first item is written, since this step can still fail.
  char overlay[261] = {};
  if (method == 7 && (flags & 0x40) && !ApiPrepareOverlayPath(Text(structure, kOverlay), overlay)) return 0;
  ItemSetValue(context, kItemPrnMethod, method);
  Store(context, kItemPrnMethod);
  WriteByMethod(context, structure, method, flags, overlay);
  return 1;
}

// Just the method is compared; differences in the texts do not make the check fail.
LONG ApiVerifyPrintMethod(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  return DWORD(ItemGetValue(context, kItemPrnMethod)) == ApiLoadU32(structure, 4) ? 1 : -1;
}

LONG ApiGetPrintMethod(DriverContext *context, DWORD id, void *structure, DWORD version) {
  const LONG effective = ApiGetVersionGate(context, id, version);
  if (effective < 0) return -1;
  // The same version limit as in the set function, here reported with the version error.
  if (PasswordLength(context) == 8 && effective <= 1) {
    ApiStoreError(context, VORN_API_VERSION);
    return -1;
  }
  const LONG size = ApiStructSize(id, DWORD(effective));
  if (!structure) return size;
  LPCWSTR ini = GetDriverIniPath(context);
  // The set function stores these two items in the driver's ini file, so they are reloaded from
  // there before being reported.
  for (WORD item : {kItemPrnMethod, kItemSharedData})
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item)) ItemLoadFromIni(context, d, ini, nullptr, nullptr);
  // The flags follow from the version, not from which texts exist. Version 1 offers the 4-digit
  // fields (0x2, 0x4); later versions clear those bits and offer the wide fields (0x80, 0x100), so
  // 0x1FF becomes 0x1F9.
  const DWORD flags = effective <= 1 ? 0x7F : effective == 2 ? 0x1F9 : 0x1F9 | 0x7E00;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemPrnMethod)));
  ApiStoreU32(structure, 8, flags);
  // Every text field of the version starts empty.
  auto *bytes = static_cast<BYTE *>(structure);
  // The cleared range grows with the version, to 390, 408 or 480, so that no byte beyond the
  // caller's smaller structure is touched.
  std::memset(bytes + 12, 0, 390 - 12);
  if (effective >= 2) std::memset(bytes + 390, 0, 408 - 390);
  if (effective >= 3) std::memset(bytes + 408, 0, 480 - 408);
  // Each shared text is fetched from the plug-in just before it is copied, so the caller gets the
  // plug-in's current value.
  JobControlFetchValues(context, kJcUserId);
  ApiPutItemText(context, kItemUserId, structure, kUserId.offset, kUserId.width, 8);
  JobControlFetchValues(context, kJcJobPassword);
  // Tries the 4-digit field where the version offers it, and the wide field when that was not
  // filled. The stored password below follows the same pattern.
  if (!((flags & 0x2) && ApiPutItemText(context, kItemJobPassword, structure, 21, 5, 4)) && (flags & 0x80))
    ApiPutItemText(context, kItemJobPassword, structure, 390, 9, 8);
  JobControlFetchValues(context, kJcStoredPassword);
  if (!((flags & 0x4) && ApiPutItemText(context, kItemStoredPassword, structure, 26, 5, 4)) && (flags & 0x100))
    ApiPutItemText(context, kItemStoredPassword, structure, 399, 9, 8);
  JobControlFetchValues(context, kJcOwner);
  ApiPutItemText(context, kItemOwner, structure, 31, 17, 16);
  JobControlFetchValues(context, kJcDocument);
  ApiPutItemText(context, kItemDocument, structure, 48, 17, 16);
  ApiPutItemText(context, kItemMergeFile, structure, 65, 65, 64);
  ApiPutItemText(context, kItemOverlay, structure, 130, 260, 259);
  // Version 3 repeats the document and stored password in later fields, again without gaps: 408 +
  // 17 = 425, 425 + 17 = 442, 442 + 9 = 451, 451 + 17 = 468. The last one ends at 477, and the
  // shared data value sits at 480.
  if (effective >= 3) {
    for (DWORD offset : {408u, 425u, 451u}) ApiPutItemText(context, kItemDocument, structure, offset, 17, 16);
    for (DWORD offset : {442u, 468u}) ApiPutItemText(context, kItemStoredPassword, structure, offset, 9, 8);
    ApiStoreU32(structure, 480, DWORD(ItemGetValue(context, kItemSharedData)));
  }
  return size;
}

// An empty id is accepted and clears the stored one, except while method 1 or 2 is active, since
// both need a user id. The new id goes to the item and then to the plug-in.
LONG ApiSetUserId(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const char *id = Text(structure, kUserId);
  if (!id || (*id && !StrIsAsciiAlnum(id))) return 0;
  const ULONG_PTR method = ItemGetValue(context, kItemPrnMethod);
  if ((method == 1 || method == 2) && !*id) return 0;
  ApiSetItemText(context, kItemUserId, id);
  JobControlStoreValue(context, kJcUserId);
  return 1;
}

LONG ApiVerifyUserId(DriverContext *, DWORD, void *, BYTE *, DWORD) { return 1; }

LONG ApiGetUserId(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 392;
  // Offset 8 starts at 0 and becomes 1 just when an id was copied, so the caller can tell an
  // absent id from a filled field.
  ApiStoreU32(structure, 8, 0);
  std::memset(static_cast<BYTE *>(structure) + kUserId.offset, 0, kUserId.width);
  JobControlFetchValues(context, kJcUserId);
  if (ApiPutItemText(context, kItemUserId, structure, kUserId.offset, kUserId.width, 8)) ApiStoreU32(structure, 8, 1);
  return 392;
}
