// The installer's and the tests' side of the spooler: drivers, queues,
// default devmodes and jobs put in place as the spooler itself would.
#include "spooler_internal.h"

namespace plat {
namespace {

// Writes drivers, queues and job records straight into the store and answers with error codes
// instead of setting the last error. A queue needs its driver first, so SpoolerInstallPrinter
// either installs the one in its spec or insists on one already present, then builds the queue's
// key and data keys and sends the install event. SpoolerAddJob clears out finished jobs, draws an
// id from the counter all printers share in the root key, and fills the job's own key.
WString DriverFileList(const std::vector<WString> &files) {
  WString all;
  for (const WString &f : files) all += f + u'\0';
  // With each name's own null this makes the double ending of a REG_MULTI_SZ: "a" and "b" become
  // a, null, b, null, null.
  return all + u'\0';
}

}  // namespace

DWORD SpoolerInstallDriver(const DriverSpec &driver) {
  std::string dir = spool::DriverDir(driver.name);
  if (dir.empty() || driver.driverPath.empty()) return ERROR_INVALID_PARAMETER;
  DWORD rc = regstore::Ensure(dir, driver.name, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  return regstore::Update(dir, [&](regstore::Key &k) -> DWORD {
    // A driver installed again keeps nothing of its former values.
    k.values.clear();
    spool::PutNumber(k, u"Version", driver.version);
    spool::PutText(k, u"Driver", driver.driverPath);
    spool::PutText(k, u"Data File", driver.dataFile);
    spool::PutText(k, u"Configuration File", driver.configFile);
    spool::PutText(k, u"Help File", driver.helpFile);
    WString deps = DriverFileList(driver.dependentFiles);
    regstore::Put(k, u"Dependent Files", REG_MULTI_SZ, deps.data(), deps.size() * 2);
    spool::PutText(k, u"Monitor", driver.monitorName);
    spool::PutText(k, u"Datatype", driver.defaultDataType);
    return ERROR_SUCCESS;
  });
}

std::vector<WString> SpoolerPrinterNames() { return regstore::Subkeys(spool::Root() + "/printers"); }

DWORD SpoolerInstallPrinter(const PrinterSpec &printer) {
  std::string dir = spool::PrinterDir(printer.name);
  if (dir.empty()) return ERROR_INVALID_PRINTER_NAME;
  DWORD rc = ERROR_SUCCESS;
  // A spec without a driver path refers by name to a driver that must already be installed.
  if (!printer.driver.driverPath.empty())
    rc = SpoolerInstallDriver(printer.driver);
  else if (spool::DriverDir(printer.driver.name).empty() || !regstore::Exists(spool::DriverDir(printer.driver.name)))
    rc = ERROR_UNKNOWN_PRINTER_DRIVER;
  if (rc != ERROR_SUCCESS) return rc;

  bool created = false;
  rc = regstore::Ensure(dir, printer.name, &created);
  if (rc != ERROR_SUCCESS) return rc;
  // An existing queue keeps its settings, though a driver given in the spec has been written by
  // now.
  if (!created) return ERROR_PRINTER_ALREADY_EXISTS;
  DWORD attributes = printer.attributes;
  // A queue needs a kind: without either flag, an empty server name makes it local and any other
  // makes it a network one. A kind the caller chose stays.
  if (!(attributes & (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK)))
    attributes |= printer.serverName.empty() ? PRINTER_ATTRIBUTE_LOCAL : PRINTER_ATTRIBUTE_NETWORK;
  rc = regstore::Update(dir, [&](regstore::Key &k) -> DWORD {
    spool::PutText(k, spool::kServer, printer.serverName);
    spool::PutText(k, spool::kShareName, printer.shareName);
    spool::PutText(k, spool::kPort, printer.portName);
    spool::PutText(k, spool::kDriver, printer.driver.name);
    spool::PutText(k, spool::kComment, printer.comment);
    spool::PutText(k, spool::kLocation, printer.location);
    spool::PutText(k, spool::kSepFile, u"");
    spool::PutText(k, spool::kPrintProcessor, printer.printProcessor);
    spool::PutText(k, spool::kDatatype, printer.datatype);
    spool::PutText(k, spool::kParameters, u"");
    spool::PutNumber(k, spool::kAttributes, attributes);
    spool::PutNumber(k, spool::kPriority, 1);
    spool::PutNumber(k, spool::kDefaultPriority, 0);
    spool::PutNumber(k, spool::kStartTime, 0);
    spool::PutNumber(k, spool::kUntilTime, 0);
    spool::PutNumber(k, spool::kStatus, 0);
    if (!printer.devmode.empty())
      regstore::Put(k, spool::kDefaultDevmode, REG_BINARY, printer.devmode.data(), printer.devmode.size());
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  rc = regstore::Ensure(spool::DataDir(dir), u"", nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = regstore::Ensure(spool::DataDir(dir) + '/' + regstore::EncodeName(spool::kDriverDataKey),
                        spool::kDriverDataKey, nullptr);
  // Sent last, so that a configuration file that opens the printer during the event finds its
  // settings and data keys in place.
  if (rc == ERROR_SUCCESS) spool::SendPrinterEvent(printer.name, 3);
  return rc;
}

DWORD SpoolerRemovePrinter(LPCWSTR printerName) {
  std::string dir = spool::PrinterDir(printerName ? printerName : u"");
  if (dir.empty() || !regstore::Exists(dir)) return ERROR_INVALID_PRINTER_NAME;
  // Sent before the removal, while the printer can still be opened by its name.
  spool::SendPrinterEvent(printerName, 4);
  regstore::RemoveTree(dir);
  return ERROR_SUCCESS;
}

DWORD SpoolerSetDefaultDevmode(LPCWSTR printerName, const std::vector<uint8_t> &devmode) {
  std::string dir = spool::PrinterDir(printerName ? printerName : u"");
  if (dir.empty()) return ERROR_INVALID_PRINTER_NAME;
  DWORD rc = regstore::Update(dir, [&](regstore::Key &k) -> DWORD {
    // An empty devmode removes the value, so readers find no default instead of an empty one.
    if (devmode.empty())
      regstore::Erase(k, spool::kDefaultDevmode);
    else
      regstore::Put(k, spool::kDefaultDevmode, REG_BINARY, devmode.data(), devmode.size());
    return ERROR_SUCCESS;
  });
  // There is no check for the queue beforehand; the missing key shows up here and is reported as a
  // bad printer name.
  return rc == ERROR_FILE_NOT_FOUND ? DWORD(ERROR_INVALID_PRINTER_NAME) : rc;
}

DWORD SpoolerAddJob(LPCWSTR printerName, const JobSpec &job, DWORD *jobId) {
  std::string dir = spool::PrinterDir(printerName ? printerName : u"");
  if (dir.empty() || !regstore::Exists(dir)) return ERROR_INVALID_PRINTER_NAME;
  // Adding a job is the moment old records go, which keeps the queue from growing with completed
  // or abandoned jobs.
  spool::PurgeJobs(dir);
  std::string root = spool::Root();
  DWORD rc = regstore::Ensure(root, u"", nullptr);
  DWORD id = 0;
  if (rc == ERROR_SUCCESS)
    rc = regstore::Update(root, [&](regstore::Key &k) -> DWORD {
      id = spool::Number(k, u"NextJobId", 1);
      // Job id 0 is refused by the job calls. After id 4294967295 the 32-bit counter is stored as
      // 0, and the next job gets 1 again.
      if (id == 0) id = 1;
      spool::PutNumber(k, u"NextJobId", id + 1);
      return ERROR_SUCCESS;
    });
  if (rc == ERROR_SUCCESS) rc = regstore::Ensure(spool::JobsDir(dir), u"", nullptr);
  std::string name = spool::JobKeyName(id);
  std::string jobDir = spool::JobsDir(dir) + '/' + name;
  if (rc == ERROR_SUCCESS) rc = regstore::Ensure(jobDir, Utf8ToWide(name), nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  SYSTEMTIME now;
  GetSystemTime(&now);
  WString user = job.userName.empty() ? Utf8ToWide(regstore::CallerIdentity().userName) : job.userName;
  rc = regstore::Update(jobDir, [&](regstore::Key &k) -> DWORD {
    spool::PutText(k, u"Document", job.document);
    spool::PutText(k, u"User", user);
    spool::PutText(k, u"Machine",
                   job.machineName.empty() ? u"\\\\" + Utf8ToWide(MachineGet().computerName) : job.machineName);
    spool::PutText(k, u"Notify", job.notifyName.empty() ? user : job.notifyName);
    spool::PutText(k, u"Datatype", job.datatype);
    spool::PutText(k, u"Status Text", job.statusText);
    spool::PutNumber(k, u"Status", job.status);
    spool::PutNumber(k, u"Priority", job.priority);
    spool::PutNumber(k, u"Total Pages", job.totalPages);
    spool::PutNumber(k, u"Pages Printed", job.pagesPrinted);
    spool::PutNumber(k, u"Size", job.size);
    // Stored as a raw SYSTEMTIME in UTC; Common copies it back only when the size matches.
    regstore::Put(k, u"Submitted", REG_BINARY, &now, sizeof now);
    if (!job.devmode.empty()) regstore::Put(k, u"DevMode", REG_BINARY, job.devmode.data(), job.devmode.size());
    if (!job.outputFile.empty()) spool::PutText(k, spool::kJobOutputFile, Utf8ToWide(job.outputFile));
    // Without this stamp the record would outlast a killed process, because WriterGone keeps
    // records that name no writer.
    spool::PutJobWriter(k);
    return ERROR_SUCCESS;
  });
  // The caller learns the id only once the record is complete; a failure after the counter moved
  // leaves a gap in the ids.
  if (rc == ERROR_SUCCESS && jobId) *jobId = id;
  return rc;
}

}  // namespace plat
