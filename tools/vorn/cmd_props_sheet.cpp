// vorn props document|device PRINTER --script FILE ...: opens the
// printer's document or device sheet as an application does, lets the
// script be the user, and tells what happened: each action and message
// box, each setting the sheet changed (the device sheet: the lock values it
// wrote to printer data), a picture of each page shown, and
// what the entry point answered.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmd_props_sub.h"
#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "model/chapter_table.h"
#include "demo_printer.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/spooler.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/item_persistence.h"
#include "storage/saved_lists.h"
#include "vorn_context.h"

namespace {

// An empty string means the option was not given. Parse fills sets and devmodeFile for the
// document sheet only.
struct Options {
  bool document = true;
  std::string printer;
  std::string script;
  std::vector<std::string> sets;
  std::string pngDir;
  std::string devmodeFile;
};

const char *Name(const Options &o) { return o.document ? "document" : "device"; }

// The printer's preset list, one "<n> <name>" an entry.
std::string PresetListText(DriverContext *context) {
  std::string text;
  const int count = PresetGetCount(context);
  // Entries are numbered from 0 and stop at PRESET_APPLY_SLOTS even if the stored count is larger.
  for (int n = 0; n < count && n < PRESET_APPLY_SLOTS; ++n) {
    WCHAR key[LIST_KEY_CHARS], name[1025] = {};
    // The default is an empty string, so a preset without a stored name still appears, as its
    // number and "".
    IniGetString(GetIniSectionName(context), PresetFormatKey(key, n, PRESET_KEY_NAME), u"", name, 1025,
                 GetDriverIniPath(context));
    // Two presets give: 0 "Draft", 1 "Booklet". Run compares these texts as a whole, so a rename
    // or a change of order shows as well as an added or removed preset.
    text += (text.empty() ? "" : ", ") + std::to_string(n) + " \"" + VornAscii(name) + "\"";
  }
  return text;
}

// Opens a context of its own, so that the list is read anew after the sheet has closed. An
// unreachable printer gives an empty text.
std::string PresetListOf(const Options &o) {
  HANDLE handle = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(o.printer.c_str(), &handle, &error);
  if (!context) return {};
  std::string text = PresetListText(context);
  VornCloseContext(context, handle);
  return text;
}

int Usage(bool document) {
  if (document)
    std::fprintf(stderr, "usage: vorn props document PRINTER --script FILE [--set KEY=VALUE]... [--png DIR] "
                         "[--devmode FILE]\n");
  else
    std::fprintf(stderr, "usage: vorn props device PRINTER --script FILE [--png DIR]\n");
  return 2;
}

// Queues the script's actions, with a snapshot of the page after the sheet
// opens, after each change of page and after each wait (which lets a tip
// show); lines[i] is the line of action i.
bool QueueScript(const Options &o, std::vector<int> &lines) {
  std::error_code error;
  // Opening a directory as a stream can succeed on some systems and then read as an empty script,
  // so it is ruled out explicitly.
  const bool folder = std::filesystem::is_directory(o.script, error);
  std::ifstream in(o.script);
  if (!in || folder) {
    std::fprintf(stderr, "vorn props %s: cannot read %s%s\n", Name(o), o.script.c_str(),
                 folder ? ": it is a directory" : "");
    return false;
  }
  int pictures = 0;
  // Pushes one action and one line number together. The queue and lines must stay the same length,
  // since Run turns the count of pending actions into an index into lines. Without --png nothing
  // is pushed to either.
  auto snapshot = [&](int line) {
    if (o.pngDir.empty()) return;
    plat::ui::ScriptAction a;
    a.kind = plat::ui::ScriptAction::Snapshot;
    a.path = o.pngDir + "/page-" + std::to_string(++pictures) + ".png";
    a.line = "snapshot " + a.path;
    plat::ui::ScriptPush(a);
    lines.push_back(line);
  };
  snapshot(0);
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Skipped lines still advance number, so messages name the line as an editor shows it.
    if (first == std::string::npos || text[first] == '#') continue;
    plat::ui::ScriptAction a;
    std::string error;
    // One bad line gives up the whole run: Run returns before the sheet is opened, so no part of
    // the script is carried out.
    if (!plat::ui::ScriptParseLine(text, &a, &error)) {
      std::fprintf(stderr, "%s:%d: %s\n", o.script.c_str(), number, error.c_str());
      return false;
    }
    plat::ui::ScriptPush(a);
    lines.push_back(number);
    if (a.kind == plat::ui::ScriptAction::Page || a.kind == plat::ui::ScriptAction::Wait) snapshot(number);
  }
  return true;
}

