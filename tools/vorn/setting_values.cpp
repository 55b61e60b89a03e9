// Settings by key name: each typed by its item, its choices named by the
// option table, its range and its verdicts given by the model's keyword.
#include "setting_values.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/wstr.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// The devmode's own framing: version numbers, its sizes and its field mask.
constexpr WORD kFramingFirst = 2, kFramingLast = 6;

// Whatever is neither an integer type nor a bit is called text; Settable has already kept out
// blocks and items of type 0.
const char *TypeName(uint32_t type) {
  switch (type) {
    case kItemTypeI8: return "int8";
    case kItemTypeI16: return "int16";
    case kItemTypeI32: return "int32";
    case kItemTypeU8: return "uint8";
    case kItemTypeU16: return "uint16";
    case kItemTypeU32: return "uint32";
    default: return ItemTypeIsBit(type) ? "bit" : "text";
  }
}

// These are the limits of the storage alone, which Describe narrows where the model gives a
// numeric range. Text items never get here, so the default case is left to bits.
void StorageRange(uint32_t type, long long *minimum, long long *maximum) {
  switch (type) {
    case kItemTypeI8: *minimum = SCHAR_MIN, *maximum = SCHAR_MAX; break;
    case kItemTypeI16: *minimum = SHRT_MIN, *maximum = SHRT_MAX; break;
    case kItemTypeI32: *minimum = INT_MIN, *maximum = INT_MAX; break;
    case kItemTypeU8: *minimum = 0, *maximum = UCHAR_MAX; break;
    case kItemTypeU16: *minimum = 0, *maximum = USHRT_MAX; break;
    case kItemTypeU32: *minimum = 0, *maximum = UINT_MAX; break;
    default: *minimum = 0, *maximum = 1; break;  // a bit
  }
}

bool Signed(uint32_t type) { return type == kItemTypeI8 || type == kItemTypeI16 || type == kItemTypeI32; }

// The item's value as the number its type holds.
long long AsNumber(uint32_t type, ULONG_PTR stored) {
  // Only the low 32 bits count. 0xFFFFFFFF reads as -1 for a signed type and as 4294967295 for an
  // unsigned one. A negative 8-bit or 16-bit value must arrive already sign-extended to 32 bits,
  // since 0x0000FFFF would read as 65535.
  return Signed(type) ? (long long)LONG(DWORD(stored)) : (long long)DWORD(stored);
}

// An option's word: its name without the part every option of the item
// shares up to an underscore (QDMPAPERSIZE_A4 is "A4").
void ShortenNames(std::vector<VornChoice> &choices) {
  // The first element seeds the common part below, so an empty list has to leave here.
  if (choices.empty()) return;
  std::string common = choices[0].fullName;
  for (const VornChoice &c : choices) {
    size_t n = 0;
    while (n < common.size() && n < c.fullName.size() && common[n] == c.fullName[n]) ++n;
    // The common part only shrinks, so at the end it is a prefix of every name and the cut below
    // lies within each of them.
    common.resize(n);
  }
  // Cutting at the underscore rather than at the end of the common part keeps words whole:
  // QDMPAPERSIZE_A4 and QDMPAPERSIZE_A5 share "QDMPAPERSIZE_A", yet become "A4" and "A5", not "4"
  // and "5". Names that share no underscore, such as "False" and "True", stay as they are.
  const size_t cut = common.rfind('_');
  for (VornChoice &c : choices) {
    c.name = cut == std::string::npos ? c.fullName : c.fullName.substr(cut + 1);
    // A name that ends at the cut would leave an empty word, so it keeps its full form.
    if (c.name.empty()) c.name = c.fullName;
  }
}

