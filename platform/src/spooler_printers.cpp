// Printer handles and printer information.
#include <cstring>
#include <mutex>

#include "plat/handles.h"
#include "plat/printer_ui.h"
#include "spooler_internal.h"

using namespace plat;

namespace {

// Opens printers and reads or changes their stored settings. OpenPrinterW turns a name into a
// directory, lets GrantPrinter settle the rights and keeps both in the handle. GetPrinterW and
// SetPrinterW start from FromHandle, which fetches the current record, so a change made through
// one handle shows up through another. SetPrinterW goes by the rights granted at opening and
// writes through regstore::Update. Beside this, a process-wide list under a mutex remembers the
// access that callers asked for.
constexpr DWORD kGenericRead = 0x80000000, kGenericWrite = 0x40000000, kGenericExecute = 0x20000000,
                kGenericAll = 0x10000000;

// The rights a request receives, or false when the user may not have them.
// Without an explicit request a handle gets what the user may do.
bool GrantPrinter(ACCESS_MASK desired, ACCESS_MASK &granted) {
  bool admin = regstore::CallerIdentity().administrator;
  // The ceiling for the caller: full access for administrators, read access for other users.
  ACCESS_MASK max = admin ? PRINTER_ALL_ACCESS : PRINTER_READ;
  if (desired == 0) {
    granted = PRINTER_ACCESS_USE | (admin ? PRINTER_ACCESS_ADMINISTER : 0);
    return true;
  }
  // Generic bits are taken out here and translated below. MAXIMUM_ALLOWED and SYNCHRONIZE name no
  // printer right and must not count against the ceiling.
  ACCESS_MASK want =
      desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | MAXIMUM_ALLOWED | SYNCHRONIZE);
  // Generic write brings no right to administer; only generic all does.
  if (desired & (kGenericRead | kGenericWrite | kGenericExecute)) want |= PRINTER_READ;
  if (desired & kGenericAll) want |= PRINTER_ALL_ACCESS;
  // One right above the ceiling refuses the whole request, even together with MAXIMUM_ALLOWED. For
  // an ordinary user, generic all is refused, while MAXIMUM_ALLOWED alone leaves want at 0 and
  // yields PRINTER_READ.
  if (want & ~max) return false;
  granted = (desired & MAXIMUM_ALLOWED) ? max : want;
  return true;
}

// The pointer leads into rec and lives no longer than it. An empty value counts as none.
const std::vector<uint8_t> *StoredDevmode(const regstore::Key &rec, WStringView name) {
  const regstore::Value *v = regstore::Find(rec, name);
  return v && !v->data.empty() ? &v->data : nullptr;
}

// The devmode of level 2: the user's own when there is one, else the global one.
const std::vector<uint8_t> *EffectiveDevmode(const regstore::Key &rec) {
  const std::vector<uint8_t> *dm = StoredDevmode(rec, spool::UserDevmodeName());
  return dm ? dm : StoredDevmode(rec, spool::kDefaultDevmode);
}

// Counts the records on disk, so completed jobs not yet purged are included.
size_t JobCount(const std::string &printerDir) { return regstore::Subkeys(spool::JobsDir(printerDir)).size(); }

