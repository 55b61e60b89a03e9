// What the page drift tests share: the model's UI source as the generator
// reads it, the generated page table by id, and the shipped data file
// compiled against the model database.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/model_tables.h"
#include "model/md_compile.h"
#include "model_file_text.h"
#include "model_printer.h"
#include "settings/item_store.h"
#include "ui_source.h"

namespace uitest {

inline std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string DataDir() { return vorntest::ModelSourcePath("data"); }

inline const uigen::UiSource &Source() {
  static const uigen::UiSource source = [] {
    uigen::UiSource s;
    std::string error;
    EXPECT_TRUE(uigen::ReadUiSource(DataDir(), s, &error)) << error;
    return s;
  }();
  return source;
}

inline const PageRecord *Page(uint16_t id) {
  for (int i = 0; i < kPageTable.count; ++i)
    if (kPageTable.rows[i].PageId == id) return &kPageTable.rows[i];
  return nullptr;
}

inline uint16_t ItemOfSymbol(int16_t symbol) {
  const NamedControlRow *row = symbol ? ControlFindById(uint16_t(symbol)) : nullptr;
  return row ? row->itemId : 0;
}

struct Compiled {
  MdCompileState *state = nullptr;
  Compiled() {
    std::string bytes = ReadText(vorntest::ModelDataFilePath());
    state = MdCompileBuffer(bytes.data(), uint32_t(bytes.size()), MdDatabaseLookups());
  }
  ~Compiled() { MdCompileStateFree(state); }
  Compiled(const Compiled &) = delete;
  Compiled &operator=(const Compiled &) = delete;
};

}  // namespace uitest