// The list holds stored values, not option ids. When two options map to the same value, the first
// one met gives the name and the later one is dropped.
void AddChoice(DriverContext *context, const ItemRuntimeDescriptor *d, WORD optionId, VornSettingSpec *spec) {
  const long long value = AsNumber(ItemType(*d), ItemValueFromOptionId(context, d, optionId));
  for (const VornChoice &c : spec->choices)
    if (c.value == value) return;
  const OptionValueRow *row = OptionValueFind(spec->id, optionId);
  VornChoice choice;
  choice.value = value;
  // An option without a name in the table is shown by its number.
  choice.fullName = row && row->name ? row->name : std::to_string(value);
  spec->choices.push_back(choice);
}

// Fills the spec from the most specific source there is: the model's keyword first, then the
// item's value map, and otherwise the bare range of the storage. Callers pass a fresh spec,
// because choices are appended and unset fields are left alone.
void Describe(DriverContext *context, ItemRuntimeDescriptor *d, VornSettingSpec *spec) {
  const uint32_t type = ItemType(*d);
  spec->id = ItemId(*d);
  spec->type = TypeName(type);
  if (ItemTypeIsAnsi(type) || ItemTypeIsWide(type)) {
    spec->text = true;
    // One character is kept for the terminator: a wide item of 64 bytes holds 64 / 2 - 1 = 31
    // characters.
    spec->textChars = ItemTypeIsWide(type) ? ItemSize(*d) / sizeof(char16_t) - 1 : ItemSize(*d) - 1;
    return;
  }
  StorageRange(type, &spec->minimum, &spec->maximum);
  // Only an item with a control symbol is looked up in the model. A missing keyword, or one of
  // unknown type, leaves the form at 0, and then the model's rules are not asked about its values.
  const MdImKeyword *keyword = d->controlSymbol ? MdFindKeywordPaper(spec->id, context) : nullptr;
  const WORD form = keyword && !(keyword->type & MD_TYPE_UNKNOWN) ? MdTypeForm(keyword->type) : 0;
  spec->modelChecked = form != 0;
  if (form & MD_TYPE_PICKONE || form & MD_TYPE_PICKMANY) {
    for (const void *o = MdPtr<const void>(keyword->options); o; o = MdNextOption(o))
      AddChoice(context, d, MdOptionId(o), spec);
  } else if (form == MD_TYPE_BOOLEAN) {
    spec->choices = {{0, "False", "False"}, {1, "True", "True"}};
  } else if (form == MD_TYPE_NUMERIC) {
    // If the keyword has no numeric node, the storage range set above stays.
    if (const MdImNumeric *range = MdNumericOfNode(keyword)) {
      spec->minimum = range->minimum;
      spec->maximum = range->maximum;
    }
  } else if (d->extension && d->extension->valueMap) {
    // Option id 0 ends the map, while kOptionNone only marks an entry to pass over.
    for (const ValueMapEntry *e = d->extension->valueMap; e->optionId != 0; ++e)
      if (e->optionId != kOptionNone) AddChoice(context, d, e->optionId, spec);
  }
  // This has to wait until the list is complete, as the part to cut depends on all the names.
  ShortenNames(spec->choices);
}

// The callers read extension->keyName without a check of their own, so the test for both pointers
// here is what makes that possible. Both ends of the framing range are excluded.
bool Settable(const ItemRuntimeDescriptor &d) {
  const WORD id = ItemId(d);
  if (ItemArea(d) != kItemAreaDevmode || !d.extension || !d.extension->keyName) return false;
  if (id >= kFramingFirst && id <= kFramingLast) return false;
  return !ItemTypeIsBlock(ItemType(d)) && ItemType(d) != 0;
}

std::string Narrow(const char16_t *text) { return plat::WideToUtf8(text ? text : u""); }

// A choice by its word or its full name, in any case.
const VornChoice *FindChoice(const VornSettingSpec &spec, const std::string &text) {
  // The first match in list order wins, so "a4" and "qdmpapersize_a4" both find the same choice.
  for (const VornChoice &c : spec.choices)
    if (strcasecmp(c.name.c_str(), text.c_str()) == 0 || strcasecmp(c.fullName.c_str(), text.c_str()) == 0) return &c;
  return nullptr;
}

