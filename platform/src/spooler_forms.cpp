// The machine's forms: one key "spooler/forms" whose values, in list order,
// are the forms by name (flags, width and length as three 32-bit numbers).
#include <cstring>

#include "plat/printer_ui.h"
#include "spooler_internal.h"

using namespace plat;

namespace {

// Keeps the machine's forms as fixed-size binary records and lists them as FORM_INFO_1W.
// SpoolerSetForms replaces the whole stored list in one update; EnumFormsW reads it afresh for a
// call, then packs records and names into the caller's buffer. FormRecord is the layout both sides
// share.
std::string FormsDir() { return spool::Root() + "/forms"; }

// The raw bytes are the stored format; after a change of size EnumFormsW would skip the forms
// already on disk.
struct FormRecord {
  DWORD flags;
  LONG width;
  LONG length;
};

}  // namespace

namespace plat {

DWORD SpoolerSetForms(const std::vector<FormSpec> &forms) {
  DWORD rc = regstore::Ensure(spool::Root(), u"", nullptr);
  if (rc == ERROR_SUCCESS) rc = regstore::Ensure(FormsDir(), u"forms", nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  return regstore::Update(FormsDir(), [&](regstore::Key &k) -> DWORD {
    k.values.clear();
    for (const FormSpec &f : forms) {
      FormRecord r{f.flags, f.width, f.length};
      regstore::Put(k, f.name, REG_BINARY, &r, sizeof r);
    }
    return ERROR_SUCCESS;
  });
}

}  // namespace plat

extern "C" BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE forms, DWORD size, LPDWORD needed, LPDWORD returned) {
  if (!spool::FromHandle(printer)) return FALSE;
  if (level != 1) return spool::Fail(ERROR_INVALID_LEVEL);
  if (!needed || !returned) return spool::Fail(ERROR_INVALID_PARAMETER);
  regstore::Key key;
  std::vector<regstore::Value> list;
  if (regstore::Read(FormsDir(), key) == ERROR_SUCCESS) {
    for (const regstore::Value &v : key.values)
      if (v.data.size() == sizeof(FormRecord)) list.push_back(v);
  }
  // The records first, then their names.
  size_t total = list.size() * sizeof(FORM_INFO_1W);
  // The + 1 is the terminating null: "A4" and "Letter" take 3 + 7 = 10 units, so 20 bytes behind
  // the two records.
  for (const regstore::Value &v : list) total += (v.name.size() + 1) * sizeof(char16_t);
  *needed = DWORD(total);
  *returned = 0;
  if (!forms || size < total) return spool::Fail(ERROR_INSUFFICIENT_BUFFER);
  auto *records = reinterpret_cast<FORM_INFO_1W *>(forms);
  auto *names = reinterpret_cast<char16_t *>(forms + list.size() * sizeof(FORM_INFO_1W));
  for (size_t i = 0; i < list.size(); ++i) {
    FormRecord r;
    std::memcpy(&r, list[i].data.data(), sizeof r);
    // The name pointer leads into the same buffer, and the imageable area starts at 0,0 and covers
    // the whole sheet.
    records[i] = FORM_INFO_1W{r.flags, names, {r.width, r.length}, {0, 0, r.width, r.length}};
    std::memcpy(names, list[i].name.c_str(), (list[i].name.size() + 1) * sizeof(char16_t));
    names += list[i].name.size() + 1;
  }
  *returned = DWORD(list.size());
  return TRUE;
}
