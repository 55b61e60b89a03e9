// The print spooler of the simulated machine: printers, their drivers,
// printer data, default devmodes and jobs, kept under the machine root
// ("spooler/") and shared by every process at once.
//
// The calls keep the spooler's rules: information is asked for its size
// first (FALSE, ERROR_INSUFFICIENT_BUFFER and the size needed) and then
// returned as one block in which every string, the devmode and the security
// descriptor lie after the record; printer-data calls return their error
// number instead of setting the last error. Changing a printer (its data,
// its settings) needs the administration right on the handle, which only an
// administrator of the machine gets: a handle opened without explicit
// rights carries the use right, and the administration right too when the
// user is an administrator. The user is the client a thread impersonates,
// else the machine profile's user.
#pragma once

#include <string>
#include <vector>

#include "plat/base.h"
#include "plat/machine.h"
#include "plat/registry.h"
#include "plat/wstr.h"

// The public device mode of the platform (220 bytes); a driver's private
// part of dmDriverExtra bytes follows it in memory.
struct DEVMODEW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSize) == 68 && offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72 && offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166 && offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180 && offsetof(DEVMODEW, dmICMMethod) == 188);
using PDEVMODEW = DEVMODEW *;
using LPDEVMODEW = DEVMODEW *;

// dmFields: which public fields a devmode sets.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_ICMMETHOD = 0x00800000;
constexpr DWORD DM_ICMINTENT = 0x01000000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;
constexpr DWORD DM_DITHERTYPE = 0x04000000;

// Printer access rights.
constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x00000008;
constexpr ACCESS_MASK PRINTER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_READ = STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_WRITE = STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_EXECUTE = STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE;

// Printer attributes.
constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

// Directory-service actions of PRINTER_INFO_7W.
constexpr DWORD DSPRINT_PUBLISH = 0x00000001;
constexpr DWORD DSPRINT_UPDATE = 0x00000002;
constexpr DWORD DSPRINT_UNPUBLISH = 0x00000004;
constexpr DWORD DSPRINT_REPUBLISH = 0x00000008;

// Job status bits.
constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
constexpr DWORD JOB_STATUS_PAPEROUT = 0x00000040;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  DEVMODEW *pDevMode;
  ACCESS_MASK DesiredAccess;
};
static_assert(sizeof(PRINTER_DEFAULTSW) == 24);

struct PRINTER_INFO_2W {
  LPWSTR pServerName;  // null for a local printer
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW *pDevMode;  // null when the printer has no default devmode
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
static_assert(sizeof(PRINTER_INFO_2W) == 136);
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 56 && offsetof(PRINTER_INFO_2W, pSecurityDescriptor) == 96);
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 104 && offsetof(PRINTER_INFO_2W, AveragePPM) == 132);

struct PRINTER_INFO_3 {
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
};
static_assert(sizeof(PRINTER_INFO_3) == 8);

struct PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
};
static_assert(sizeof(PRINTER_INFO_7W) == 16);

// Level 8: the printer's global default devmode; level 9: the user's own.
struct PRINTER_INFO_8W {
  DEVMODEW *pDevMode;
};
using PRINTER_INFO_9W = PRINTER_INFO_8W;

// One value of a printer-data key as EnumPrinterDataExW lists it.
struct PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;  // bytes, terminator included
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
};
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 32 && offsetof(PRINTER_ENUM_VALUESW, pData) == 16);

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;  // full paths in the driver directory
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pName) == 8);

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // full paths, each terminated, the list ended by an empty one
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pHelpFile) == 48);

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, Status) == 56);
static_assert(offsetof(JOB_INFO_1W, Submitted) == 76);

struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  DEVMODEW *pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80);
static_assert(offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Submitted) == 132);
static_assert(offsetof(JOB_INFO_2W, PagesPrinted) == 152);

extern "C" {
// Unknown printer: ERROR_INVALID_PRINTER_NAME. Administration asked for by a
// user who is not an administrator: ERROR_ACCESS_DENIED.
BOOL OpenPrinterW(LPWSTR printerName, HANDLE *printer, PRINTER_DEFAULTSW *defaults);
BOOL ClosePrinter(HANDLE printer);

// Levels 2, 3, 7, 8 and 9.
BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Levels 2 (devmode, attributes and the other settings; not the name), 7,
// 8 and 9. Levels other than 9 need the administration right.
BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);

