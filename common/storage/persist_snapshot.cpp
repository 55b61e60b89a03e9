#include "storage/persist_snapshot.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plat/change_stamps.h"
#include "plat/local_writes.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "storage/item_persistence_internal.h"
#include "storage/persist_names.h"

namespace {

using persist_names::AnswerOrder;
using persist_names::NameIndex;
using persist_names::SameText;
using persist_names::Trimmed;

constexpr char16_t kDataKey[] = u"PrinterDriverData";
constexpr DWORD kFirstSectionChars = 4096;
constexpr DWORD kFirstDataBytes = 16384;

// Copies as the profile call does: cut to size - 1 characters.
DWORD CopyCut(WStringView text, LPWSTR buffer, DWORD size) {
  DWORD n = DWORD(std::min<size_t>(text.size(), size - 1));
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

constexpr size_t kNoEntry = NameIndex::kNone;

struct Section {
  WString file;
  WString name;
  // The pass path (PersistSnapshotFixedPath) this file was found to be.
  mutable uint64_t fixedMark = 0;
  bool usable = false;  // false: the file could not be read; each key is asked for
  DWORD lastError = ERROR_SUCCESS;
  std::unique_ptr<char16_t[]> text;  // the section as read; the views below point into it
  NameIndex keys;                   // as read, the first one of a name wins
  std::vector<WStringView> values;  // of each key
};

// What a kept copy answered a key of a section (AnswerOrder).
struct IniAnswer {
  Section *section;
  size_t entry;  // kNoEntry: the section lacks the key
};

}  // namespace

struct Snapshot {
  HANDLE printer = nullptr;
  // Set when the snapshot outlives its pass (PersistKept): each fetch is
  // then recorded, so that a later pass can tell it would read the same.
  struct PersistKept *keeping = nullptr;
  PersistCounters *counters = nullptr;
  uint64_t generation = 0;
  // The path buffer a pass holds unchanged, and the mark of its holding.
  LPCWSTR fixedPath = nullptr;
  uint64_t fixedMark = 0;
  uint64_t lastMark = 0;
  bool dataFetched = false;
  bool dataUsable = false;
  // The listed key as the spooler wrote it (not cleared first: the call
  // writes every byte that the records point to).
  std::unique_ptr<BYTE[]> dataBlock;
  DWORD dataBytes = 0;
  const PRINTER_ENUM_VALUESW *dataRecords = nullptr;
  NameIndex dataValues;  // the records' names
  std::vector<std::unique_ptr<Section>> sections;
  // Kept copies only: the answers of the last pass in the order asked.
  AnswerOrder<const PRINTER_ENUM_VALUESW *> dataAnswers;
  AnswerOrder<IniAnswer> iniAnswers;
  // The driver INI path the pass worked out (kept snapshots only), with the
  // context kind it was made for.
  bool iniPathKnown = false;
  DWORD iniPathKind = 0;
  WCHAR iniPath[260] = {};

  // Drops what this process may have changed since it was fetched.
  void Revalidate() {
    uint64_t now = plat::LocalWriteGeneration();
    if (now == generation) return;
    generation = now;
    dataFetched = false;
    dataValues.Clear();
    dataAnswers.Clear();
    sections.clear();
    iniAnswers.Clear();
    iniPathKnown = false;
    ForgetFetches();
  }

  inline void ForgetFetches();
  inline plat::ChangeStamps *RecordFetch();
  inline void EndFetch(plat::ChangeStamps *stamps);

  void FetchData() {
    dataFetched = true;
    dataUsable = false;
    dataValues.Clear();
    dataAnswers.Clear();
    if (counters) ++counters->printerDataKeyReads;
    plat::ChangeStamps *stamps = RecordFetch();
    FetchDataCalls();
    EndFetch(stamps);
  }

