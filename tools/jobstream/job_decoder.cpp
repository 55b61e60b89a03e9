// The element walk of the job decoder: framing, the record stream across
// consecutive 0xF5 payloads, and the page structure.
#include "job_decoder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "record_rules.h"

namespace {

using namespace jobstream;

// Doubles as the list of accepted element types: Walk rejects a type for which this returns null.
const char *ElementName(uint8_t type) {
  switch (type) {
    case 0xF0: return "page data";
    case 0xF1: return "page-end text";
    case 0xF3: return "job-start text";
    case 0xF4: return "page-start text";
    case 0xF5: return "records";
    case 0xF7: return "settings snapshot";
    default: return nullptr;
  }
}

// Carries nothing, since Fail stores the offset and reason in result_ before throwing.
struct Error {};

// Good for one Run, as counters and stream state are not reset. Sinks are called while the walk
// proceeds, so a caller may already have received records and texts when a later fault makes the
// result invalid.
class Decoder {
 public:
  Decoder(const uint8_t *data, size_t size, JobListingSink sink, void *context, JobRecordSink records,
          JobTextSink texts, void *recordContext)
      : data_(data),
        size_(size),
        sink_(sink),
        context_(context),
        records_(records),
        texts_(texts),
        recordContext_(recordContext) {}

  JobDecodeResult Run() {
    try {
      Walk();
      result_.valid = true;
      Line("valid: " + std::to_string(result_.pages) + " pages, " + std::to_string(result_.elements) + " elements");
    } catch (const Error &) {
      Line("error at byte " + std::to_string(result_.errorOffset) + ": " + result_.reason);
    }
    return result_;
  }

 private:
  [[noreturn]] void Fail(uint64_t at, std::string reason) {
    result_.valid = false;
    result_.errorOffset = at;
    result_.reason = std::move(reason);
    throw Error{};
  }

  void Line(const std::string &text) {
    if (sink_) sink_(context_, text);
  }

  // A job is whole only with its job start first and every page that began
  // with its page-start text closed by its page-end text: a print killed
  // between two elements leaves a file whose elements are each sound.
  void Walk() {
    if (size_ == 0) Fail(0, "the file is empty: a job begins with its job-start text");
    uint64_t at = 0;
    while (at < size_) {
      // A header is 8 bytes: the type, three zero bytes and a 4-byte payload length. This check
      // also keeps the subtraction in the length check below from wrapping.
      if (size_ - at < 8) Fail(at, "element header cut short by the end of the file");
      const uint8_t *h = data_ + at;
      const char *name = ElementName(h[0]);
      if (name == nullptr) Fail(at, Hex("unknown element type", h[0]));
      for (int i = 1; i < 4; ++i)
        if (h[i]) Fail(at + i, "reserved byte of the element header is not zero");
      const uint64_t length = Read32(h + 4);
      if (length > size_ - at - 8) Fail(at + 4, "element payload runs past the end of the file");
      if (h[0] == 0xF0 && length) Fail(at + 4, "page-data marker with a payload");
      ++result_.elements;
      Line("element at " + std::to_string(at) + ": " + Hex("", h[0]) + " " + name + ", length " + std::to_string(length));
      const uint64_t payload = at + 8;
      if (h[0] == 0xF5) {
        Records(payload, length);
      } else {
        // A record may continue only in the next 0xF5 element. Any other element type arriving
        // while bytes are pending means the record was cut off.
        if (!pending_.empty())
          Fail(at, "record at byte " + std::to_string(FileOffset(0)) + " continues past the page's records");
        // Two states are tracked apart: inPage_ follows the 0x60 and 0x61 records, pageTextAt_ the
        // 0xF4 and 0xF1 texts. The page-end text must come after the page-end record.
        if (h[0] == 0xF4 && inPage_) Fail(at, "page-start text inside a page");
        if (h[0] == 0xF4 && pageTextAt_)
          Fail(at, "page-start text before the page-end text of the page at byte " + std::to_string(pageTextAt_ - 1));
        if (h[0] == 0xF1 && inPage_) Fail(at, "page-end text before the page-end record");
        // Stored plus one, so that 0 can mean that no page text is open even if the element lies
        // at offset 0.
        if (h[0] == 0xF4) pageTextAt_ = at + 1;
        if (h[0] == 0xF1) pageTextAt_ = 0;
        if (h[0] == 0xF3 || h[0] == 0xF4 || h[0] == 0xF1) {
          Text(payload, length);
          if (texts_) texts_(recordContext_, h[0], data_ + payload, length);
        }
      }
      at = payload + length;
    }
    // A split record is reported ahead of an open page, because it is the more exact place of the
    // break.
    if (!pending_.empty()) Fail(size_, "file ends inside the record at byte " + std::to_string(FileOffset(0)));
    if (inPage_) Fail(size_, "file ends inside a page");
    if (pageTextAt_)
      Fail(size_, "file ends before the page-end text of the page at byte " + std::to_string(pageTextAt_ - 1));
    // Checked last, so a framing or page fault is reported in preference to this one. Reading byte
    // 0 is valid because an empty file failed at the top.
    if (data_[0] != 0xF3) Fail(0, "the job does not begin with its job-start text (0xF3)");
  }

