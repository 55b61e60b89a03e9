// One step of an injected-failure count: `succeed` more requests work (-1:
// injection off), then `failures` fail (-1: all of them) and the injection
// ends. True when the request now asked for must fail.
#pragma once

namespace plat {

template <typename Count>
bool InjectedFailureStep(Count &succeed, Count &failures) {
  if (succeed < 0) return false;
  if (succeed > 0) {
    --succeed;
    return false;
  }
  if (failures == 0) {
    succeed = -1;
    return false;
  }
  if (failures > 0) --failures;
  return true;
}

}  // namespace plat
