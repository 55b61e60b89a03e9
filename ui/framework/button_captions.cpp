/*
 * Maps a push button's control id to the caption it shows and leaves the answer in the context's
 * work area, where it stands until the next lookup or clear.
 */
#include "ui/framework/button_captions.h"

#include "data/model_tables.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

// Scanned from the top, so the zero row must stay last or the scan runs past the table. Control
// 2003 gives caption 13187.
const ButtonCaptionRow kButtonCaptionTable[] = {
    {2037, kButtonFixedText}, {2038, kButtonFixedText}, {2079, kButtonFixedText}, {2080, kButtonFixedText},
    {2096, kButtonFixedText}, {2097, kButtonFixedText}, {2114, kButtonFixedText}, {2115, kButtonFixedText},
    {2714, kButtonFixedText}, {2715, kButtonFixedText}, {2003, 13187},            {2002, kButtonFixedText},
    {2140, 13191},            {2143, 13189},            {2144, 13190},            {2502, 13192},
    {2503, 13193},            {2792, 13194},            {2802, 13195},            {2803, 13196},
    {2922, kButtonFixedText}, {2923, kButtonFixedText}, {3114, kButtonFixedText}, {3115, kButtonFixedText},
    {0, 0},
};

void ButtonCaptionLookup(DriverContext *context, const ItemControl *control) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  // Reset before the control is checked, so a null control or one without a row does not keep the
  // previous button's caption.
  ui->buttonCaptionId = 0;
  if (!control) return;
  for (const ButtonCaptionRow *row = kButtonCaptionTable; row->controlId; ++row) {
    if (row->controlId != control->ControlId) continue;
    ui->buttonCaptionId = row->captionId;
    return;
  }
}

void ButtonCaptionClear(DriverContext *context) {
  if (UiWorkArea *ui = UiWork(context)) ui->buttonCaptionId = 0;
}