// The items whose values differ between the two buffers: the devmode's
// items between two devmodes, every item between two whole settings
// buffers (the device sheet's, as the printer keeps them).
void PrintChanges(const Options &o, const std::vector<BYTE> &before, const std::vector<BYTE> &after) {
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(o.printer.c_str(), &printer, &error);
  if (!context) return;
  // Whole buffers are compared only when both have the full size; otherwise just the first
  // kDmTotalSize bytes are loaded and compared.
  const bool whole = before.size() == kDmSettingsBufferSize && after.size() == kDmSettingsBufferSize;
  // Loads one buffer over the settings of this context and reads every row as text. Both calls use
  // the same context and item table, so entry i means the same item in each result.
  auto values = [&](const std::vector<BYTE> &settings) {
    std::memcpy(context->settings, settings.data(), whole ? kDmSettingsBufferSize : kDmTotalSize);
    std::vector<std::string> out;
    ItemRuntimeTable *t = context->items;
    for (int i = 0; t && i < t->count; ++i) {
      ItemRuntimeDescriptor &d = t->rows[i];
      if (!whole && ItemArea(d) != kItemAreaDevmode) {
        // A skipped item still takes a place, which keeps the index equal to the row number. Being
        // empty on both sides, it never shows as a change.
        out.emplace_back();
        continue;
      }
      const uint32_t type = ItemType(d);
      if (ItemTypeIsAnsi(type) || ItemTypeIsWide(type)) {
        char16_t text[1025] = {};
        ItemGetString(context, &d, text, 1025);
        std::string quoted(1, '"');
        quoted.append(plat::WideToUtf8(text)).append(1, '"');
        out.push_back(std::move(quoted));
      } else if (ItemTypeIsBlock(type)) {
        // Block items are left empty too, so a change inside one is not listed.
        out.emplace_back();
      } else {
        out.push_back(std::to_string(ItemReadValue(context, &d)));
      }
    }
    return out;
  };
  const std::vector<std::string> old = values(before), now = values(after);
  for (size_t i = 0; i < old.size() && i < now.size(); ++i) {
    if (old[i] == now[i]) continue;
    // The index leads back to the row, and from there to the item's id; an item without a key name
    // is shown by that number.
    const WORD id = ItemId(context->items->rows[i]);
    LPCWSTR key = ItemGetKeyName(context, id);
    std::printf("changed: %s %s -> %s\n", key ? plat::WideToUtf8(key).c_str() : std::to_string(id).c_str(),
                old[i].c_str(), now[i].c_str());
  }
  VornCloseContext(context, printer);
}

// The chapter table the sheet left in the printer's settings, when it has
// chapters.
void PrintChapters(const Options &o) {
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(o.printer.c_str(), &printer, &error);
  if (!context) return;
  HookQueryFlag(context);  // the chapters are loaded on demand
  // Entries are asked for by index until the first null; they are shown counting from 1.
  for (int i = 0; const ChapterEntry *e = ChapterEntryAt(context, i); ++i) {
    std::u16string range(e->rangeText, std::char_traits<char16_t>::length(e->rangeText) < CHAPTER_RANGE_CHARS
                                           ? std::char_traits<char16_t>::length(e->rangeText)
                                           : CHAPTER_RANGE_CHARS - 1);
    std::printf("chapter %d: page %d kind %d tray %d print %d%s%s\n", i + 1, e->page, e->kind, e->tray, e->print,
                range.empty() ? "" : " range ", plat::WideToUtf8(range).c_str());
  }
  VornCloseContext(context, printer);
}

// The printer's settings as a context of the device finds them, with what
// the printer keeps of its own.
bool DeviceSettings(const Options &o, std::vector<BYTE> *settings) {
  HANDLE handle = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(o.printer.c_str(), &handle, &error);
  if (!context) {
    std::fprintf(stderr, "vorn props device: %s\n", error.c_str());
    return false;
  }
  // Must come before the copy below, or the printer's own values would be missing from both sides
  // of the device comparison.
  ItemsLoadGroup(handle, -1, context);
  // Copied out because the buffer belongs to the context, which is closed next.
  settings->assign(context->settings, context->settings + kDmSettingsBufferSize);
  VornCloseContext(context, handle);
  return true;
}

