// The printer interface's hook-module table: the library's ten rows with
// the interface's own hooks in the rows whose modules drive a page.
#pragma once

struct HookModule;

// HOOK_MODULE_COUNT rows, built once; every context of the interface copies
// them at attach.
const HookModule *UiHookModuleTable();

// The rows of that table (bit n: row n) whose message hook may act on a
// message of a control: every other row's hook answers 0 to it and changes
// nothing, so the chain need not ask it.
unsigned UiHookRowsTakingControlMessage(unsigned message);
