// The option dialog's fix-up rules, one row per line, in the dialog's order.
#include "data/ui_tables.h"

namespace {

// Items of the installable options.
constexpr uint16_t kMemory = 10012;        // qdmPrinterMemory
// Named as a source option like the four below, but its rule row, key 146, leaves the tray rebuild
// at 0, while the rows of the LCT, bank and manual items set it to 1.
constexpr uint16_t kDuplexUnit = 10014;    // qdmSourceOptionTypeDuplex
constexpr uint16_t kLct1 = 10018;          // qdmSourceOptionTypeLCT1
constexpr uint16_t kLct2 = 10019;          // qdmSourceOptionTypeLCT2
constexpr uint16_t kBank = 10020;          // qdmSourceOptionTypeBank
constexpr uint16_t kManual = 10021;        // qdmSourceOptionTypeManual
// Stands outside the finisher group: no list here names it, so its rule, key 333, changes no other
// option.
constexpr uint16_t kUpperBin = 10056;      // qdmOutputOptionTypeUpperBin
// Type 15 and the eight kFin items form one exclusive group of nine. A further member needs an
// entry in each of the nine on lists, besides its own list and rule row.
constexpr uint16_t kType15 = 10061;        // qdmOutputOptionType15
constexpr uint16_t kHdd = 10070;           // qdmOutputOptionTypeHDD
constexpr uint16_t kFin2Na = 10090;        // qdmOutputOption2TypeFIN2NA
constexpr uint16_t kFin2Eu = 10091;        // qdmOutputOption2TypeFIN2EU
constexpr uint16_t kFin2Ne = 10092;        // qdmOutputOption2TypeFIN2NE
constexpr uint16_t kFin2NoPunch = 10093;   // qdmOutputOption2TypeFIN2NoPunch
constexpr uint16_t kFin4Na2 = 10098;       // qdmOutputOption2TypeFIN4NA2
constexpr uint16_t kFin4Eu = 10099;        // qdmOutputOption2TypeFIN4EU
constexpr uint16_t kFin4Ne = 10100;        // qdmOutputOption2TypeFIN4NE
constexpr uint16_t kFin4NoPunch = 10101;   // qdmOutputOption2TypeFIN4NoPunch

// On list of key 273. Item 0 ends the list. Bank and LCT2 exclude each other: this list writes 0
// to 10019, and kLct2On writes 0 to 10020 in return.
const OptionSetting kBankOn[] = {{kLct2, 0}, {0, 0}};
const OptionSetting kLct2On[] = {{kBank, 0}, {0, 0}};
// Off list of both the bank and the LCT2 row, keys 273 and 365. These are the keys that kLct1Needs
// names, so LCT1 is cleared when either of them is switched off.
const OptionSetting kLct1Off[] = {{kLct1, 0}, {0, 0}};
// A memory row stays selected: switching it off writes the same size back.
const OptionSetting kMemory617Off[] = {{kMemory, 617}, {0, 0}};
// Both memory rows share item 10012 and differ only by value, key 617 with 617 and key 619 with
// 619. Writing 0 here would leave a size that neither row matches.
const OptionSetting kMemory619Off[] = {{kMemory, 619}, {0, 0}};
// The third field of each entry is the key of a rule row, 273 for the bank and 365 for LCT2, so it
// has to follow if one of those keys changes.
const OptionRequirement kLct1Needs[] = {{kBank, 0, 273, 0}, {10023, 0, 365, 0}, {0, 0, 0, 0}};

// One finisher at a time: switching one on switches the others off, in the
// order type 15 first, then the eight finisher items.
const OptionSetting kType15On[] = {{kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0}, {kFin4Na2, 0},
                                   {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
// The item's own entry is left out, since it would write 0 to the finisher that the rule sets to
// 1. The finisher rows have no off list, so switching one off leaves the others as they are.
const OptionSetting kFin2NoPunchOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin4Na2, 0},
                                        {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
const OptionSetting kFin2NaOn[] = {{kType15, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0}, {kFin4Na2, 0},
                                   {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
const OptionSetting kFin2EuOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0}, {kFin4Na2, 0},
                                   {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
const OptionSetting kFin2NeOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2NoPunch, 0}, {kFin4Na2, 0},
                                   {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
const OptionSetting kFin4NoPunchOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0},
                                        {kFin4Na2, 0}, {kFin4Eu, 0}, {kFin4Ne, 0}, {0, 0}};
const OptionSetting kFin4Na2On[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0},
                                    {kFin4Eu, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
const OptionSetting kFin4EuOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0},
                                   {kFin4Na2, 0}, {kFin4Ne, 0}, {kFin4NoPunch, 0}, {0, 0}};
// With kFin2Eu at 1, switching on key 13615 writes 0 to 10061, 10090, 10091 and the five that
// follow, while 10100 takes its 1 from the rule row.
const OptionSetting kFin4NeOn[] = {{kType15, 0}, {kFin2Na, 0}, {kFin2Eu, 0}, {kFin2Ne, 0}, {kFin2NoPunch, 0},
                                   {kFin4Na2, 0}, {kFin4Eu, 0}, {kFin4NoPunch, 0}, {0, 0}};

}  // namespace

// key, item, value, item 2, value 2, disable, requirements, on list, off list, rebuild trays, redraw list
const OptionRule kOptionRuleTable[kOptionRuleRows + 1] = {
    {146, kDuplexUnit, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {145, kHdd, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {273, kBank, 1, 0, 0, nullptr, nullptr, kBankOn, kLct1Off, 1, 1},
    {272, kManual, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 1, 1},
    {421, kLct1, 1, 0, 0, nullptr, kLct1Needs, nullptr, nullptr, 1, 1},
    {365, kLct2, 1, 0, 0, nullptr, nullptr, kLct2On, kLct1Off, 1, 1},
    {333, kUpperBin, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {617, kMemory, 617, 0, 0, nullptr, nullptr, nullptr, kMemory617Off, 0, 1},
    {619, kMemory, 619, 0, 0, nullptr, nullptr, nullptr, kMemory619Off, 0, 1},
    {13731, kType15, 1, 0, 0, nullptr, nullptr, kType15On, nullptr, 0, 1},
    {13608, kFin2NoPunch, 1, 0, 0, nullptr, nullptr, kFin2NoPunchOn, nullptr, 0, 1},
    {13609, kFin2Na, 1, 0, 0, nullptr, nullptr, kFin2NaOn, nullptr, 0, 1},
    {13610, kFin2Eu, 1, 0, 0, nullptr, nullptr, kFin2EuOn, nullptr, 0, 1},
    {13611, kFin2Ne, 1, 0, 0, nullptr, nullptr, kFin2NeOn, nullptr, 0, 1},
    {13612, kFin4NoPunch, 1, 0, 0, nullptr, nullptr, kFin4NoPunchOn, nullptr, 0, 1},
    {13613, kFin4Na2, 1, 0, 0, nullptr, nullptr, kFin4Na2On, nullptr, 0, 1},
    {13614, kFin4Eu, 1, 0, 0, nullptr, nullptr, kFin4EuOn, nullptr, 0, 1},
    {13615, kFin4Ne, 1, 0, 0, nullptr, nullptr, kFin4NeOn, nullptr, 0, 1},
    {0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};