  static std::string Hex(const char *what, unsigned v) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%s0x%02X", what, *what ? " " : "", v);
    return text;
  }

  // PJL text, control bytes shown as <1B>; a line feed ends a listing line.
  void Text(uint64_t from, uint64_t length) {
    std::string line = "  ";
    for (uint64_t i = 0; i < length; ++i) {
      const uint8_t c = data_[from + i];
      // A line feed is itself shown before it ends the line: "@PJL" with CR and LF lists as
      // "@PJL<0D><0A>".
      if (c < 0x20 || c >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", c);
        line += hex;
      } else {
        line += char(c);
      }
      if (c == '\n') Line(line), line = "  ";
    }
    // More than the two-space indent means there is text after the last line feed.
    if (line.size() > 2) Line(line);
  }

  // Maps an offset in the pending stream to the file.
  uint64_t FileOffset(uint64_t streamOffset) const {
    // Finds the last segment starting at or before the stream offset. With payloads of 10 bytes at
    // file offset 108 and more at 126, the segments start at stream 0 and 10, so stream offset 12
    // maps to 126 + 2 = 128. Needs at least one segment, which pending bytes guarantee.
    const uint64_t s = consumed_ + streamOffset;
    size_t i = segments_.size();
    while (i > 1 && segments_[i - 1].stream > s) --i;
    return segments_[i - 1].file + (s - segments_[i - 1].stream);
  }

  void Records(uint64_t from, uint64_t length) {
    if (length == 0) return;
    // Must come before the insert: the new segment starts where the pending bytes end so far.
    segments_.push_back({consumed_ + pending_.size(), from});
    pending_.insert(pending_.end(), data_ + from, data_ + from + length);
    const uint64_t fileLeft = size_ - from - length;  // bytes that could still continue a record
    size_t at = 0;
    while (at < pending_.size()) {
      const uint8_t *r = pending_.data() + at;
      const size_t have = pending_.size() - at;
      const RecordRule *rule = FindRecordRule(r[0]);
      if (rule == nullptr) Fail(FileOffset(at), Hex("unknown record type", r[0]));
      // The head itself may be split between payloads; its bytes stay pending until the next 0xF5
      // element brings the rest.
      if (have < rule->headBytes) break;
      uint32_t lengthAt = 0;
      const uint64_t recordLength = rule->length(r, &lengthAt);
      if (recordLength < rule->minimum || recordLength % 4)
        Fail(FileOffset(at + lengthAt), "record length " + std::to_string(recordLength) + " breaks the rule of " + rule->name);
      // Fails early instead of collecting bytes to the end of the file. With 40 bytes here and 100
      // left in the file, a length of 200 fails, while 120 waits for more. The bound also counts
      // later element headers, so the check at the end of Walk is still needed.
      if (recordLength > have + fileLeft) Fail(FileOffset(at + lengthAt), "record runs past the end of the file");
      if (recordLength > have) break;
      // The pointer leads into pending_, which is erased from below, so a record sink must copy
      // what it wants to keep.
      Record(*rule, r, recordLength, at);
      at += recordLength;
    }
    // Moved only after the loop, because FileOffset adds offsets within pending_ to the old value
    // while records are being handled.
    consumed_ += at;
    pending_.erase(pending_.begin(), pending_.begin() + at);
    // Segments wholly consumed are no longer needed.
    while (segments_.size() > 1 && segments_[1].stream <= consumed_) segments_.erase(segments_.begin());
  }

