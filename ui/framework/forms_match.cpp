// A job's paper matched against the spooler's forms.
#include <cstdlib>
#include <cstring>

#include "plat/memory.h"
#include "settings/devmode_outside.h"
#include "ui/framework/device_caps.h"

namespace {

constexpr LONG kTolerance = 1000;  // 1 mm in thousandths
constexpr size_t kNameChars = 32;
// A devmode holds a field only if its dmSize reaches the field's end. dmPaperWidth lies behind
// dmPaperSize and dmPaperLength, so kPaperEnd covers all three.
constexpr size_t kFormNameEnd = offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName);
constexpr size_t kPaperEnd = offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT);

// Fills all 32 characters: at most 31 of the name, then zeros, so the copy is terminated even when
// the name is cut. A null name gives an empty one.
void CopyName(WCHAR *to, LPCWSTR from) {
  size_t n = 0;
  for (; from && from[n] && n < kNameChars - 1; ++n) to[n] = from[n];
  for (; n < kNameChars; ++n) to[n] = 0;
}

// `b` is a fixed field that may lack a terminator, so the walk stops at `capacity`. A field filled
// to its last character matches nothing.
bool SameName(LPCWSTR a, const WCHAR *b, size_t capacity) {
  size_t i = 0;
  for (; i < capacity && b[i]; ++i)
    if (!a || a[i] != b[i]) return false;
  return a && a[i] == 0 && i < capacity;
}

// Copying the FORM_INFO_1W also copies a name pointer into the enumeration block, so pName is
// turned to the record's own copy. The record then outlives that block.
void Describe(FormRecord *form, const FORM_INFO_1W *from, LONG width, LONG length) {
  std::memset(form, 0, sizeof *form);
  if (from) {
    form->info = *from;
    CopyName(form->name, from->pName);
  } else {
    form->info.Size = {width, length};
    form->info.ImageableArea = {0, 0, width, length};
  }
  form->info.pName = form->name;
}

// The form's paper into the devmode, field by field as its public part
// holds them.
void Rewrite(DEVMODEW *dm, const FORM_INFO_1W &form, DWORD position) {
  // Forms measure in thousandths of a millimetre, the devmode in tenths: a width of 210000 becomes
  // 2100.
  if (dm->dmSize >= kPaperEnd) {
    dm->dmPaperWidth = SHORT(form.Size.cx / 100);
    dm->dmPaperLength = SHORT(form.Size.cy / 100);
    dm->dmPaperSize = SHORT(position);
  }
  if (dm->dmSize >= kFormNameEnd) {
    dm->dmFields |= DM_FORMNAME;
    CopyName(dm->dmFormName, form.pName);
  }
}

}  // namespace

// The forms and the names they point to lie in one block, which the caller releases with
// GlobalFree. Null comes back on failure and when there are no forms; the count is then 0.
FORM_INFO_1W *FormsEnum(HANDLE printer, DWORD *count) {
  if (count) *count = 0;
  DWORD needed = 0, returned = 0;
  // The call without a buffer is expected to fail and tell the size. If it succeeds, there is
  // nothing to list.
  if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0)
    return nullptr;
  auto *forms = static_cast<FORM_INFO_1W *>(GlobalAlloc(GMEM_FIXED, needed));
  if (!forms) return nullptr;
  if (!EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(forms), needed, &needed, &returned)) {
    GlobalFree(forms);
    return nullptr;
  }
  if (count) *count = returned;
  return forms;
}

// Returns 0 when a form matched and the devmode was rewritten to it, 1 when a size was given that
// no form has (the record then describes that size), and 2 when nothing could be matched.
int FormsMatchSize(HANDLE printer, DEVMODEW *devmode, FormRecord *form) {
  if (form) Describe(form, nullptr, 0, 0);
  DWORD count = 0;
  FORM_INFO_1W *forms = FormsEnum(printer, &count);
  if (!forms || count == 0 || !devmode || DmOutsideExtent(devmode, 0) == 0) {
    if (forms) GlobalFree(forms);
    return 2;
  }
  const DWORD fields = DmFieldsWithinSize(devmode->dmFields, devmode->dmSize);
  const FORM_INFO_1W *found = nullptr;
  int result = 2;
  // An explicit size goes before the paper number, and the number before the form name. Once a
  // kind is chosen, a miss does not fall back to the next one.
  if ((fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH) && devmode->dmPaperWidth > 0 &&
      devmode->dmPaperLength > 0) {
    // With the tolerance of 1000 a devmode width of 2100 becomes 210000 and accepts forms from
    // 209000 to 211000. The first form that fits both ways wins.
    const LONG width = LONG(devmode->dmPaperWidth) * 100, length = LONG(devmode->dmPaperLength) * 100;
    for (DWORD i = 0; i < count && !found; ++i)
      if (std::labs(forms[i].Size.cx - width) <= kTolerance && std::labs(forms[i].Size.cy - length) <= kTolerance)
        found = &forms[i];
    if (!found) {
      if (form) Describe(form, nullptr, width, length);
      result = 1;
    }
  } else if (fields & DM_PAPERSIZE) {
    // The paper number is a position in the enumeration counted from 1, the same number Rewrite
    // stores.
    if (devmode->dmPaperSize > 0 && DWORD(devmode->dmPaperSize) <= count) found = &forms[devmode->dmPaperSize - 1];
  } else if (fields & DM_FORMNAME) {
    for (DWORD i = 0; i < count && !found; ++i)
      if (SameName(forms[i].pName, devmode->dmFormName, kNameChars)) found = &forms[i];
  }
  if (found) {
    // `found` points into the enumeration block, so the record and the devmode are filled before
    // the block is freed.
    if (form) Describe(form, found, 0, 0);
    Rewrite(devmode, *found, DWORD(found - forms) + 1);
    result = 0;
  }
  GlobalFree(forms);
  return result;
}
