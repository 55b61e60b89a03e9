// Between the script engine and its actions.
#pragma once

#include <string>

#include "plat/ui_script.h"
#include "plat/wstr.h"

namespace plat::ui {

// The dialog an action works in: by caption, else the active window.
HWND ScriptScope(const std::string &dialog);
// A control inside the scope by id (id >= 0) or by its text (mnemonic
// ampersands ignored); visible ones first.
HWND ScriptTarget(HWND scope, int id, WStringView text);
// Performs one action; false (and reported) when it cannot.
bool ScriptExecute(const ScriptAction &action);
// Reports a failure naming the last action.
void ScriptFail(const std::string &why);
// Takes the next queued action when it is of this kind (message boxes,
// menus); false otherwise.
bool ScriptTakeAction(ScriptAction::Kind kind, ScriptAction *out);

// A user's choice of entry `index` in a combo box: notifies as Windows does.
bool ComboUserChoose(HWND combo, int index);
// The pointer over entry `index` of the combo box's list, dropping it down
// first.
bool ComboUserHover(HWND combo, int index);

}  // namespace plat::ui
