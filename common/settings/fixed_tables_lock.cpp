// The lock command map (lock command id -> item) and the custom media
// table. Both are runs in which the numbers rise by one; they are expanded
// at compile time so that every pair stays reviewable here.
#include <array>

#include "settings/fixed_tables.h"

namespace {

struct CommandRun {
  WORD firstCommand;
  WORD lastCommand;
  WORD firstItem;
};

constexpr CommandRun kLockRuns[] = {
    {10000, 10651, 35},    {10652, 10894, 717},  {10895, 10962, 961},  {10963, 11068, 1039},
    {11069, 11169, 1147},  {11170, 11413, 1291}, {11414, 11847, 10001}, {11848, 11879, 1259},
    {11880, 11911, 1},     {11912, 11915, 31},   {11916, 11921, 687},  {11923, 11926, 693},
    {11927, 11976, 1535},  {11979, 11993, 697},
};

constexpr size_t CountRuns() {
  size_t n = 0;
  for (const CommandRun &run : kLockRuns) n += run.lastCommand - run.firstCommand + 1u;
  return n;
}
static_assert(CountRuns() == LOCK_COMMAND_ROWS);

constexpr std::array<LockCommandRow, LOCK_COMMAND_ROWS + 1> ExpandRuns() {
  std::array<LockCommandRow, LOCK_COMMAND_ROWS + 1> rows{};
  size_t n = 0;
  for (const CommandRun &run : kLockRuns)
    for (WORD c = run.firstCommand; c <= run.lastCommand; ++c)
      rows[n++] = {c, static_cast<WORD>(run.firstItem + (c - run.firstCommand))};
  return rows;  // the last row stays {0, 0}
}

constexpr auto kLockCommands = ExpandRuns();
static_assert(kLockCommands[0].command == 10000 && kLockCommands[0].item == 35);
static_assert(kLockCommands[LOCK_COMMAND_ROWS - 1].command == 11993 &&
              kLockCommands[LOCK_COMMAND_ROWS - 1].item == 711);

constexpr std::array<CustomMediaRow, CUSTOM_MEDIA_ROWS + 1> BuildCustomMedia() {
  std::array<CustomMediaRow, CUSTOM_MEDIA_ROWS + 1> rows{};
  for (WORD i = 0; i < CUSTOM_MEDIA_ROWS; ++i)
    rows[i] = {static_cast<WORD>(1 + i), static_cast<WORD>(13708 + i), static_cast<WORD>(1537 + i),
               static_cast<WORD>(1553 + i), static_cast<WORD>(1569 + i)};
  return rows;
}

constexpr auto kCustomMedia = BuildCustomMedia();
static_assert(kCustomMedia[15].mediaOption == 13723 && kCustomMedia[15].charsetItem == 1584);

}  // namespace

const LockCommandRow *LockGetCommandItemTable() { return kLockCommands.data(); }
const CustomMediaRow *CfgGetCustomMediaTable() { return kCustomMedia.data(); }
