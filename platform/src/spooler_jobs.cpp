// Job information, and the life of a job's record: it stays while its
// writer is at work and goes once the output is complete or the writing
// process is gone (a killed print leaves no record behind for ever).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "spooler_internal.h"

using namespace plat;

namespace {

// Reports on jobs, finds their output files and decides when their records may go. A record
// carries the id and start time of the process that writes it, put there by PutJobWriter;
// PurgeJobs later compares them with the running processes through WriterGone.
// SpoolerJobOutputComplete only marks a job, so its record can still be read until the next purge.
// GetJobW builds its answer from two keys, the job's and its printer's.
constexpr char16_t kWriter[] = u"Writer";
constexpr char16_t kWriterStart[] = u"Writer Start";

// The start time of a process (clock ticks since boot), 0 when there is no
// such process. With the id it names one process even after ids wrap.
uint64_t ProcessStart(DWORD pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return 0;
  // The command name in parentheses may hold blanks: count after its end.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // The search ran from the end because the name may itself contain a closing parenthesis.
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  uint64_t start = 0;
  // The first field after the name is number 3: in "12 (my cmd) S 1" that is the S. Field 22 holds
  // the start time; a shorter line leaves the result at 0.
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 22) start = std::strtoull(field.c_str(), nullptr, 10);
  return start;
}

// A writer that ended yields start time 0, and a new process under the same id yields a later one,
// so a single comparison catches both.
bool WriterGone(const regstore::Key &job) {
  const regstore::Value *started = regstore::Find(job, kWriterStart);
  if (!started || started->data.size() != sizeof(uint64_t)) return false;  // a record without a writer
  uint64_t start = 0;
  std::memcpy(&start, started->data.data(), sizeof start);
  return ProcessStart(spool::Number(job, kWriter)) != start;
}

// Fills the fields that levels 1 and 2 share (same names, other offsets).
template <typename Info>
void Common(Info &fixed, DWORD jobId, const regstore::Key &job, DWORD position) {
  fixed.JobId = jobId;
  fixed.Status = spool::Number(job, u"Status");
  fixed.Priority = spool::Number(job, u"Priority", 1);
  fixed.Position = position;
  fixed.TotalPages = spool::Number(job, u"Total Pages");
  fixed.PagesPrinted = spool::Number(job, u"Pages Printed");
  // A missing value or one of another size leaves the time all zero.
  if (const regstore::Value *t = regstore::Find(job, u"Submitted"); t && t->data.size() == sizeof(SYSTEMTIME))
    std::memcpy(&fixed.Submitted, t->data.data(), sizeof(SYSTEMTIME));
}

// Info supplies the offsets, since the same fields lie elsewhere in the two levels. An absent
// status text becomes a null pointer, the other strings become empty ones.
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
  // The reference stays valid as long as held does, so held must live until the answer is
  // delivered.
  const regstore::Key &rec = *held;
  if (level != 1 && level != 2) return spool::Fail(ERROR_INVALID_LEVEL);
  regstore::Key job;
  std::string name = spool::JobKeyName(jobId);
  if (jobId == 0 || regstore::Read(spool::JobsDir(h->dir) + '/' + name, job) != ERROR_SUCCESS)
    return spool::Fail(ERROR_INVALID_PARAMETER);
  std::vector<WString> queue = regstore::Subkeys(spool::JobsDir(h->dir));
  // Counted from 1 in the order Subkeys lists the jobs: the third key gives 3. Should the job
  // vanish after it was read, the result is one past the last.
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
  // These hours are the printer's, not the job's; a job's key has no such values.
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

// Must run in the process that produces the output, as it records the calling process. The start
// time is stored as eight raw bytes, the size WriterGone expects.
void spool::PutJobWriter(regstore::Key &job) {
  const DWORD pid = DWORD(getpid());
  const uint64_t start = ProcessStart(pid);
  spool::PutNumber(job, kWriter, pid);
  regstore::Put(job, kWriterStart, REG_BINARY, &start, sizeof start);
}

void spool::PurgeJobs(const std::string &printerDir) {
  const std::string jobs = spool::JobsDir(printerDir);
  for (const WString &name : regstore::Subkeys(jobs)) {
    // Subkeys gives the names as stored in the keys, so they are encoded again to form the path.
    const std::string dir = jobs + '/' + regstore::EncodeName(name);
    regstore::Key job;
    if (regstore::Read(dir, job) != ERROR_SUCCESS) continue;
    // Completion is enough even while the writer still runs. A key that cannot be read was passed
    // over above and stays.
    if ((spool::Number(job, u"Status") & JOB_STATUS_COMPLETE) || WriterGone(job)) regstore::RemoveTree(dir);
  }
}

BOOL plat::SpoolerJobOutputComplete(HANDLE printer, DWORD jobId) {
  spool::PrinterHandle *h = spool::FromHandle(printer);
  if (!h) return FALSE;
  const std::string dir = spool::JobsDir(h->dir) + '/' + spool::JobKeyName(jobId);
  if (jobId == 0 || !regstore::Exists(dir)) return spool::Fail(ERROR_INVALID_PARAMETER);
  const DWORD rc = regstore::Update(dir, [](regstore::Key &k) -> DWORD {
    // The bits are added to the stored status, so others already set survive.
    spool::PutNumber(k, u"Status", spool::Number(k, u"Status") | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
    return ERROR_SUCCESS;
  });
  return rc == ERROR_SUCCESS ? TRUE : spool::Fail(rc);
}

// An empty path means failure, with the last error set.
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
  // The plain decimal id is used here, not the ten-digit key name: job 7 gives "7.vjs" in the
  // printer's spool folder. The folder is not created here.
  return spool::SpoolFilesDir(h->dir) + '/' + std::to_string(jobId) + ".vjs";
}
