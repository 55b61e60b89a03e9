// Message boxes and help calls: recorded, answered by the script, shown to
// nobody.
#include "plat/dialog.h"
#include "script_internal.h"

namespace plat::ui {
namespace {

// Answers message boxes from the script and records boxes, help calls and beeps in three
// process-wide logs. A box takes its possible answers from its type, asks the script for one, logs
// the outcome and stores it. The log readers return references to the live vectors, so a later
// entry can move the elements and DialogLogsReset empties what a caller still refers to.
std::vector<MessageBoxRecord> g_boxes;
std::vector<HelpCallRecord> g_help;
std::vector<UINT> g_beeps;

// The buttons of a box type, first to last.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  }
  // MB_OK and any unlisted type end here, so the list is never empty and MessageBoxW may take its
  // front.
  return {IDOK};
}

}  // namespace

const std::vector<MessageBoxRecord> &MessageBoxLog() { return g_boxes; }
const std::vector<HelpCallRecord> &HelpCalls() { return g_help; }

void HelpCallAdd(const HelpCallRecord &call) {
  g_help.push_back(call);
  ScriptLogLine(call.kind + ": " + WideToUtf8(call.file) + " command " + std::to_string(call.command) + " data " +
                std::to_string(call.data));
}

const std::vector<UINT> &BeepLog() { return g_beeps; }
void BeepAdd(UINT type) { g_beeps.push_back(type); }

void DialogLogsReset() {
  g_boxes.clear();
  g_help.clear();
  g_beeps.clear();
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  MessageBoxRecord box{owner, text ? text : u"", caption ? caption : u"Error", type, 0};
  std::vector<int> buttons = Buttons(type);
  ScriptAction answer;
  // The first button stands when the script has no answer, or one the box does not offer: IDCANCEL
  // (2) is refused for MB_YESNO, which has only 6 and 7.
  box.answer = buttons.front();
  if (ScriptTakeAction(ScriptAction::Answer, &answer)) {
    if (std::find(buttons.begin(), buttons.end(), int(answer.value)) == buttons.end()) {
      ScriptFail("the message box \"" + plat::WideToUtf8(box.text) + "\" has no button " + std::to_string(answer.value));
    } else {
      box.answer = int(answer.value);
    }
  }
  ScriptLogLine("box: \"" + plat::WideToUtf8(box.caption) + "\" \"" + plat::WideToUtf8(box.text) + "\" style 0x" +
                [&] { char b[16]; snprintf(b, sizeof b, "%X", type); return std::string(b); }() + " -> " +
                std::to_string(box.answer));
  g_boxes.push_back(box);
  return box.answer;
}

BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  HelpCallRecord call{"WinHelp", window, helpFile ? helpFile : u"", command, data, {}};
  if ((command == HELP_WM_HELP || command == HELP_CONTEXTMENU) && data) {
    // Up to its zero pair, at most 64 pairs.
    const auto *ids = reinterpret_cast<const DWORD *>(data);
    // The bound is tested before the read, so entry 128 is never touched. A pair with a single
    // zero is kept; {101, 5001, 0, 0} yields 101 and 5001.
    for (int i = 0; i < 128 && (ids[i] || ids[i + 1]); i += 2) call.helpIds.insert(call.helpIds.end(), {ids[i], ids[i + 1]});
  }
  HelpCallAdd(call);
  return TRUE;
}

}  // extern "C"