BOOL Level2(const std::string &dir, const regstore::Key &rec, LPBYTE buffer, DWORD size, LPDWORD needed) {
  PRINTER_INFO_2W fixed{};
  fixed.Attributes = spool::Number(rec, spool::kAttributes);
  fixed.Priority = spool::Number(rec, spool::kPriority, 1);
  fixed.DefaultPriority = spool::Number(rec, spool::kDefaultPriority);
  fixed.StartTime = spool::Number(rec, spool::kStartTime);
  fixed.UntilTime = spool::Number(rec, spool::kUntilTime);
  fixed.Status = spool::Number(rec, spool::kStatus);
  fixed.cJobs = DWORD(JobCount(dir));
  spool::InfoBlock b(&fixed, sizeof fixed);
  // A queue without a server gets a null pointer here, while the other empty strings are delivered
  // as empty strings.
  b.StringOrNull(offsetof(PRINTER_INFO_2W, pServerName), spool::Text(rec, spool::kServer));
  b.String(offsetof(PRINTER_INFO_2W, pPrinterName), rec.name);
  b.String(offsetof(PRINTER_INFO_2W, pShareName), spool::Text(rec, spool::kShareName));
  b.String(offsetof(PRINTER_INFO_2W, pPortName), spool::Text(rec, spool::kPort));
  b.String(offsetof(PRINTER_INFO_2W, pDriverName), spool::Text(rec, spool::kDriver));
  b.String(offsetof(PRINTER_INFO_2W, pComment), spool::Text(rec, spool::kComment));
  b.String(offsetof(PRINTER_INFO_2W, pLocation), spool::Text(rec, spool::kLocation));
  if (const std::vector<uint8_t> *dm = EffectiveDevmode(rec))
    b.Bytes(offsetof(PRINTER_INFO_2W, pDevMode), dm->data(), dm->size());
  b.String(offsetof(PRINTER_INFO_2W, pSepFile), spool::Text(rec, spool::kSepFile));
  b.String(offsetof(PRINTER_INFO_2W, pPrintProcessor), spool::Text(rec, spool::kPrintProcessor));
  b.String(offsetof(PRINTER_INFO_2W, pDatatype), spool::Text(rec, spool::kDatatype));
  b.String(offsetof(PRINTER_INFO_2W, pParameters), spool::Text(rec, spool::kParameters));
  const std::vector<uint8_t> &sd = spool::PrinterSecurityDescriptor();
  b.Bytes(offsetof(PRINTER_INFO_2W, pSecurityDescriptor), sd.data(), sd.size());
  return b.Deliver(buffer, size, needed);
}

// Erasing a user's devmode makes EffectiveDevmode fall back to the printer's default.
void PutDevmode(regstore::Key &k, WStringView name, const std::vector<uint8_t> &dm) {
  if (dm.empty())
    regstore::Erase(k, name);
  else
    regstore::Put(k, name, REG_BINARY, dm.data(), dm.size());
}

// Level 2 changes: strings given replace the stored ones (the name cannot
// change), null ones stay; the numbers are taken as given except the
// local/network attribute, which belongs to the queue.
DWORD ApplyLevel2(const spool::PrinterHandle &h, const regstore::Key &rec, const PRINTER_INFO_2W &p) {
  // The same name is accepted in any case, so a caller can read level 2, alter a field and hand
  // the structure back.
  if (p.pPrinterName && !EqualNoCase(p.pPrinterName, rec.name)) return ERROR_NOT_SUPPORTED;
  if (p.pDriverName && !regstore::Exists(spool::DriverDir(p.pDriverName))) return ERROR_UNKNOWN_PRINTER_DRIVER;
  std::vector<uint8_t> dm;
  // The checks all come before the update, so a refused request changes nothing. The devmode is
  // copied out here as well, for the update to store.
  if (p.pDevMode && !spool::DevmodeBytes(p.pDevMode, dm)) return ERROR_INVALID_PARAMETER;
  return regstore::Update(h.dir, [&](regstore::Key &k) -> DWORD {
    const std::pair<LPWSTR, const char16_t *> texts[] = {
        {p.pShareName, spool::kShareName},
        {p.pPortName, spool::kPort},
        {p.pDriverName, spool::kDriver},
        {p.pComment, spool::kComment},
        {p.pLocation, spool::kLocation},
        {p.pSepFile, spool::kSepFile},
        {p.pPrintProcessor, spool::kPrintProcessor},
        {p.pDatatype, spool::kDatatype},
        {p.pParameters, spool::kParameters},
    };
    // A string that is given but empty still overwrites the stored one.
    for (const auto &[text, name] : texts)
      if (text) spool::PutText(k, name, text);
    constexpr DWORD kKind = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK;
    // The kind is read from the key being updated, not from the caller: a network queue given
    // LOCAL and SHARED ends up as NETWORK and SHARED. The status in the structure is not stored at
    // all.
    spool::PutNumber(k, spool::kAttributes, (p.Attributes & ~kKind) | (spool::Number(k, spool::kAttributes) & kKind));
    spool::PutNumber(k, spool::kPriority, p.Priority);
    spool::PutNumber(k, spool::kDefaultPriority, p.DefaultPriority);
    spool::PutNumber(k, spool::kStartTime, p.StartTime);
    spool::PutNumber(k, spool::kUntilTime, p.UntilTime);
    // A null devmode keeps the stored one, unlike levels 8 and 9, where null removes it.
    if (p.pDevMode) PutDevmode(k, spool::kDefaultDevmode, dm);
    return ERROR_SUCCESS;
  });
}

