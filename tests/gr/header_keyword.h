// Keyword records of a test's own, in the model image's relocated form, for
// the job header's formatters and generated values.
#pragma once

#include <cstring>
#include <deque>

#include "model/model_image.h"

namespace grtest {

struct HeaderKeyword {
  MdImKeyword k{};
  MdImPair pair{};
  MdImBoolean boolean{};
  MdImNumeric numeric{};
  std::deque<MdImFontOption> options;

  explicit HeaderKeyword(WORD type = 0, const char *prefix = "<", const char *suffix = ">") {
    k.type = type;
    pair.first = reinterpret_cast<uintptr_t>(prefix);
    pair.second = reinterpret_cast<uintptr_t>(suffix);
    if (prefix || suffix) k.pair = reinterpret_cast<uintptr_t>(&pair);
  }
  HeaderKeyword(const HeaderKeyword &) = delete;
  HeaderKeyword &operator=(const HeaderKeyword &) = delete;

  // An option with its command and TrueType substitution pair count.
  HeaderKeyword &Option(WORD id, const char *command, int32_t ttfs = 0) {
    MdImFontOption &o = options.emplace_back();
    std::memset(&o, 0, sizeof o);
    o.base.id = id;
    o.base.command = reinterpret_cast<uintptr_t>(command);
    o.count = ttfs;
    if (options.size() > 1) options[options.size() - 2].base.next = reinterpret_cast<uintptr_t>(&o);
    k.options = reinterpret_cast<uintptr_t>(&options.front());
    return *this;
  }
  HeaderKeyword &OnOff(const char *on, const char *off) {
    boolean.trueCommand = reinterpret_cast<uintptr_t>(on);
    boolean.falseCommand = reinterpret_cast<uintptr_t>(off);
    k.options = reinterpret_cast<uintptr_t>(&boolean);
    return *this;
  }
  HeaderKeyword &Scale(int multiplier, int divisor) {
    numeric.n7 = int16_t(multiplier);
    numeric.n8 = int16_t(divisor);
    k.options = reinterpret_cast<uintptr_t>(&numeric);
    return *this;
  }
};

}  // namespace grtest