bool ParseNumber(const std::string &text, long long *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would make
  // a good number fail.
  errno = 0;
  *value = std::strtoll(text.c_str(), &end, 0);
  // The whole text must be used up: "12x" is refused. Base 0 lets the prefix decide, so "0x10" is
  // 16 and "010" is 8.
  return *end == 0 && errno == 0;
}

// A setting without a list accepts every value here, and its range alone decides.
bool IsChoice(const VornSettingSpec &spec, long long value) {
  for (const VornChoice &c : spec.choices)
    if (c.value == value) return true;
  return spec.choices.empty();
}

// Text has no range or model rule to ask, so the item itself is the test: the text is written,
// read back and compared. A difference is an error without clamp and a note with it.
bool SetText(DriverContext *context, ItemRuntimeDescriptor *d, const VornSettingSpec &spec, const std::string &set,
             const std::string &text, bool clamp, std::string *note, std::string *error) {
  const std::u16string wide = plat::Utf8ToWide(text);
  BYTE *bytes = ItemCurrentAddress(context, d);
  if (!bytes) return *error = "--set " + set + ": " + spec.key + " has no place in the settings", false;
  // Written, then read back: text cut short or not representable in the
  // item's characters reads back otherwise.
  const std::vector<BYTE> before(bytes, bytes + ItemSize(*d));
  // The extra element leaves room for the terminator, so text of the full length reads back whole.
  std::vector<char16_t> after(spec.textChars + 1, 0);
  ItemSetString(context, d, wide.c_str());
  ItemGetString(context, d, after.data(), DWORD(after.size()));
  if (std::u16string(after.data()) == wide) return true;
  if (!clamp) {
    // Puts back the item's raw bytes, so a refused text leaves the settings as they were.
    std::copy(before.begin(), before.end(), ItemCurrentAddress(context, d));
    *error = "--set " + set + ": " + spec.key + " takes " + VornAllowedText(spec) + " (--clamp cuts it)";
    return false;
  }
  *note = "--set " + set + ": " + spec.key + " takes " + VornAllowedText(spec) + "; it holds \"" +
          Narrow(after.data()) + "\"";
  return true;
}

}  // namespace

// Without a context or an item table the list is empty, which is not reported as an error.
std::vector<VornSettingSpec> VornJobSettings(DriverContext *context) {
  std::vector<VornSettingSpec> all;
  if (!context || !context->items) return all;
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor &d = context->items->rows[row];
    if (!Settable(d)) continue;
    VornSettingSpec spec;
    spec.key = Narrow(d.extension->keyName);
    Describe(context, &d, &spec);
    all.push_back(std::move(spec));
  }
  return all;
}

// The key must match exactly, case included, unlike the names of choices. The spec is reset before
// it is filled, so one object can serve several lookups; when nothing matches it is left
// untouched.
bool VornFindJobSetting(DriverContext *context, const std::string &key, VornSettingSpec *spec) {
  if (!context || !context->items) return false;
  const std::u16string wide = plat::Utf8ToWide(key);
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor &d = context->items->rows[row];
    if (!Settable(d) || wide != d.extension->keyName) continue;
    *spec = VornSettingSpec{};
    spec->key = key;
    Describe(context, &d, spec);
    return true;
  }
  return false;
}

// An empty choice list is what marks a range, so the test for text has to come first, because a
// text item has no choices either.
std::string VornAllowedText(const VornSettingSpec &spec) {
  if (spec.text) return "text of at most " + std::to_string(spec.textChars) + " characters";
  if (spec.choices.empty()) return std::to_string(spec.minimum) + " to " + std::to_string(spec.maximum);
  std::string out;
  for (const VornChoice &c : spec.choices) {
    if (!out.empty()) out += ", ";
    // A choice known only by its number is shown once, as "2" and not as "2 (2)".
    out += c.name == std::to_string(c.value) ? c.name : c.name + " (" + std::to_string(c.value) + ")";
  }
  return out;
}