bool WriteDevmode(const Options &o, const std::vector<BYTE> &devmode) {
  std::ofstream out(o.devmodeFile, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(devmode.data()), std::streamsize(devmode.size()));
  // One test covers both steps: a stream that failed to open stays failed and ignores the write.
  if (out) return true;
  std::fprintf(stderr, "vorn props %s: cannot write %s\n", Name(o), o.devmodeFile.c_str());
  return false;
}

// Takes the state before, queues the script, opens the sheet, then prints the log and the
// differences, and only at the end turns a script failure into the exit status. The printed report
// therefore appears even when the script failed.
int Run(const Options &o) {
  std::u16string printer = plat::Utf8ToWide(o.printer);
  if (printer == kVornDemoPrinter && !VornEnsureDemoPrinter()) {
    std::fprintf(stderr, "vorn props %s: cannot install the printer \"%s\"\n", Name(o), o.printer.c_str());
    return 1;
  }
  std::vector<BYTE> in;
  std::string presetsBefore;
  if (!o.document && !DeviceSettings(o, &in)) return 1;
  if (o.document) {
    HANDLE handle = nullptr;
    std::string error;
    DriverContext *context = VornOpenContext(o.printer.c_str(), &handle, &error);
    if (!context) {
      std::fprintf(stderr, "vorn props document: %s\n", error.c_str());
      return 1;
    }
    // Applied before the settings are copied, so the sheet opens with these values and they form
    // the baseline: a --set by itself is not listed as a change.
    if (!VornApplySettings(context, o.sets, &error)) {
      VornCloseContext(context, handle);
      std::fprintf(stderr, "vorn props document: %s\n", error.c_str());
      return 1;
    }
    // Only the devmode part is taken, the same size as the out buffer, which makes PrintChanges
    // compare devmode items alone.
    in.assign(context->settings, context->settings + kDmTotalSize);
    presetsBefore = PresetListText(context);
    VornCloseContext(context, handle);
  }
  if (!o.pngDir.empty()) std::filesystem::create_directories(o.pngDir);
  plat::ui::SystemModulesRegister();
  plat::ui::ScriptReset();
  std::vector<int> lines;
  // The script has to be queued completely beforehand, because the calls below return only when
  // the sheet has closed.
  if (!QueueScript(o, lines)) return 1;
  std::string failure;
  int failedLine = 0;
  // The handler captures locals by reference, so it must be removed before this function returns.
  // It keeps the first failure only; later ones tend to follow from it.
  plat::ui::ScriptSetFailureHandler([&](const std::string &why) {
    if (!failure.empty()) return;
    failure = why;
    // The failing action counts as already taken from the queue. With 5 queued and 2 pending, 3
    // are done and the failure belongs to lines[2].
    const size_t done = lines.size() - plat::ui::ScriptPending();
    failedLine = done > 0 && done <= lines.size() ? lines[done - 1] : 0;
  });
  HMODULE held = VornHoldConfigFile(printer);
  HANDLE handle = nullptr;
  OpenPrinterW(printer.data(), &handle, nullptr);
  std::vector<BYTE> out(kDmTotalSize, 0);
  // Stays -1 when no entry point could be called, which keeps that case apart from a sheet that
  // answered 0.
  LONG answer = -1;
  // Read before the sheet opens, for comparison with the printer data it leaves behind.
  const std::vector<std::string> locksBefore = handle && !o.document ? VornLockData(handle) : std::vector<std::string>();
  if (!handle || !held) {
    std::fprintf(stderr, "vorn props %s: printer \"%s\" cannot be opened (unknown printer or no configuration file)\n",
                 Name(o), o.printer.c_str());
  } else if (o.document) {
    // DM_MODIFY hands over in as the starting devmode, DM_PROMPT shows the sheet and DM_COPY puts
    // the result into out. Separate buffers keep in unchanged for the comparison.
    answer = DocumentPropertiesW(nullptr, handle, printer.data(), reinterpret_cast<DEVMODEW *>(out.data()),
                                 reinterpret_cast<DEVMODEW *>(in.data()), DM_PROMPT | DM_COPY | DM_MODIFY);
  } else if (auto properties = reinterpret_cast<BOOL (*)(HWND, HANDLE)>(GetProcAddress(held, "PrinterProperties"))) {
    answer = properties(nullptr, handle);
  }
  for (const std::string &line : plat::ui::ScriptLog()) std::printf("%s\n", line.c_str());
  // Only 1, IDOK, means that out holds a result; after Cancel there is nothing to compare.
  if (o.document && answer == 1) {
    PrintChanges(o, in, out);
    PrintChapters(o);
  }
  // PrinterProperties returns no settings, so they are read again through a new context. This
  // replaces out with a full-size buffer, and PrintChanges then compares every item.
  if (!o.document && answer > 0 && DeviceSettings(o, &out)) PrintChanges(o, in, out);
  // A sheet that saved, moved or removed presets shows the list before and after.
  if (o.document) {
    // Checked whatever the sheet answered, because presets are read from the stored list and not
    // from the returned devmode.
    const std::string presetsAfter = PresetListOf(o);
    if (presetsAfter != presetsBefore) {
      std::printf("presets before: %s\n", presetsBefore.c_str());
      std::printf("presets after: %s\n", presetsAfter.c_str());
    }
  }
  if (o.document) std::printf("DrvDocumentProperties answered %ld\n", long(answer));
  else std::printf("PrinterProperties answered %s\n", answer > 0 ? "TRUE" : "FALSE");
  if (!o.document && handle) VornPrintLockDataChanges(locksBefore, VornLockData(handle));
  plat::ui::ScriptSetFailureHandler(nullptr);
  // Read before the reset, which drops the actions still waiting.
  const size_t left = plat::ui::ScriptPending();
  plat::ui::ScriptReset();
  if (handle) ClosePrinter(handle);
  if (held) FreeLibrary(held);
  // Reported ahead of leftover actions, since a failure can itself be why later actions never ran.
  if (!failure.empty()) {
    std::fprintf(stderr, "%s:%d: %s\n", o.script.c_str(), failedLine, failure.c_str());
    return 1;
  }
  if (left) {
    // With 5 actions queued and 2 left, lines[3] is the first one that did not run.
    std::fprintf(stderr, "%s:%d: the sheet closed before this action\n", o.script.c_str(), lines[lines.size() - left]);
    return 1;
  }
  if (o.document && answer == 1 && !o.devmodeFile.empty() && !WriteDevmode(o, out)) return 1;
  // Cancelling the document sheet answers 2 and counts as success. The device sheet may answer
  // FALSE, 0, and still succeed; only the -1 set above fails.
  return (o.document ? answer > 0 : answer >= 0) ? 0 : 1;
}

