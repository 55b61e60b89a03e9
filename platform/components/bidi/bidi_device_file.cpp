/*
 * Turns the description text into a BidiDevice. BidiDeviceRead loads the whole file and passes it
 * to BidiDeviceParse, which hands each line to Line; that picks the field by the line's first
 * word. The first line that cannot be read ends the parse, and the device then keeps what earlier
 * lines set. Single values are replaced by a later statement, while trays and options add up.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bidi_device.h"
#include "bidi_device_internal.h"
#include "description_words.h"
#include "plat/files.h"

namespace {

using description::Hex;
using description::Number;
using description::Rest;

bool Line(const std::string &line, BidiDevice *device) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word[0] == '#') return true;
  uint32_t a = 0, b = 0, c = 0, d = 0;
  if (word == "model") {
    device->model = Rest(in);
  } else if (word == "supported") {
    if (!Number(in, &a)) return false;
    device->supported = a != 0;
  } else if (word == "tray") {
    // All four numbers are read before any is stored, so the four lists stay equally long and one
    // index means the same tray in each.
    if (!Number(in, &a) || !Number(in, &b) || !Number(in, &c) || !Number(in, &d)) return false;
    device->trays.push_back(a);
    device->paper.push_back(b);
    device->media.push_back(c);
    device->attributes.push_back(d);
  } else if (word == "option") {
    if (!Number(in, &a)) return false;
    device->options.push_back(a);
  } else if (word == "memory") {
    if (!Number(in, &device->memory)) return false;
    device->hasMemory = true;
  } else if (word == "memorytype") {
    if (!Number(in, &device->memoryType)) return false;
    device->hasMemoryType = true;
  } else if (word == "system") {
    device->system = Rest(in);
  } else if (word == "emulation") {
    device->emulation = Rest(in);
  } else if (word == "other") {
    device->other = Rest(in);
  } else if (word == "raw") {
    // Signed, unlike the other numbers, because -1 is a valid count.
    long long count = 0;
    std::string hex;
    if (!Number(in, &a) || !(in >> count)) return false;
    in >> hex;
    // The hex word may be absent: "raw 30 -1" stores kind 30 with no bytes.
    BidiRaw raw{int32_t(count), {}};
    if (!Hex(hex, &raw.bytes)) return false;
    device->raw[a] = raw;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool BidiDeviceParse(const std::string &text, BidiDevice *device, int *badLine) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (Line(line, device)) continue;
    if (badLine) *badLine = number;
    return false;
  }
  return true;
}

bool BidiDeviceRead(BidiDevice *device) {
  std::string host;
  if (!plat::ToHostPath(BIDI_DEVICE_FILE, host)) return false;
  // Binary mode leaves any carriage returns in; Rest trims them from texts, and number reading
  // skips them as white space.
  std::ifstream file(host, std::ios::binary);
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  return BidiDeviceParse(text.str(), device);
}
