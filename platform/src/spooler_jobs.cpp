// Job information.
#include <algorithm>
#include <cstring>

#include "spooler_internal.h"

using namespace plat;

namespace {

// Fills the fields that levels 1 and 2 share (same names, other offsets).
template <typename Info>
void Common(Info &fixed, DWORD jobId, const regstore::Key &job, DWORD position) {
  fixed.JobId = jobId;
  fixed.Status = spool::Number(job, u"Status");
  fixed.Priority = spool::Number(job, u"Priority", 1);
  fixed.Position = position;
  fixed.TotalPages = spool::Number(job, u"Total Pages");
  fixed.PagesPrinted = spool::Number(job, u"Pages Printed");
  if (const regstore::Value *t = regstore::Find(job, u"Submitted"); t && t->data.size() == sizeof(SYSTEMTIME))
    std::memcpy(&fixed.Submitted, t->data.data(), sizeof(SYSTEMTIME));
}

template <typename Info>
void CommonStrings(spool::InfoBlock &b, const regstore::Key &printer, const regstore::Key &job) {
  b.String(offsetof(Info, pPrinterName), printer.name);
  b.String(offsetof(Info, pMachineName), spool::Text(job, u"Machine"));
  b.String(offsetof(Info, pUserName), spool::Text(job, u"User"));
  b.String(offsetof(Info, pDocument), spool::Text(job, u"Document"));
  b.String(offsetof(Info, pDatatype), spool::Text(job, u"Datatype"));
  b.StringOrNull(offsetof(Info, pStatus), spool::Text(job, u"Status Text"));
}

}  // namespace

extern "C" BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  spool::Record held;
  spool::PrinterHandle *h = spool::FromHandle(printer, &held);
  if (!h) return FALSE;
  const regstore::Key &rec = *held;
  if (level != 1 && level != 2) return spool::Fail(ERROR_INVALID_LEVEL);
  regstore::Key job;
  std::string name = spool::JobKeyName(jobId);
  if (jobId == 0 || regstore::Read(spool::JobsDir(h->dir) + '/' + name, job) != ERROR_SUCCESS)
    return spool::Fail(ERROR_INVALID_PARAMETER);
  std::vector<WString> queue = regstore::Subkeys(spool::JobsDir(h->dir));
  DWORD position = DWORD(std::find(queue.begin(), queue.end(), Utf8ToWide(name)) - queue.begin()) + 1;

  if (level == 1) {
    JOB_INFO_1W fixed{};
    Common(fixed, jobId, job, position);
    spool::InfoBlock b(&fixed, sizeof fixed);
    CommonStrings<JOB_INFO_1W>(b, rec, job);
    return b.Deliver(buffer, size, needed);
  }
  JOB_INFO_2W fixed{};
  Common(fixed, jobId, job, position);
  fixed.Size = spool::Number(job, u"Size");
  fixed.StartTime = spool::Number(rec, spool::kStartTime);
  fixed.UntilTime = spool::Number(rec, spool::kUntilTime);
  spool::InfoBlock b(&fixed, sizeof fixed);
  CommonStrings<JOB_INFO_2W>(b, rec, job);
  b.String(offsetof(JOB_INFO_2W, pNotifyName), spool::Text(job, u"Notify"));
  b.String(offsetof(JOB_INFO_2W, pPrintProcessor), spool::Text(rec, spool::kPrintProcessor));
  b.String(offsetof(JOB_INFO_2W, pParameters), spool::Text(rec, spool::kParameters));
  b.String(offsetof(JOB_INFO_2W, pDriverName), spool::Text(rec, spool::kDriver));
  if (const regstore::Value *dm = regstore::Find(job, u"DevMode"))
    b.Bytes(offsetof(JOB_INFO_2W, pDevMode), dm->data.data(), dm->data.size());
  const std::vector<uint8_t> &sd = spool::PrinterSecurityDescriptor();
  b.Bytes(offsetof(JOB_INFO_2W, pSecurityDescriptor), sd.data(), sd.size());
  return b.Deliver(buffer, size, needed);
}

std::string plat::SpoolerJobOutputPath(HANDLE printer, DWORD jobId) {
  spool::PrinterHandle *h = spool::FromHandle(printer);
  if (!h) return {};
  regstore::Key job;
  if (jobId == 0 || regstore::Read(spool::JobsDir(h->dir) + '/' + spool::JobKeyName(jobId), job) != ERROR_SUCCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  WString chosen = spool::Text(job, spool::kJobOutputFile);
  if (!chosen.empty()) return WideToUtf8(chosen);
  return spool::SpoolFilesDir(h->dir) + '/' + std::to_string(jobId) + ".vjs";
}