  void FetchDataCalls() {
    // A first guess that holds the usual key, so that one call does.
    DWORD needed = std::max(dataBytes, kFirstDataBytes), count = 0;
    DWORD rc = ERROR_MORE_DATA;
    for (int tries = 0; rc == ERROR_MORE_DATA && tries < 4; ++tries) {
      if (needed != dataBytes) {
        dataBlock.reset(new (std::nothrow) BYTE[needed]);
        dataBytes = dataBlock ? needed : 0;
      }
      if (!dataBlock) return;
      rc = EnumPrinterDataExW(printer, kDataKey, dataBlock.get(), needed, &needed, &count);
    }
    if (rc != ERROR_SUCCESS) return;
    const auto *records = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(dataBlock.get());
    std::vector<WStringView> names(count);
    for (DWORD i = 0; i < count; ++i)
      if (records[i].pValueName) names[i] = WStringView(records[i].pValueName);
    dataValues.Build(std::move(names));
    dataRecords = records;
    dataUsable = true;
  }

  Section &FetchSection(LPCWSTR file, LPCWSTR name) {
    auto s = std::make_unique<Section>();
    s->file = file;
    s->name = name;
    ++counters->iniSectionReads;
    // Not cleared first: the call's text ends where it says, and the two
    // terminators are put there below.
    size_t chars = kFirstSectionChars;
    s->text.reset(new char16_t[chars]);
    DWORD n = 0;
    plat::ChangeStamps *stamps = RecordFetch();
    for (;;) {
      SetLastError(ERROR_SUCCESS);
      n = GetPrivateProfileSectionW(name, s->text.get(), DWORD(chars), file);
      if (n + 2 < chars) break;
      chars *= 2;
      s->text.reset(new char16_t[chars]);
    }
    s->lastError = GetLastError();
    EndFetch(stamps);
    s->text[n] = s->text[n + 1] = 0;
    // A file that is there or missing answers every key alike; any other
    // failure is left to the single-key call, which knows its own answer.
    s->usable = s->lastError == ERROR_SUCCESS || s->lastError == ERROR_FILE_NOT_FOUND;
    std::vector<WStringView> keys;
    // Each line walked once, for its first '=' and its end.
    for (const char16_t *p = s->text.get(); s->usable && *p;) {
      const char16_t *eq = nullptr, *end = p;
      for (; *end; ++end)
        if (!eq && *end == u'=') eq = end;
      if (eq) {
        keys.emplace_back(p, size_t(eq - p));
        s->values.emplace_back(eq + 1, size_t(end - eq - 1));
      }
      p = end + 1;
    }
    s->keys.Build(std::move(keys));
    sections.push_back(std::move(s));
    return *sections.back();
  }

  const PRINTER_ENUM_VALUESW *FindValue(const char16_t *name) {
    const PRINTER_ENUM_VALUESW *const *former = keeping ? dataAnswers.Next(name) : nullptr;
    if (former) return *former;
    const size_t at = dataValues.FindNext(name, false);
    const PRINTER_ENUM_VALUESW *found = at == kNoEntry ? nullptr : &dataRecords[at];
    // A name found is as long as the one it was found by.
    if (keeping) {
      dataAnswers.Note(at == kNoEntry ? WStringView(name) : WStringView(name, dataValues.Name(at).size()), found);
    }
    return found;
  }

  // The section, and the entry of the key in it (kNoEntry: none, or the
  // section could not be read).
  const Section &FindEntry(LPCWSTR file, LPCWSTR name, LPCWSTR key, size_t &entry) {
    const IniAnswer *former = keeping ? iniAnswers.Next(key) : nullptr;
    if (former && SameFile(*former->section, file) && SameText(former->section->name, name)) {
      entry = former->entry;
      return *former->section;
    }
    Section &found = SectionOf(file, name);
    entry = found.usable ? found.keys.FindNext(key, true) : kNoEntry;
    if (keeping) iniAnswers.Note(key, IniAnswer{&found, entry});
    return found;
  }

  // The pass's fixed path is compared with a section's file once.
  bool SameFile(const Section &section, LPCWSTR file) const {
    if (file == fixedPath && section.fixedMark == fixedMark) return true;
    if (!SameText(section.file, file)) return false;
    if (file == fixedPath) section.fixedMark = fixedMark;
    return true;
  }

