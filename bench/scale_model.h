// Models of any size for the speed measurements: one random structure,
// drawn from a seed, written both as a driver data file and as an
// equivalent PPD. Keywords are pick-one keywords of 4-10 options whose
// first option (the default) is never constrained; a constraint forbids one
// option of a keyword beside one option of another, in both directions.
//
// Data file: every constrained option has a disable condition (a Judge in
// the keyword's Item rule) that holds when any option it conflicts with is
// chosen; the keyword's Transact rule repairs each of its conflicts by
// setting the other keyword back to its first option; one Exclusive record
// per constrained keyword ties the rules to it. PPD: one UIConstraints line
// per direction of a constraint.
//
// The names are not in the model database: the compiler reads them through
// the look-ups below, and a hand-built context gives every keyword an item
// of its own (a 16-bit value in area 1).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "model/condition_evaluator.h"
#include "model/md_compile.h"
#include "model/md_index.h"
#include "model/model_image.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace scale {

struct Keyword {
  std::string name;
  uint16_t symbol = 0;
  uint16_t itemId = 0;
  uint16_t firstOption = 0;  // option ids are consecutive from here
  int options = 0;
};

struct Constraint {
  int a, ao, b, bo;  // keyword index and option index of each side
};

// Sizes: x1 is 200 keywords and 1,000 constraints. Judge numbers are 16-bit
// and this structure needs one Judge per constrained option and one per
// constraint, so the largest model keeps both within 65,535.
struct Size {
  const char *label;
  int keywords;
  int constraints;
};
inline constexpr Size kSizes[] = {{"x1", 200, 1000}, {"x10", 2000, 10000}, {"largest", 6400, 32000}};

constexpr uint16_t kFirstItemId = 20001;  // above every item id with a slot in the image header

struct Model {
  std::vector<Keyword> keywords;
  std::vector<Constraint> constraints;
  std::deque<std::string> names;  // the look-ups' keys, kept in place
  MdNameIndex words{};            // keyword names (symbol, item id) and option names (option id)

  Model() = default;
  Model(const Model &) = delete;
  Model &operator=(const Model &) = delete;
  ~Model() {
    MdNameIndexFree(&words);
  }
  std::string OptionName(int k, int o) const { return keywords[size_t(k)].name + "_O" + std::to_string(o); }
  uint16_t OptionId(int k, int o) const { return uint16_t(keywords[size_t(k)].firstOption + o); }
};

inline void Generate(Model &m, int keywordCount, int constraintCount, uint32_t seed) {
  std::mt19937 rng(seed);
  uint32_t nextOption = 1;
  for (int k = 0; k < keywordCount; ++k) {
    Keyword kw;
    char name[16];
    std::snprintf(name, sizeof name, "GenK%05d", k);
    kw.name = name;
    kw.symbol = kw.itemId = uint16_t(kFirstItemId + k);
    kw.options = 4 + int(rng() % 7);
    kw.firstOption = uint16_t(nextOption);
    nextOption += uint32_t(kw.options);
    m.keywords.push_back(kw);
  }
  for (int k = 0; k < keywordCount; ++k) {
    m.names.push_back(m.keywords[size_t(k)].name);
    MdWordIndexAdd(&m.words, m.names.back().c_str(), MD_WORD_CONTROL, m.keywords[size_t(k)].symbol,
                   m.keywords[size_t(k)].itemId);
    for (int o = 0; o < m.keywords[size_t(k)].options; ++o) {
      m.names.push_back(m.OptionName(k, o));
      MdWordIndexAdd(&m.words, m.names.back().c_str(), MD_WORD_VALUE, m.OptionId(k, o));
    }
  }
  std::set<std::tuple<int, int, int, int>> seen;
  while (int(m.constraints.size()) < constraintCount) {
    Constraint c{int(rng() % uint32_t(keywordCount)), 0, int(rng() % uint32_t(keywordCount)), 0};
    if (c.a == c.b) continue;
    c.ao = 1 + int(rng() % uint32_t(m.keywords[size_t(c.a)].options - 1));
    c.bo = 1 + int(rng() % uint32_t(m.keywords[size_t(c.b)].options - 1));
    if (c.a > c.b) c = {c.b, c.bo, c.a, c.ao};
    if (seen.insert({c.a, c.ao, c.b, c.bo}).second) m.constraints.push_back(c);
  }
}

// The look-ups read the model that is compiled now.
inline const Model *&Current() {
  static const Model *model = nullptr;
  return model;
}

