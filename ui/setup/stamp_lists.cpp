// Stamps of the language layer: deleting one, rewriting all, and taking
// stamps from a section of another settings file.
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/saved_slots.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"
#include "ui/setup/setup_services.h"
#include "ui/setup/user_lists.h"

namespace {

// Moves stamps by loading each into the driver context and saving it from there, so the context is
// the carrier between slots. Deleting and refreshing do this between HistoryPush and HistoryPop,
// over a count limited by kStampListLimit. Loading from a file goes through LoadFileSection, which
// has WithListSection run the import under the given section name.
struct FileSectionLoad {
  DriverContext *context;
  LPCWSTR file;
  DWORD flags;
};

int RunFileSectionLoad(void *state) {
  auto &load = *static_cast<FileSectionLoad *>(state);
  return RstLoadSettingsFile(load.context->printer, load.file, load.flags, load.context);
}

}  // namespace

int LoadFileSection(DriverContext *context, LPCWSTR file, LPCWSTR section, DWORD flags) {
  if (!context || !file || !file[0]) return 0;
  // The section is not part of this state: it goes to WithListSection, as RstLoadSettingsFile has
  // no parameter for it.
  FileSectionLoad load{context, file, flags};
  return WithListSection(context, section, RunFileSectionLoad, &load);
}

int StampDeleteAt(DriverContext *context, int n) {
  if (!context) return 0;
  const int count = UserListBound(StampGetCount(context), kStampListLimit);
  // A stamp that is not there: deleting would drop the last one or write a
  // negative count.
  if (n < 0 || n >= count) return 0;
  HistoryPush(context);
  // From here until the new count is written, only the local count knows how many stamps there
  // are.
  StampSetCount(context, 0);
  // Upward order matters, as each save overwrites a slot already moved. With 5 stamps and n = 1,
  // slots 2, 3 and 4 go to 1, 2 and 3, and the count becomes 4. For the last stamp the loop does
  // nothing and only the count drops.
  for (int k = n + 1; k < count; ++k) {
    StampLoad(context, k);
    StampSave(context, k - 1);
  }
  HistoryPop(context, TRUE);
  StampSetCount(context, count - 1);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  return 1;
}

void StampRefreshAll(DriverContext *context) {
  if (!context) return;
  HistoryPush(context);
  const int count = UserListBound(StampGetCount(context), kStampListLimit);
  for (int n = 0; n < count; ++n) {
    StampLoad(context, n);
    StampSave(context, n);
  }
  HistoryPop(context, TRUE);
}

int StampCountInFile(LPCWSTR file, LPCWSTR section, DriverContext *) {
  if (!file || !file[0] || !section) return 0;
  // A file without the key counts as having no stamps.
  return int(IniGetInt(section, u"StampCount", 0, file));
}

int StampLoadFromFile(LPCWSTR file, LPCWSTR section, DriverContext *context) {
  return LoadFileSection(context, file, section, LIST_CLASS_STAMP);
}

int StampLoadFromFileAt(LPCWSTR file, int n, DriverContext *context) {
  WCHAR section[LIST_KEY_CHARS];
  return StampLoadFromFile(file, StampFormatSection(section, n, context), context);
}