// The masks stand in the order of the OpenPrinterW calls and pile up until cleared. The lock must
// be held for any use of the list.
struct OpenRequests {
  std::mutex lock;
  std::vector<ACCESS_MASK> asked;
};
// A local static is built on first use, even when several threads arrive together.
OpenRequests &Requests() {
  static OpenRequests requests;
  return requests;
}

}  // namespace

namespace plat {
std::vector<ACCESS_MASK> SpoolerOpenRequests() {
  std::lock_guard<std::mutex> hold(Requests().lock);
  // The result is copied while the lock is held, so the caller's list does not change with later
  // opens.
  return Requests().asked;
}
void SpoolerOpenRequestsClear() {
  std::lock_guard<std::mutex> hold(Requests().lock);
  Requests().asked.clear();
}
}  // namespace plat

extern "C" BOOL OpenPrinterW(LPWSTR printerName, HANDLE *printer, PRINTER_DEFAULTSW *defaults) {
  if (!printer) return spool::Fail(ERROR_INVALID_PARAMETER);
  *printer = nullptr;
  {
    // Noted before any check, so refused opens appear too. The inner block releases the lock
    // before the store is read.
    std::lock_guard<std::mutex> hold(Requests().lock);
    // The mask is kept as asked, before generic rights are translated; no defaults count as 0.
    Requests().asked.push_back(defaults ? defaults->DesiredAccess : 0);
  }
  std::string dir = spool::PrinterDir(printerName ? printerName : u"");
  if (dir.empty() || !regstore::Exists(dir)) return spool::Fail(ERROR_INVALID_PRINTER_NAME);
  ACCESS_MASK granted = 0;
  // A request of 0 is not an empty grant: it gives the right to use the printer, and for
  // administrators also to administer it.
  if (!GrantPrinter(defaults ? defaults->DesiredAccess : 0, granted)) return spool::Fail(ERROR_ACCESS_DENIED);
  *printer = HandleCreate(kHandlePrinter, new spool::PrinterHandle{dir, granted});
  return TRUE;
}

extern "C" BOOL ClosePrinter(HANDLE printer) {
  auto *h = static_cast<spool::PrinterHandle *>(HandleRelease(printer, kHandlePrinter));
  if (!h) return spool::Fail(ERROR_INVALID_HANDLE);
  // Frees the object OpenPrinterW allocated; the handle was released first, so it no longer leads
  // to it.
  delete h;
  return TRUE;
}

