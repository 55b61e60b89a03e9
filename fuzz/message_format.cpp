// The message formatter over any template and values: it reads only the
// template, the one string and the numbers it was given (each in a block of
// exactly its size), and writes only inside the buffer it was handed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/framework/message_format.h"

namespace {

constexpr char16_t kGuard = 0xFDFD;

// Cuts the next piece of `count` UTF-16 units off the input.
std::vector<char16_t> Take(const uint8_t *&data, size_t &size, size_t count) {
  std::vector<char16_t> out;
  while (count-- && size >= 2) {
    out.push_back(char16_t(data[0] | data[1] << 8));
    data += 2;
    size -= 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  const size_t capacity = 1 + (data[0] | (data[1] & 7) << 8);  // 1 .. 2048
  const UINT numberCount = data[2] % 12;                      // beyond 8 as well
  const size_t stringLength = data[3] % 64;
  data += 4;
  size -= 4;
  std::vector<LONG> numbers;
  for (UINT i = 0; i < numberCount && size >= 4; ++i, data += 4, size -= 4)
    numbers.push_back(LONG(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24));
  std::vector<char16_t> text = Take(data, size, stringLength);
  std::vector<char16_t> tmpl = Take(data, size, size / 2);
  // Exact blocks: a read past any of them is caught.
  auto own = [](const std::vector<char16_t> &v) {
    auto block = std::make_unique<char16_t[]>(v.size() + 1);
    if (!v.empty()) std::memcpy(block.get(), v.data(), v.size() * sizeof(char16_t));
    block[v.size()] = 0;
    return block;
  };
  auto tmplBlock = own(tmpl);
  auto textBlock = own(text);
  auto numberBlock = std::make_unique<LONG[]>(numbers.size() ? numbers.size() : 1);
  std::copy(numbers.begin(), numbers.end(), numberBlock.get());

  UiFormatArgs args;
  args.text = (stringLength & 1) ? textBlock.get() : nullptr;
  args.numbers = numbers.empty() ? nullptr : numberBlock.get();
  args.numberCount = UINT(numbers.size());
  std::vector<char16_t> out(capacity + 8, kGuard);
  const size_t length = UiFormatText(tmplBlock.get(), args, out.data(), capacity);
  if (length >= capacity || out[length] != 0) std::abort();
  for (size_t i = capacity; i < out.size(); ++i)
    if (out[i] != kGuard) std::abort();
  return 0;
}