std::string VornCurrentText(DriverContext *context, const VornSettingSpec &spec) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, spec.id);
  if (!d) return "";
  if (spec.text) {
    std::vector<char16_t> text(spec.textChars + 1, 0);
    ItemGetString(context, d, text.data(), DWORD(text.size()));
    std::string quoted = Narrow(text.data());
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    return quoted;
  }
  const long long value = AsNumber(ItemType(*d), ItemReadValue(context, d));
  // A stored value that matches no choice is still shown, as its number.
  for (const VornChoice &c : spec.choices)
    if (c.value == value) return c.name;
  return std::to_string(value);
}

bool VornSetSetting(DriverContext *context, const std::string &set, bool clamp, std::string *note,
                    std::string *error) {
  // An empty note after success tells the caller that the value stands as asked.
  note->clear();
  // The first equals sign splits the two, so the value may contain more of them. "KEY=" is
  // accepted here with an empty value, which empties a text item but fails as a number.
  const size_t equals = set.find('=');
  if (equals == std::string::npos || equals == 0) {
    *error = "--set " + set + ": expected KEY=VALUE";
    return false;
  }
  const std::string key = set.substr(0, equals), text = set.substr(equals + 1);
  VornSettingSpec spec;
  if (!VornFindJobSetting(context, key, &spec)) {
    *error = "--set " + set + ": no setting a job can set has the key name '" + key + "' (vorn options lists them)";
    return false;
  }
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, spec.id);
  if (spec.text) return SetText(context, d, spec, set, text, clamp, note, error);

  long long value = 0;
  // Names are tried before numbers, so a choice whose word is made of digits is taken as that
  // choice.
  if (const VornChoice *choice = FindChoice(spec, text)) {
    value = choice->value;
  } else if (!ParseNumber(text, &value)) {
    *error = "--set " + set + ": '" + text + "' is not a number" +
             (spec.choices.empty() ? "" : " nor a choice of " + key + ": " + VornAllowedText(spec));
    return false;
  }
  const std::string allowed = key + " takes " + VornAllowedText(spec);
  // The value the setting holds now stands, even where the model's rules
  // would not choose it under the other settings.
  if (value == AsNumber(ItemType(*d), ItemReadValue(context, d))) return true;
  // The range is tested on the full 64-bit number, before any cast to DWORD: 4294967297 would
  // otherwise be cut to 1 and pass. The model is asked last, and only about a value that is in
  // range and on the list.
  const bool inRange = value >= spec.minimum && value <= spec.maximum;
  const bool taken = inRange && IsChoice(spec, value) &&
                     (!spec.modelChecked || ItemValueAllowed(spec.id, ULONG_PTR(DWORD(value)), context) != 0);
  // Nothing has been written yet at this point, so a refusal needs no undoing.
  if (!taken && !clamp) {
    *error = "--set " + set + ": " + (inRange && IsChoice(spec, value) ? "not allowed with the other settings; " : "") +
             allowed + " (--clamp takes the nearest the model allows)";
    return false;
  }
  if (!taken && !spec.modelChecked && !IsChoice(spec, value)) {
    // No rule to correct it by: the setting keeps what it holds.
    *note = "--set " + set + ": " + allowed + "; it keeps " + VornCurrentText(context, spec);
    return true;
  }
  // With a range of 1 to 999, 1200 becomes 999 and 0 becomes 1. A value inside the range that the
  // model refuses goes on unchanged, for the checked write to correct.
  if (!inRange) value = value < spec.minimum ? spec.minimum : spec.maximum;
  ItemSetValue(context, spec.id, ULONG_PTR(DWORD(value)));
  // The model corrects a value it refuses (a choice it does not offer
  // goes back to the default).
  ItemSetChecked(spec.id, ULONG_PTR(DWORD(value)), context);
  // The value is read back after both writes, so the note names what the setting really holds, not
  // what was asked for.
  if (!taken) *note = "--set " + set + ": " + allowed + "; the model takes " + VornCurrentText(context, spec);
  return true;
}