inline int FindWord(const MdNameKey &name, uint16_t *first, uint16_t *second) {
  return Current() ? MdWordIndexFind(&Current()->words, name, MD_WORD_CONTROL | MD_WORD_VALUE, first, second) : 0;
}

inline bool FindControl(const char *name, uint16_t *symbol, uint16_t *itemId) {
  return Current() && MdWordIndexFind(&Current()->words, name, MD_WORD_CONTROL, symbol, itemId) != 0;
}

inline bool FindValue(const char *name, uint16_t *value) {
  return Current() && MdWordIndexFind(&Current()->words, name, MD_WORD_VALUE, value, nullptr) != 0;
}

inline void PrefetchWord(const MdNameKey &name) {
  if (Current()) MdNameIndexPrefetch(&Current()->words, name);
}

inline const MdNameLookups kLookups = {FindControl, FindValue, nullptr, nullptr, nullptr, FindWord, PrefetchWord};

// One side of a conflict: keyword index and option index.
using Side = std::pair<int, int>;

// For every constrained option, the options it conflicts with, in order.
inline std::map<Side, std::vector<Side>> Conflicts(const Model &m) {
  std::map<Side, std::vector<Side>> out;
  for (const Constraint &c : m.constraints) {
    out[{c.a, c.ao}].push_back({c.b, c.bo});
    out[{c.b, c.bo}].push_back({c.a, c.ao});
  }
  return out;
}

inline std::string DataFile(const Model &m) {
  std::string s;
  s.reserve(m.keywords.size() * 400 + m.constraints.size() * 200);
  s += "*% Generated model for speed measurements.\n*FileVersion: 1.00\n\n";
  for (size_t k = 0; k < m.keywords.size(); ++k) {
    const Keyword &kw = m.keywords[k];
    s += "*OpenUI *" + kw.name + ": PickOne\n";
    s += "*OptionCommand: {\"@PJL SET " + kw.name + " = \" \"<0D0A>\"}\n";
    s += "*Default" + kw.name + ": " + m.OptionName(int(k), 0) + "\n";
    for (int o = 0; o < kw.options; ++o)
      s += "*" + kw.name + " " + m.OptionName(int(k), o) + ": \"O" + std::to_string(o) + "\"\n";
    s += "*CloseUI: *" + kw.name + "\n\n";
  }
  auto conflicts = Conflicts(m);
  int judge = 0;
  auto equals = [&](Side side) {
    return "(" + m.keywords[size_t(side.first)].name + " == " + m.OptionName(side.first, side.second) + ")";
  };
  for (const auto &[option, against] : conflicts) {
    s += "*Judge " + std::to_string(++judge) + "=D" + std::to_string(option.first) + "_" +
         std::to_string(option.second) + ":";
    for (size_t i = 0; i < against.size(); ++i) s += (i ? " || " : " ") + equals(against[i]);
    s += "\n";
  }
  for (size_t i = 0; i < m.constraints.size(); ++i) {
    const Constraint &c = m.constraints[i];
    s += "*Judge " + std::to_string(++judge) + "=C" + std::to_string(i) + ": " + equals({c.a, c.ao}) + " && " +
         equals({c.b, c.bo}) + "\n";
  }
  // Judge numbers are 16-bit: a larger structure has no data file.
  if (judge > 65535) return std::string();
  // Which keywords are constrained, and the constraints of each.
  std::map<int, std::vector<size_t>> byKeyword;
  for (size_t i = 0; i < m.constraints.size(); ++i) {
    byKeyword[m.constraints[i].a].push_back(i);
    byKeyword[m.constraints[i].b].push_back(i);
  }
  int rule = 0;
  for (const auto &[k, list] : byKeyword) {
    s += "*Action " + std::to_string(++rule) + "=R" + std::to_string(k) + ": { " + m.keywords[size_t(k)].name + " " +
         m.OptionName(k, 0) + " }\n";
  }
  rule = 0;
  for (const auto &[k, list] : byKeyword) {
    s += "*Item " + std::to_string(++rule) + "=I" + std::to_string(k) + ": {";
    for (auto it = conflicts.lower_bound({k, 0}); it != conflicts.end() && it->first.first == k; ++it) {
      s += "\n  " + m.OptionName(k, it->first.second) + " NULL D" + std::to_string(k) + "_" +
           std::to_string(it->first.second) + " NULL";
    }
    s += "\n}\n";
  }
  rule = 0;
  for (const auto &[k, list] : byKeyword) {
    s += "*Transact " + std::to_string(++rule) + "=T" + std::to_string(k) + ": {";
    for (size_t i : list) {
      const Constraint &c = m.constraints[i];
      s += " C" + std::to_string(i) + " R" + std::to_string(c.a == k ? c.b : c.a);
    }
    s += " }\n";
  }
  s += "*Exclusive: {\n";
  for (const auto &[k, list] : byKeyword) {
    std::string n = std::to_string(k);
    s += "  " + m.keywords[size_t(k)].name + " NULL NULL I" + n + " NULL T" + n + " NULL NULL\n";
  }
  s += "}\n";
  return s;
}

