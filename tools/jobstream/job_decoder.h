// The job-stream decoder: reads a job file as the printer would and checks
// its framing and every record against the layouts of the page
// description. It is written from those layouts alone and shares no code
// with the encoders, so that it can judge them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct JobDecodeResult {
  bool valid = false;
  uint64_t errorOffset = 0;  // file offset of the fault
  std::string reason;
  int pages = 0;
  int elements = 0;
};

// Receives each line of the listing (without its newline).
using JobListingSink = void (*)(void *context, const std::string &line);

// Receives each drawing record that passed its checks, whole, after its
// listing line; its type is the first byte.
using JobRecordSink = void (*)(void *context, const uint8_t *record, uint64_t length);

// Receives the payload of each text element (0xF3 job start, 0xF4 page
// start, 0xF1 page end) after its listing lines; its type first.
using JobTextSink = void (*)(void *context, uint8_t type, const uint8_t *text, uint64_t length);

// Decodes the whole file; the listing goes to `sink` when one is given.
JobDecodeResult JobDecode(const uint8_t *data, size_t size, JobListingSink sink = nullptr, void *context = nullptr);
// The same, handing every checked record to `records` as well.
JobDecodeResult JobDecodeRecords(const uint8_t *data, size_t size, JobRecordSink records, void *recordContext,
                                 JobListingSink sink = nullptr, void *context = nullptr);
// The same, handing every text element to `texts` as well (with the
// record context).
JobDecodeResult JobDecodeRecordsAndTexts(const uint8_t *data, size_t size, JobRecordSink records, JobTextSink texts,
                                         void *recordContext, JobListingSink sink = nullptr, void *context = nullptr);
