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

// Decodes the whole file; the listing goes to `sink` when one is given.
JobDecodeResult JobDecode(const uint8_t *data, size_t size, JobListingSink sink = nullptr, void *context = nullptr);
// The same, handing every checked record to `records` as well.
JobDecodeResult JobDecodeRecords(const uint8_t *data, size_t size, JobRecordSink records, void *recordContext,
                                 JobListingSink sink = nullptr, void *context = nullptr);
