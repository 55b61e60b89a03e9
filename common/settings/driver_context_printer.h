// Printer information level 2 as the context builder reads it.
#pragma once

#include "plat/base.h"

#if __has_include("plat/spool.h")
#include "plat/spool.h"
#elif __has_include("plat/spooler.h")
#include "plat/spooler.h"
#else
// Until the spooler layer is in place: the Windows layout of the record.
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  void *pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void *pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
#endif
