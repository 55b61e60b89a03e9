// The device record the library answers from, read from the machine's
// description file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BidiRaw {
  int32_t count;
  std::vector<uint8_t> bytes;
};

struct BidiDevice {
  std::string model;
  bool supported = true;
  std::vector<uint32_t> trays, paper, media, attributes, options;
  bool hasMemory = false;
  uint32_t memory = 0;
  bool hasMemoryType = false;
  uint32_t memoryType = 0;
  std::string system, emulation, other;
  std::map<uint32_t, BidiRaw> raw;
};

// False when the file is missing or a line cannot be read.
bool BidiDeviceRead(BidiDevice *device);
// The same for the file's text; *badLine (when given) gets the 1-based
// line that cannot be read.
bool BidiDeviceParse(const std::string &text, BidiDevice *device, int *badLine = nullptr);