  // The rule's check comes first, then the page order, then the listing and the sink, so the sink
  // sees only records that passed both.
  void Record(const RecordRule &rule, const uint8_t *r, uint64_t length, size_t at) {
    std::string summary;
    RecordFault f = rule.check(r, length, summary);
    if (f.found) Fail(FileOffset(at + f.at), std::string(rule.name) + ": " + f.reason);
    if (r[0] == 0x60) {
      if (inPage_) Fail(FileOffset(at), "page start inside a page");
      inPage_ = true;
    } else if (!inPage_) {
      Fail(FileOffset(at), std::string(rule.name) + " record outside a page");
    }
    // The page closes only after the test above, so a page end without a page start fails as a
    // record outside a page.
    if (r[0] == 0x61) {
      inPage_ = false;
      ++result_.pages;
    }
    Line("  record at " + std::to_string(FileOffset(at)) + ": " + Hex("", r[0]) + " " + rule.name + ", length " +
         std::to_string(length) + (summary.empty() ? "" : ": " + summary));
    if (records_) records_(recordContext_, r, length);
  }

  // Notes where one non-empty 0xF5 payload begins, in the joined stream and in the file; segments_
  // holds them in rising order.
  struct Segment {
    uint64_t stream;  // stream offset of the segment's first byte
    uint64_t file;
  };

  const uint8_t *data_;
  size_t size_;
  JobListingSink sink_;
  void *context_;
  JobRecordSink records_;
  JobTextSink texts_;
  void *recordContext_;
  JobDecodeResult result_;
  // Stream bytes not yet decoded; between elements, at most one incomplete record.
  std::vector<uint8_t> pending_;
  std::vector<Segment> segments_;
  // Stream offset of the first byte in pending_.
  uint64_t consumed_ = 0;
  bool inPage_ = false;
  uint64_t pageTextAt_ = 0;  // 1 + offset of the open page's page-start text
};

}  // namespace

// Null data counts as an empty file whatever size says, and so gives the empty-file error.
JobDecodeResult JobDecode(const uint8_t *data, size_t size, JobListingSink sink, void *context) {
  if (data == nullptr) size = 0;
  return JobDecodeRecords(data, size, nullptr, nullptr, sink, context);
}

JobDecodeResult JobDecodeRecords(const uint8_t *data, size_t size, JobRecordSink records, void *recordContext,
                                 JobListingSink sink, void *context) {
  if (data == nullptr) size = 0;
  return Decoder(data, size, sink, context, records, nullptr, recordContext).Run();
}

// Records and texts share recordContext and arrive in file order, since a text cannot come while a
// record is incomplete; context goes to the listing sink alone.
JobDecodeResult JobDecodeRecordsAndTexts(const uint8_t *data, size_t size, JobRecordSink records, JobTextSink texts,
                                         void *recordContext, JobListingSink sink, void *context) {
  if (data == nullptr) size = 0;
  return Decoder(data, size, sink, context, records, texts, recordContext).Run();
}