// Levels 1, 2 and 3; environment null or "Windows x64".
BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Level 1: the driver folder of the environment (without the version
// folder); the server null, empty or this machine.
BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                LPDWORD needed);

// Printer data: the key "PrinterDriverData" for the forms without a key.
// Sizes first: *needed holds the value's size and a smaller buffer gives
// ERROR_MORE_DATA; a missing value gives ERROR_FILE_NOT_FOUND. Writing and
// deleting need the administration right (ERROR_ACCESS_DENIED).
DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);
DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed);
DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size);
DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, LPBYTE data, DWORD size);
DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName);
// Every value of a data key in one block: the records first, then the names
// and data they point to. Sizes first: ERROR_MORE_DATA and *needed when the
// buffer is short; ERROR_FILE_NOT_FOUND for a missing key.
DWORD EnumPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPBYTE values, DWORD size, LPDWORD needed,
                         LPDWORD count);
DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName);

// Levels 1 and 2; an unknown job gives ERROR_INVALID_PARAMETER.
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
}

namespace plat {

// A driver as the installer records it. File names are taken in the driver
// directory unless they are full paths.
struct DriverSpec {
  WString name;
  WString driverPath;  // the rendering library
  WString dataFile;
  WString configFile;  // the printer-interface library
  WString helpFile;
  std::vector<WString> dependentFiles;
  WString monitorName;
  WString defaultDataType;
  DWORD version = 3;
};

// A printer queue. A connection to a print server names the server
// ("\\server") and usually has the name "\\server\queue".
struct PrinterSpec {
  WString name;
  WString serverName;  // empty: a local printer
  WString shareName;
  WString portName = u"LPT1:";
  WString comment;
  WString location;
  WString printProcessor = u"winprint";
  WString datatype = u"RAW";
  // PRINTER_ATTRIBUTE_LOCAL or _NETWORK is added by the server name when
  // neither is given.
  DWORD attributes = 0;
  std::vector<uint8_t> devmode;  // the default devmode, public and private part
  // The driver: installed (or replaced) with the printer when its driver
  // path is given; otherwise an installed driver of that name is used.
  DriverSpec driver;
};

// A job as a test or a tool puts it into a queue.
struct JobSpec {
  WString document;
  WString userName;     // empty: the machine profile's user
  WString machineName;  // empty: this machine ("\\name")
  WString notifyName;
  WString datatype = u"RAW";
  WString statusText;
  DWORD status = 0;
  DWORD priority = 1;
  DWORD totalPages = 0;
  DWORD pagesPrinted = 0;
  DWORD size = 0;
  std::vector<uint8_t> devmode;
  // Where the job's output goes, as a Linux path chosen by the host; empty:
  // "<job id>.vjs" in the printer's spool folder.
  std::string outputFile;
};

// The installer's and the tests' side of the spooler, acting as the spooler
// itself (no rights are checked). Windows error numbers: ERROR_SUCCESS,
// ERROR_PRINTER_ALREADY_EXISTS, ERROR_UNKNOWN_PRINTER_DRIVER,
// ERROR_INVALID_PRINTER_NAME, ERROR_INVALID_PARAMETER.
DWORD SpoolerInstallDriver(const DriverSpec &driver);
DWORD SpoolerInstallPrinter(const PrinterSpec &printer);
// Removes the queue with its data and jobs.
DWORD SpoolerRemovePrinter(LPCWSTR printerName);
// The names of the installed queues.
std::vector<WString> SpoolerPrinterNames();
// Replaces the global default devmode (empty: none).
DWORD SpoolerSetDefaultDevmode(LPCWSTR printerName, const std::vector<uint8_t> &devmode);
DWORD SpoolerAddJob(LPCWSTR printerName, const JobSpec &job, DWORD *jobId);
// The Linux path of a job's output file, for an open printer handle and a
// job of that printer; empty (and the last error set) when there is none.
// The file itself is made by whoever writes the job.
std::string SpoolerJobOutputPath(HANDLE printer, DWORD jobId);
// The writer of the job's output (the output library) has written all of
// it: the job is complete and leaves the queue's job list when the next job
// is added (until then its output can still be found). A job whose writing
// process is gone leaves it the same way. FALSE (ERROR_INVALID_PARAMETER)
// for no such job.
BOOL SpoolerJobOutputComplete(HANDLE printer, DWORD jobId);

}  // namespace plat
