/*
 * Decides whether an option of a choice control is marked or refused, and paints or reads its list
 * entry. CtlChoiceMarks looks at the control's type data and CtlOptionDisabled evaluates the
 * keyword's condition; a refusal and the grey marked drawing both need the two to agree.
 * CtlDrawChoiceEntry settles picture and colour, then DrawEntry paints. No result is kept here, so
 * the condition is evaluated again for each drawing and each refusal test.
 */
#include "ui/framework/ctl_choice_entry.h"

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/resource_strings.h"
#include "ui/framework/control_types.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr DWORD kNoteChars = 1025;
constexpr DWORD kPictureTransparent = 0x1;

int Length(LPCWSTR text) {
  int n = 0;
  while (text && text[n]) ++n;
  return n;
}

}  // namespace

bool CtlOptionDisabled(DriverContext *context, const ItemControl *control, WORD optionId) {
  const auto *keyword = control ? static_cast<const MdImKeyword *>(control->Node) : nullptr;
  return keyword && MdEvalOptionCond2(keyword, optionId, context) != 0;
}

bool CtlChoiceMarks(const ItemControl *control, WORD *picture) {
  // Cleared before the type data is looked up, so a caller that ignores a false result still reads
  // 0.
  if (picture) *picture = 0;
  const WORD *data = CtlGetTypeData(control, kChoiceKind);
  if (!data || !(data[2] | data[3])) return false;
  if (picture) *picture = data[4];
  return true;
}

bool CtlIsDisabled(const ItemControl *control) { return control && (control->CtlState & kCtlStateDisabled) != 0; }

bool CtlChoiceRefuse(DriverContext *context, const ItemControl *control, WORD optionId, HWND owner) {
  if (!control || !control->NoteStringId || !CtlChoiceMarks(control, nullptr)) return false;
  if (!CtlOptionDisabled(context, control, optionId)) return false;
  WCHAR note[kNoteChars];
  ResGetString(context, control->NoteStringId, note, kNoteChars, FALSE);
  MessageBoxW(owner, note, u"Information", MB_ICONINFORMATION);
  return true;
}

namespace {

void DrawEntry(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item,
               LPCWSTR text, WORD picture, COLORREF textColour) {
  HDC dc = item.hDC;
  const RECT &box = item.rcItem;
  const int height = box.bottom - box.top;
  SIZE size{};
  const int length = Length(text);
  // Empty text is measured as one space, so that `size.cy` is still a line height.
  UiTextExtent(dc, length ? text : u" ", &size);
  const int y = box.top + (height - size.cy) / 2;
  SetTextColor(dc, textColour);
  if (picture) {
    // The opaque fill covers the whole box, square included, so the picture has to be drawn after
    // the text.
    ExtTextOutW(dc, box.left + height, y, ETO_CLIPPED | ETO_OPAQUE, &box, text, UINT(length), nullptr);
    const RECT square{box.left, box.top, box.left + height, box.bottom};
    UiWorkArea *ui = UiWork(context);
    void *saved = ui ? ui->paintDC : nullptr;
    // The work area is shared: its paint DC is lent to the picture code for this one call and then
    // put back.
    if (ui) ui->paintDC = dc;
    UiDrawPicture(context, page, control, nullptr, &square, picture, kPictureTransparent, FALSE);
    if (ui) ui->paintDC = saved;
  } else {
    ExtTextOutW(dc, box.left, y, ETO_CLIPPED | ETO_OPAQUE, &box, text, UINT(length), nullptr);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
}

}  // namespace

void CtlDrawChoiceEntry(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item,
                        LPCWSTR text, WORD picture) {
  WORD mark = 0;
  // A mark picture of 0 falls through to the ordinary drawing, even when the option is disabled.
  if (CtlChoiceMarks(control, &mark) && mark && CtlOptionDisabled(context, control, WORD(item.itemData))) {
    DrawEntry(context, page, control, item, text, mark, GetSysColor(COLOR_GRAYTEXT));
    return;
  }
  // A disabled control outranks selection, so its selected entry is grey too.
  const int colour = CtlIsDisabled(control)                ? COLOR_GRAYTEXT
                     : (item.itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_MENUTEXT;
  DrawEntry(context, page, control, item, text, picture, GetSysColor(colour));
}

void CtlDrawEntryFocus(const DRAWITEMSTRUCT &item) {
  if ((item.itemAction & ODA_FOCUS) || (item.itemState & ODS_FOCUS)) DrawFocusRect(item.hDC, &item.rcItem);
}

void CtlEntryText(HWND window, bool combo, UINT entry, LPWSTR buffer, DWORD capacity) {
  if (!buffer || !capacity) return;
  buffer[0] = 0;
  const LRESULT length = SendMessageW(window, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, entry, 0);
  // The length excludes the terminator: with a capacity of 1025, 1024 characters fit and 1025 do
  // not. A negative length is the list's error answer.
  if (length < 0 || DWORD(length) >= capacity) return;
  SendMessageW(window, combo ? CB_GETLBTEXT : LB_GETTEXT, entry, reinterpret_cast<LPARAM>(buffer));
}
