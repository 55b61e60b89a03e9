/*
 * Converts devmodes between versions, merges two devmode layouts and puts a context's items back
 * to the model's defaults. DmConvert picks a conversion by mode; the converting modes first settle
 * the sizes in the output's header, then copy the outside input and convert that copy into the
 * output. DmMergeSizes likewise writes the header before it converts, because the output's header
 * fixes the layout to be filled. The size argument is both the limit given by the caller and the
 * place where the size used or needed is reported. UiResetItemsToModelDefaults works on the
 * context alone: a pass over the item rows, then the language, font and character set steps that
 * replace or add to its result.
 */
#include "settings/devmode_exchange.h"

#include <algorithm>
#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_sizes.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_outside.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/names.h"

namespace {

constexpr WORD kSize351 = 188;
constexpr WORD kSpecVersion351 = 0x320;
constexpr WORD kDriverVersion351 = 0x350;
constexpr LONG kPresetFirstOption = 119;
constexpr DWORD kFontListRow = 2;

int Fail(DWORD error) {
  SetLastError(error);
  return DM_CONVERT_FAILED;
}

// The outside input, read within its sizes and the caller's size, converted
// into the output; the bytes copied or -1.
int ConvertInto(const DEVMODEW *in, DEVMODEW *out, LONG size) {
  // The copy belongs to this function and is freed as soon as the conversion is over. A negative
  // size is passed on as 0, so the cast to DWORD cannot turn it into a huge limit.
  DEVMODEW *copy = DmOutsideCopy(in, size > 0 ? DWORD(size) : 0);
  if (!copy) return -1;
  const int copied = DevmodeConvertVersion(copy, out);
  GlobalFree(copy);
  return copied;
}

int ConvertVersion(const DEVMODEW *in, DEVMODEW *out, LONG *size) {
  // The output's own header says how much it holds; a header too short to
  // say so is no devmode.
  if (!out || *size < LONG(kDmSmallestHeader) || out->dmSize < kDmSmallestHeader)
    return Fail(ERROR_INVALID_PARAMETER);
  // Both header sizes are 16-bit, so their sum cannot overflow a LONG: 220 public and 1000 private
  // bytes need a *size of at least 1220. On failure *size keeps the caller's value.
  const LONG outSize = LONG(out->dmSize) + out->dmDriverExtra;
  if (*size < outSize || ConvertInto(in, out, *size) <= 0) return Fail(ERROR_INVALID_PARAMETER);
  *size = outSize;
  return DM_CONVERT_DONE;
}

int ConvertTo351(const DEVMODEW *in, DEVMODEW *out, LONG *size) {
  const LONG needed = LONG(DmPrivateSize()) + kSize351;
  // A short or null output still gets the needed size written to *size, so the caller can allocate
  // that much and call again.
  if (*size < needed || !out) {
    *size = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  out->dmSpecVersion = kSpecVersion351;
  out->dmSize = kSize351;
  out->dmDriverVersion = kDriverVersion351;
  out->dmDriverExtra = DmPrivateSize();
  if (ConvertInto(in, out, *size) <= 0) return Fail(ERROR_INVALID_PARAMETER);
  *size = needed;
  return DM_CONVERT_DONE;
}

int DefaultSize(DEVMODEW *out, LONG *size) {
  const LONG needed = LONG(DmTotalSize());
  // Compared before *size is overwritten with the needed size. The output itself is not written
  // here; the answer asks the caller to fill in the defaults.
  const bool enough = *size >= needed && out;
  *size = needed;
  return enough ? DM_CONVERT_WANTS_DEFAULT : Fail(ERROR_INSUFFICIENT_BUFFER);
}

void SetText(DriverContext *context, WORD id, LPCWSTR text) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id)) ItemSetString(context, d, text);
}

}  // namespace

int DmConvert(LPCWSTR, const DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode) {
  if (!size) return Fail(ERROR_INVALID_PARAMETER);
  switch (mode) {
    case DM_CONVERT_VERSION:
      return ConvertVersion(in, out, size);
    case DM_CONVERT_351:
      return ConvertTo351(in, out, size);
    case DM_CONVERT_DEFAULT:
      return DefaultSize(out, size);
    default:
      return DM_CONVERT_WANTS_DEFAULT;
  }
}

// The incoming devmode only lends its sizes and version numbers; the settings themselves come from
// own.
int DmMergeSizes(const DEVMODEW *own, const DEVMODEW *incoming, DEVMODEW *out) {
  if (!out) return -1;
  if (!own) return 0;
  // An incoming header too short to carry its sizes counts as none.
  if (incoming && incoming->dmSize < kDmSmallestHeader) incoming = nullptr;
  if (!incoming) {
    std::memcpy(out, own, size_t(own->dmSize) + own->dmDriverExtra);
    return 1;
  }
  // The public and private parts are chosen separately, own winning a tie. With own at 220+1000
  // bytes and incoming at 188+1200, out gets 188 with incoming's spec version and 1000 with own's
  // driver version.
  const DEVMODEW &pub = incoming->dmSize < own->dmSize ? *incoming : *own;
  const DEVMODEW &priv = incoming->dmDriverExtra < own->dmDriverExtra ? *incoming : *own;
  out->dmSize = pub.dmSize;
  out->dmSpecVersion = pub.dmSpecVersion;
  out->dmDriverExtra = priv.dmDriverExtra;
  out->dmDriverVersion = priv.dmDriverVersion;
  return DevmodeConvertVersion(own, out) > 0 ? 1 : 0;
}

void UiResetItemsToModelDefaults(DriverContext *context, WORD (*helpFileLanguage)(DriverContext *)) {
  if (!context || !context->settings || !context->items) return;
  DmWritePrivateHeader(context->settings, context);
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    const WORD id = ItemId(*d);
    if (id == 0) continue;
    const LONG value = MdKeywordValue(id, context);
    if (id == dmi::PresetNo) {
      // The preset's keyword value counts options from 119, so a value of 121 writes option 2.
      ItemWriteByOptionId(context, d, ULONG_PTR(DWORD(value - kPresetFirstOption)));
    } else if (!CfgIsValidValueAt(kFontListRow, id)) {
      ItemSetFromOptionOrResource(context, id, DWORD(value));
    }
  }
  // Set after the loop, so that the help file's language replaces the default the loop may have
  // given these two items.
  const WORD language = helpFileLanguage ? helpFileLanguage(context) : HelpFileLanguageId(context);
  ItemSetValue(context, dmi::LanguageID, language);
  ItemSetValue(context, dmi::DspLanguageID, language);
  WCHAR face[kFaceNameCapacity + 1] = {};
  GetDefaultFontName(context, face);
  SetText(context, dmi::HFFontName, face);
  SetText(context, dmi::CopyProtectFontName, face);
  AuthCharsetRefresh(context, 3);
  DriverIdLoad(context);
  ItemSetAnsiCharset(context, dmi::CharSet);
}
