// A handle at API level 18 on a printer of the model with every device
// option of its data file present, and the calls of the setting interface
// by id with their structures as byte arrays.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "api_fixture.h"
#include "exclude/api_setting_handlers.h"
#include "settings/item_store.h"
#include "storage/item_persistence.h"

namespace vorntest {

// A u32 field of a setting structure: its offset and value.
struct StructField {
  DWORD offset;
  DWORD value;
};

class ApiSettingsTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    handle_ = EnableAt(18);
    ASSERT_NE(handle_, 0u);
    Equip();
  }
  // The device options live in item area 2, which a set does not reload.
  void Equip() {
    // duplex unit, manual feeder, bank, LCT, finisher (with punch), cover
    // feeder, hard disk
    for (WORD item : {10014, 10021, 10020, 10018, 10061, 10098, 10085, 10070}) ItemSetValue(Ctx(), item, 1);
  }
  // Items of areas 3 and 1 written by a test survive the reload every set
  // starts with once they are stored.
  void StoreAreas() {
    PrinterLent lent(Ctx(), printer_);
    ItemsStoreAreas3And1(printer_, Ctx());
  }
  DriverContext *Ctx() const { return Context(handle_); }
  // Moves the test onto a printer of a model variant, enabled at level 18.
  void UseVariant(const std::string &variant, const char *name) {
    std::u16string wide(name, name + std::strlen(name));
    ASSERT_NE(OpenModelVariantPrinter(variant, wide.c_str()), nullptr);
    handles_.clear();
    ASSERT_EQ(VORNDrvDisable(handle_), 1);
    handle_ = Enable(name);
    ASSERT_NE(handle_, 0u);
    VornApiLevelRecord record{sizeof record, 18};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
  }
  static std::vector<BYTE> Structure(DWORD version, std::initializer_list<StructField> fields, size_t size = 1024) {
    std::vector<BYTE> bytes(size, 0);
    std::memcpy(bytes.data(), &version, 4);
    for (const StructField &f : fields) std::memcpy(bytes.data() + f.offset, &f.value, 4);
    return bytes;
  }
  static DWORD At(const std::vector<BYTE> &bytes, DWORD offset) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
  }
  static void PutText(std::vector<BYTE> &bytes, DWORD offset, const std::string &text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
  }
  static std::string TextAt(const std::vector<BYTE> &bytes, DWORD offset) {
    return std::string(reinterpret_cast<const char *>(bytes.data() + offset));
  }
  LONG Set(DWORD id, std::vector<BYTE> &bytes, BYTE *map = nullptr, DWORD mode = 0) {
    return VORNDrvSetStatus(handle_, id, bytes.data(), map, mode);
  }
  LONG Get(DWORD id, std::vector<BYTE> &bytes, DWORD version) {
    return VORNDrvGetStatus(handle_, id, bytes.data(), version);
  }
  // The ids a changed-setting map marks.
  static std::vector<DWORD> Marked(const BYTE *map, size_t bytes = 64) {
    std::vector<DWORD> ids;
    for (DWORD id = 1; id <= bytes * 8; ++id)
      if (map[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) ids.push_back(id);
    return ids;
  }
  std::vector<BYTE> Buffer() const {
    return std::vector<BYTE>(Ctx()->settings, Ctx()->settings + DmSettingsBufferSize());
  }
  DrvApiHandle handle_ = 0;
};

}  // namespace vorntest
