// Shared by the spooler's own sources: where its state lies, the open
// printer handle and the builder of the one-block answers.
//
// Layout under the machine root, every key in the format of
// registry_store.h:
//   spooler/                     key with "NextJobId"
//   spooler/drivers/<driver>/    one key per driver: its files and version
//   spooler/printers/<printer>/  one key per queue: its settings and devmodes
//     data/                      printer data: one subkey per data key,
//                                "PrinterDriverData" for the forms without key
//     jobs/<id>/                 one key per job, named by its id in ten digits
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/spooler.h"
#include "registry_store.h"

namespace plat::spool {

// Value names of a printer's key.
inline constexpr char16_t kServer[] = u"Server";
inline constexpr char16_t kShareName[] = u"Share Name";
inline constexpr char16_t kPort[] = u"Port";
inline constexpr char16_t kDriver[] = u"Printer Driver";
inline constexpr char16_t kComment[] = u"Description";
inline constexpr char16_t kLocation[] = u"Location";
inline constexpr char16_t kSepFile[] = u"Separator File";
inline constexpr char16_t kPrintProcessor[] = u"Print Processor";
inline constexpr char16_t kDatatype[] = u"Datatype";
inline constexpr char16_t kParameters[] = u"Parameters";
inline constexpr char16_t kAttributes[] = u"Attributes";
inline constexpr char16_t kPriority[] = u"Priority";
inline constexpr char16_t kDefaultPriority[] = u"Default Priority";
inline constexpr char16_t kStartTime[] = u"StartTime";
inline constexpr char16_t kUntilTime[] = u"UntilTime";
inline constexpr char16_t kStatus[] = u"Status";
inline constexpr char16_t kDefaultDevmode[] = u"Default DevMode";
// Followed by the user name: that user's own default devmode.
inline constexpr char16_t kUserDevmodePrefix[] = u"User DevMode ";

// A job's output file (a Linux path) when the host chose one.
inline constexpr char16_t kJobOutputFile[] = u"Output File";
// Folder of a printer's default job output files.
inline std::string SpoolFilesDir(const std::string &printerDir) { return printerDir + "/spool"; }

inline constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";
inline constexpr char16_t kEnvironment[] = u"Windows x64";

std::string Root();
// Empty when the name cannot name a printer or driver.
std::string PrinterDir(WStringView name);
std::string DriverDir(WStringView name);
inline std::string DataDir(const std::string &printerDir) { return printerDir + "/data"; }
inline std::string JobsDir(const std::string &printerDir) { return printerDir + "/jobs"; }
std::string JobKeyName(DWORD jobId);
// The job's writer is this process (spooler_jobs.cpp).
void PutJobWriter(regstore::Key &job);
// Drops the records of the printer's jobs whose output is complete or whose
// writer is gone, as a spooler's job list forgets them (when a job is added).
void PurgeJobs(const std::string &printerDir);

WString Text(const regstore::Key &key, WStringView name);
DWORD Number(const regstore::Key &key, WStringView name, DWORD fallback = 0);
void PutText(regstore::Key &key, WStringView name, WStringView text);
void PutNumber(regstore::Key &key, WStringView name, DWORD value);
WString UserDevmodeName();

// Sets the last error and answers FALSE, as the BOOL calls fail.
inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The bytes of a devmode given by pointer (public size + private size);
// false for a devmode too short to carry its sizes.
bool DevmodeBytes(const DEVMODEW *devmode, std::vector<uint8_t> &out);

// An open printer handle.
struct PrinterHandle {
  std::string dir;
  ACCESS_MASK access = 0;
};
// The handle's printer as it is on disk now (its record, when asked for);
// sets the last error (ERROR_INVALID_HANDLE for a bad handle or a removed
// printer) and returns null on failure.
using Record = std::shared_ptr<const regstore::Key>;
PrinterHandle *FromHandle(HANDLE printer, Record *record = nullptr);

// One answer block: the fixed record first, then every string, devmode or
// descriptor the record points to, each at an 8-byte boundary.
class InfoBlock {
 public:
  InfoBlock(const void *fixed, size_t size);
  void String(size_t field, WStringView text);                       // always a string, maybe empty
  void StringOrNull(size_t field, WStringView text);                 // null when empty
  void Bytes(size_t field, const void *data, size_t size);           // null when empty
  void MultiString(size_t field, const std::vector<WString> &list);  // null when empty
  // Sizes first: FALSE with ERROR_INSUFFICIENT_BUFFER and *needed when the
  // buffer is missing or short.
  BOOL Deliver(LPBYTE buffer, DWORD size, LPDWORD needed) const;

 private:
  void Append(size_t field, const void *data, size_t size);
  std::vector<uint8_t> bytes_;
  std::vector<std::pair<size_t, size_t>> pointers_;  // field offset, data offset
};

// The self-relative security descriptor the spooler hands out for every
// printer and job: owned by the Administrators group, which may do
// everything, while everyone may print.
const std::vector<uint8_t> &PrinterSecurityDescriptor();

// The printer's configuration file told of its queue's install (3) or
// removal (4), unless the events are switched off.
void SendPrinterEvent(WStringView printerName, INT event);

// The printer's configuration file for the length of one call: the file
// the process keeps loaded (spooler_config_modules.cpp), or none (null)
// when the driver names none or it cannot be loaded.
class ConfigModuleUse {
 public:
  explicit ConfigModuleUse(HANDLE printer);
  ~ConfigModuleUse();
  ConfigModuleUse(const ConfigModuleUse &) = delete;
  ConfigModuleUse &operator=(const ConfigModuleUse &) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_ = nullptr;
  void *kept_ = nullptr;  // the kept entry; null when the call loaded its own
};

}  // namespace plat::spool
