// The interface library's build of the settings-file transfer and import:
// refusals are shown to the user, stamps move without the watermark's
// pattern items, and a whole-file load tells the job-control plug-in about
// the identity items it brought.
#include "ui/setup/settings_file_ui.h"

#include "settings/change_masks.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/message_box.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kMsgFileUnusable = 10023;  // the header does not fit this printer
constexpr WORD kMsgLockedValue = 12041;   // a locked item differs
constexpr DWORD kIdentityKinds = 0x389E;  // the kinds a whole-file load sends
constexpr DWORD kUserCodeKind = 1;

int Merge(DriverContext *context, const BYTE *devmode, DWORD flags) {
  return DmApplyIncoming(context, reinterpret_cast<const DEVMODEW *>(devmode), flags);
}

// The user code is fetched from the plug-in and the identity items sent to
// it, under the queue's real name.
void IdentityExchange(DriverContext *context) {
  JobCtlBeginChange(context);
  JobCtlFetchKinds(context, kUserCodeKind);
  JobCtlSendKinds(context, kIdentityKinds);
  JobCtlEndChange(context);
}

constexpr RstTransferSteps kTransferSteps = {RstCheckHeader, UiRstLockedItemsMatch, false, true};
constexpr RstImportSteps kImportSteps = {FreeSizeItemsToSlot, FreeSizeSrcItemsToSlot, Merge, false,
                                         UiRstTransferSection, IdentityExchange, true};

}  // namespace

int RstCheckHeader(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL show, DriverContext *context, const char *body,
                   IniSectionBuffer *buffer, uint32_t *offset, BOOL majorOnly) {
  if (RstCheckHeader(path, section, flags, context, body, buffer, offset, majorOnly)) return 1;
  // Only the full check of a read refuses: the user learns which file.
  if (show && !(flags & RST_QUALITY)) UiWarnBoxWithText(context, nullptr, kMsgFileUnusable, path);
  return 0;
}

BOOL UiRstLockedItemsMatch(DriverContext *context, LPCWSTR path, LPCWSTR section, DWORD flags) {
  if (RstLockedItemsMatch(context, path, section, flags)) return TRUE;
  UiWarnBoxWithText(context, nullptr, kMsgLockedValue, path);
  return FALSE;
}

int UiRstTransferSection(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return RstTransferSectionWith(printer, path, flags, context, &kTransferSteps);
}

int RstLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return RstImportFileWith(printer, path, flags, context, &kImportSteps);
}