  Section &SectionOf(LPCWSTR file, LPCWSTR name) {
    // A pass asks for one section name after another as it stands; the
    // folded comparison is for the names that differ from it.
    for (const auto &s : sections)
      if (SameFile(*s, file) && (SameText(s->name, name) || plat::EqualNoCase(Trimmed(s->name), Trimmed(name))))
        return *s;
    return FetchSection(file, name);
  }
};

// A context's snapshot kept from one pass to the next, with the recordings
// of what each fetch read (ChangeStamps). A later pass takes it only while
// every recording holds: no file it read has changed, here or in another
// process, and this process has written nothing since.
struct PersistKept {
  Snapshot snapshot;
  std::string printerKey;
  std::vector<plat::ChangeStamps *> fetches;
  bool complete = true;  // false: a fetch could not be recorded

  ~PersistKept() { Forget(); }
  void Forget() {
    for (plat::ChangeStamps *s : fetches) plat::ChangeStampsFree(s);
    fetches.clear();
    complete = true;
  }
  bool Holds(HANDLE printer) const {
    if (!complete || snapshot.printer != printer || snapshot.generation != plat::LocalWriteGeneration()) return false;
    // A recording open around the pass must see the files it answers from.
    if (plat::ChangeStampsRecording()) return false;
    if (!plat::ChangeStampsAllUnchanged(fetches.data(), fetches.size())) return false;
    return printerKey == plat::PrinterHandleKey(printer);
  }
};

void Snapshot::ForgetFetches() {
  if (keeping) keeping->Forget();
}

plat::ChangeStamps *Snapshot::RecordFetch() {
  if (!keeping) return nullptr;
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  if (!stamps) keeping->complete = false;
  return stamps;
}

void Snapshot::EndFetch(plat::ChangeStamps *stamps) {
  if (!stamps) return;
  plat::ChangeStampsStop(stamps);
  keeping->fetches.push_back(stamps);
}

namespace {

// The pass open on this thread: a pointer to a frame on its stack.
// Kept in the initial thread-storage block (initial-exec): in a library
// loaded at run time a block from malloc would be found by __tls_get_addr,
// and the leak checker of the sanitizer build misreads such a block at some
// heap addresses and crashes; a few bytes fit the block's spare room.
[[gnu::tls_model("initial-exec")]] thread_local Snapshot *t_active = nullptr;

Snapshot *ActiveFor(HANDLE printer) {
  Snapshot *s = t_active;
  if (!s || s->printer != printer) return nullptr;
  s->Revalidate();
  return s;
}

WStringView Unquoted(WStringView v) {
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

PersistSnapshotScope::PersistSnapshotScope(HANDLE printer, PersistCounters *counters, PersistKept **kept) {
  if (t_active && t_active->printer == printer) return;
  outer_ = t_active;
  if (kept) {
    if (*kept && !(*kept)->Holds(printer)) {
      delete *kept;
      *kept = nullptr;
    }
    if (!*kept) {
      if (PersistKept *made = new (std::nothrow) PersistKept) {
        made->printerKey = plat::PrinterHandleKey(printer);
        made->snapshot.printer = printer;
        made->snapshot.keeping = made;
        made->snapshot.generation = plat::LocalWriteGeneration();
        *kept = made;
      }
    }
    if (*kept) {
      kept_ = true;
      own_ = &(*kept)->snapshot;
      own_->counters = counters;
      own_->dataAnswers.Restart();
      own_->iniAnswers.Restart();
      t_active = own_;
      return;
    }
  }
  own_ = new (std::nothrow) Snapshot;
  if (!own_) return;
  own_->printer = printer;
  own_->counters = counters;
  own_->generation = plat::LocalWriteGeneration();
  t_active = own_;
}

PersistSnapshotScope::~PersistSnapshotScope() {
  if (!own_) return;
  t_active = outer_;
  if (!kept_) delete own_;
}

void PersistKeptFree(PersistKept *kept) { delete kept; }

PersistSnapshotFixedPath::PersistSnapshotFixedPath(HANDLE printer, LPCWSTR path) {
  Snapshot *s = t_active;
  if (!s || s->printer != printer || !path) return;
  snapshot_ = s;
  previousPath_ = s->fixedPath;
  previousMark_ = s->fixedMark;
  s->fixedPath = path;
  s->fixedMark = ++s->lastMark;
}

PersistSnapshotFixedPath::~PersistSnapshotFixedPath() {
  if (!snapshot_) return;
  snapshot_->fixedPath = previousPath_;
  snapshot_->fixedMark = previousMark_;
}

bool PersistSnapshotPrinterValue(HANDLE printer, LPCWSTR name, const PRINTER_ENUM_VALUESW **value) {
  Snapshot *s = ActiveFor(printer);
  if (!s || !name) return false;
  if (!s->dataFetched) s->FetchData();
  if (!s->dataUsable) return false;
  *value = s->FindValue(name);
  return true;
}

bool PersistSnapshotPrinterData(HANDLE printer, LPCWSTR name, DWORD *type, void *data, DWORD size, DWORD *needed,
                                DWORD &rc) {
  const PRINTER_ENUM_VALUESW *found = nullptr;
  if (!needed || (!data && size) || !PersistSnapshotPrinterValue(printer, name, &found)) return false;
  if (!found) {
    rc = ERROR_FILE_NOT_FOUND;
    return true;
  }
  const PRINTER_ENUM_VALUESW &v = *found;
  if (type) *type = v.dwType;
  *needed = v.cbData;
  rc = v.cbData > size ? DWORD(ERROR_MORE_DATA) : DWORD(ERROR_SUCCESS);
  if (rc == ERROR_SUCCESS && v.cbData) std::memcpy(data, v.pData, v.cbData);
  return true;
}

bool PersistSnapshotProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                  LPCWSTR file, DWORD &length, bool *absent) {
  Snapshot *s = t_active;
  if (!s || !section || !key || !file || !buffer || size == 0 || !s->counters) return false;
  s->Revalidate();
  size_t entry = kNoEntry;
  const Section &found = s->FindEntry(file, section, key, entry);
  if (!found.usable) return false;
  if (absent) *absent = entry == kNoEntry;
  if (entry != kNoEntry) {
    length = CopyCut(Unquoted(found.values[entry]), buffer, size);
  } else if (absent) {
    length = 0;
  } else {
    // The default loses its trailing blanks, as the profile call has it.
    WStringView def = defaultValue ? WStringView(defaultValue) : WStringView();
    while (!def.empty() && (def.back() == u' ' || def.back() == u'\t')) def.remove_suffix(1);
    length = CopyCut(def, buffer, size);
  }
  SetLastError(found.lastError);
  return true;
}

void PersistSnapshotDriverIniPath(HANDLE printer, DriverContext *context, LPWSTR destination260) {
  Snapshot *s = ActiveFor(printer);
  if (!s || !s->keeping || !context || !context->work) {
    PersistDriverIniPath(context, destination260);
    return;
  }
  WorkArea &w = *context->work;
  if (!s->iniPathKnown || s->iniPathKind != w.kind) {
    // Worked out as every pass does, recorded with what it read (the
    // settings folder comes from the registry).
    plat::ChangeStamps *stamps = s->RecordFetch();
    PersistDriverIniPath(context, s->iniPath);
    s->EndFetch(stamps);
    s->iniPathKnown = true;
    s->iniPathKind = w.kind;
  }
  // As the path's own look-up leaves it in the work area.
  const size_t bytes = (std::char_traits<char16_t>::length(s->iniPath) + 1) * sizeof(WCHAR);
  std::memcpy(w.driverIniPath, s->iniPath, bytes);
  std::memcpy(destination260, s->iniPath, bytes);
}