int Parse(bool document, int argc, char **argv) {
  Options o;
  o.document = document;
  for (int i = 1; i < argc; ++i)
  if (argc < 2 || argv[1][0] == '-') return Usage(document);
  o.printer = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // --set and --devmode are known to the document sheet only; for the device sheet they end as
    // unknown arguments.
    const bool value = arg == "--script" || arg == "--png" || (document && (arg == "--set" || arg == "--devmode"));
    if (!value) {
      std::fprintf(stderr, "vorn props %s: unknown argument '%s'\n", Name(o), argv[i]);
      return Usage(document);
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vorn props %s: argument %s needs a value\n", Name(o), argv[i]);
      return 2;
    }
    // Takes the next argument as it stands, even if it begins with a dash. Repeated --set options
    // add up in order; for the others the last one wins.
    const std::string v = argv[++i];
    if (arg == "--script") o.script = v;
    else if (arg == "--png") o.pngDir = v;
    else if (arg == "--set") o.sets.push_back(v);
    else o.devmodeFile = v;
  }
  if (o.script.empty()) {
    std::fprintf(stderr, "vorn props %s: --script FILE is required\n", Name(o));
    return 2;
  }
  return Run(o);
}

}  // namespace

int VornPropsDocument(int argc, char **argv) { return Parse(true, argc, argv); }
int VornPropsDevice(int argc, char **argv) { return Parse(false, argc, argv); }