inline std::string Ppd(const Model &m) {
  std::string s;
  s.reserve(m.keywords.size() * 400 + m.constraints.size() * 100);
  s += "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.00\"\n*LanguageVersion: English\n"
       "*LanguageEncoding: ISOLatin1\n*PCFileName: \"GEN.PPD\"\n*Manufacturer: \"Generated\"\n"
       "*Product: \"(Generated)\"\n*ModelName: \"Generated\"\n*ShortNickName: \"Generated\"\n"
       "*NickName: \"Generated\"\n*PSVersion: \"(3010.000) 0\"\n\n";
  for (size_t k = 0; k < m.keywords.size(); ++k) {
    const Keyword &kw = m.keywords[k];
    s += "*OpenUI *" + kw.name + "/" + kw.name + ": PickOne\n";
    s += "*OrderDependency: 10 AnySetup *" + kw.name + "\n";
    s += "*Default" + kw.name + ": " + m.OptionName(int(k), 0) + "\n";
    for (int o = 0; o < kw.options; ++o)
      s += "*" + kw.name + " " + m.OptionName(int(k), o) + "/O" + std::to_string(o) + ": \"@PJL SET " + kw.name +
           " = O" + std::to_string(o) + "<0D0A>\"\n";
    s += "*CloseUI: *" + kw.name + "\n\n";
  }
  for (const Constraint &c : m.constraints) {
    const std::string a = "*" + m.keywords[size_t(c.a)].name + " " + m.OptionName(c.a, c.ao);
    const std::string b = "*" + m.keywords[size_t(c.b)].name + " " + m.OptionName(c.b, c.bo);
    s += "*UIConstraints: " + a + " " + b + "\n*UIConstraints: " + b + " " + a + "\n";
  }
  return s;
}

// A context built by hand around a compiled model: one 16-bit item per
// keyword, all at their first option.
struct Context {
  std::vector<ItemRuntimeDescriptor> rows;
  ItemRuntimeTable table{};
  std::vector<BYTE> settings, base, locked;
  WorkArea work{};
  DriverContext context{};
  ModelImage *image = nullptr;

  static constexpr uint16_t kAreaBase = 1024;

  Context(const Model &m, ModelImage *compiled) : image(compiled) {
    size_t n = m.keywords.size();
    rows.resize(n);
    for (size_t i = 0; i < n; ++i) {
      ItemRuntimeDescriptor &d = rows[i];
      d = {};
      d.id = m.keywords[i].itemId;
      d.layout = uint64_t(1) << 30 | uint64_t(kItemTypeU16) << 24 | 2;
      d.offset = 2 * i;
    }
    table.count = int16_t(n);
    table.rows = rows.data();
    for (auto *buffer : {&settings, &base, &locked}) {
      buffer->assign(kAreaBase + 2 * n + 16, 0);
      for (uint32_t area = 1; area <= 3; ++area)
        std::memcpy(buffer->data() + AreaBaseWordOffset(area), &kAreaBase, 2);
    }
    work.baseCopy = base.data();
    work.lockedCopy = locked.data();
    work.settingsBytes = DWORD(settings.size());
    context.items = &table;
    context.settings = settings.data();
    context.work = &work;
    context.image = image;
    MdEvalStackInit(&context);
    Reset(m);
  }
  ~Context() {
    MdEvalStackFree(&context);
    ContextMemoFree(&work);
    MdImageFree(image);
  }
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;

  void Reset(const Model &m) {
    for (size_t i = 0; i < m.keywords.size(); ++i) ItemSetValue(&context, m.keywords[i].itemId, m.keywords[i].firstOption);
  }
};

// Compiles a data file held in memory with the model's names; the relocated
// image, or null.
inline ModelImage *Compile(const Model &m, const std::string &dataFile) {
  Current() = &m;
  MdCompileState *state = MdCompileBuffer(dataFile.data(), uint32_t(dataFile.size()), &kLookups);
  ModelImage *image = state ? MdImageBuild(state) : nullptr;
  MdCompileStateFree(state);
  if (image != nullptr && !MdImageRelocate(image, image->length)) {
    MdImageFree(image);
    image = nullptr;
  }
  return image;
}

}  // namespace scale
