// The settings a job can set by key name, as the model types and checks
// them: what `vorn options` lists and what `--set KEY=VALUE` of print and
// device accepts. Every answer comes from the model's own tables (the item
// table, the option names, the value maps) and its evaluator.
#pragma once

#include <string>
#include <vector>

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// One named value of a setting.
struct VornChoice {
  long long value = 0;
  std::string name;  // the option's word ("A4", "LANDSCAPE"); the full name is accepted too
  std::string fullName;
};

// What a setting takes: a list of choices, a range, or text of a length.
struct VornSettingSpec {
  WORD id = 0;
  std::string key;
  std::string type;  // "int16", "bit", "text" ...
  bool text = false;
  size_t textChars = 0;                  // text: the most it holds
  std::vector<VornChoice> choices;       // empty: a range
  long long minimum = 0, maximum = 0;    // the range (the model's, else the storage's)
  bool modelChecked = false;             // the model's rules judge each value
};

// Every setting a job can set: the devmode's items that have a key name,
// but not the devmode's own framing (version, sizes, field mask) nor byte
// blocks; in item order.
std::vector<VornSettingSpec> VornJobSettings(DriverContext *context);
// The setting of that key name; false when no settable item has it.
bool VornFindJobSetting(DriverContext *context, const std::string &key, VornSettingSpec *spec);

// "PORTRAIT (1), LANDSCAPE (2)", "1 to 999", "text of at most 31 characters".
std::string VornAllowedText(const VornSettingSpec &spec);
// The current value, by name where a choice has it ("A4", "2", "\"Letter\"").
std::string VornCurrentText(DriverContext *context, const VornSettingSpec &spec);

// Writes KEY=VALUE (a number or a choice's name; text for text items) into
// the context. A value the model cannot take is refused (false, the reason
// in error, the item untouched) unless clamp is set: then the nearest value
// the model takes is written and `note` says which.
bool VornSetSetting(DriverContext *context, const std::string &set, bool clamp, std::string *note,
                    std::string *error);