extern "C" BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  spool::Record held;
  spool::PrinterHandle *h = spool::FromHandle(printer, &held);
  if (!h) return FALSE;
  // Held shares ownership of the record, so rec stays valid while the answer is built.
  const regstore::Key &rec = *held;
  switch (level) {
    case 2:
      return Level2(h->dir, rec, buffer, size, needed);
    case 3: {
      PRINTER_INFO_3 fixed{};
      spool::InfoBlock b(&fixed, sizeof fixed);
      const std::vector<uint8_t> &sd = spool::PrinterSecurityDescriptor();
      b.Bytes(offsetof(PRINTER_INFO_3, pSecurityDescriptor), sd.data(), sd.size());
      return b.Deliver(buffer, size, needed);
    }
    case 7: {
      PRINTER_INFO_7W fixed{};
      // Whether the printer is published is nothing but an attribute bit, the one SetPrinterW
      // changes at level 7.
      bool published = spool::Number(rec, spool::kAttributes) & PRINTER_ATTRIBUTE_PUBLISHED;
      fixed.dwAction = published ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
      return spool::InfoBlock(&fixed, sizeof fixed).Deliver(buffer, size, needed);
    }
    // Both levels consist of a single devmode pointer, so one structure serves for both. Level 9
    // does not fall back to the printer's default as level 2 does: without a devmode of the user's
    // own the pointer is null.
    case 8:
    case 9: {
      PRINTER_INFO_8W fixed{};
      spool::InfoBlock b(&fixed, sizeof fixed);
      const std::vector<uint8_t> *dm =
          StoredDevmode(rec, level == 8 ? WString(spool::kDefaultDevmode) : spool::UserDevmodeName());
      if (dm) b.Bytes(offsetof(PRINTER_INFO_8W, pDevMode), dm->data(), dm->size());
      return b.Deliver(buffer, size, needed);
    }
    default:
      return spool::Fail(ERROR_INVALID_LEVEL);
  }
}

extern "C" BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  spool::Record held;
  spool::PrinterHandle *h = spool::FromHandle(printer, &held);
  if (!h) return FALSE;
  const regstore::Key &rec = *held;
  if (level != 2 && level != 7 && level != 8 && level != 9) return spool::Fail(ERROR_INVALID_LEVEL);
  if (!info || command != 0) return spool::Fail(ERROR_INVALID_PARAMETER);
  // Level 9 touches only the user's own devmode and so needs no right to administer; the other
  // levels change the queue for everyone.
  if (level != 9 && !(h->access & PRINTER_ACCESS_ADMINISTER)) return spool::Fail(ERROR_ACCESS_DENIED);
  DWORD rc = ERROR_SUCCESS;
  if (level == 2) {
    rc = ApplyLevel2(*h, rec, *reinterpret_cast<const PRINTER_INFO_2W *>(info));
  } else if (level == 7) {
    DWORD action = reinterpret_cast<const PRINTER_INFO_7W *>(info)->dwAction;
    rc = regstore::Update(h->dir, [&](regstore::Key &k) -> DWORD {
      DWORD attributes = spool::Number(k, spool::kAttributes);
      if (action & (DSPRINT_PUBLISH | DSPRINT_REPUBLISH)) attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
      // Tested after the publishing flags, so an action that holds both ends unpublished.
      if (action & DSPRINT_UNPUBLISH) attributes &= ~PRINTER_ATTRIBUTE_PUBLISHED;
      spool::PutNumber(k, spool::kAttributes, attributes);
      return ERROR_SUCCESS;
    });
  } else {
    const DEVMODEW *given = reinterpret_cast<const PRINTER_INFO_8W *>(info)->pDevMode;
    std::vector<uint8_t> dm;
    // A null pointer is allowed and leaves dm empty, which makes PutDevmode remove the stored
    // value.
    if (given && !spool::DevmodeBytes(given, dm)) return spool::Fail(ERROR_INVALID_PARAMETER);
    WString name = level == 8 ? WString(spool::kDefaultDevmode) : spool::UserDevmodeName();
    rc = regstore::Update(h->dir, [&](regstore::Key &k) -> DWORD {
      PutDevmode(k, name, dm);
      return ERROR_SUCCESS;
    });
  }
  return rc == ERROR_SUCCESS ? TRUE : spool::Fail(rc);
}
