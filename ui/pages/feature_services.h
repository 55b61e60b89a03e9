// Services of the feature pages that the page framework calls. Until the
// pages land they are stand-ins (feature_stand_ins.cpp) that record each
// call in the recorder of export_services.h and answer "nothing to do".
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// First stop of the hook chain; non-zero when it handled the message. The
// document event after a document start calls it without a context, with
// message 101, the device context and the printer.
LONG_PTR PageInitHook(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                      LPARAM lParam);

// The choices that depend on other settings, re-initialised.
void LayoutChoicesRefresh(DriverContext *context);
void PresetChoicesRefresh(DriverContext *context);
void TrayChoicesRefresh(DriverContext *context);
void PaperChoicesRefresh(DriverContext *context);
void OutputChoicesRefresh(DriverContext *context);
// The watermark choice emptied and filled again.
void StampChoiceReset(DriverContext *context);
// 1 when a preset or quality set still refers to the settings file.
int SettingsFileInUse(DriverContext *context, LPCWSTR path);

// The index of the preset whose stored name is the name (the preferred
// index wins among equals); -1 when none.
int PresetFindByName(DriverContext *context, LPCWSTR name, int preferred);
// The index of a preset whose name duplicates the edited one; -1 when none.
int PresetCheckDuplicate(DriverContext *context, HWND page, int index);
// The help-topic path of the id; null when none.
LPCWSTR HelpTopicFind(ULONGLONG helpId);
