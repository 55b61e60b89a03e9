// Hand-made condition cells for the evaluator's tests: a cell is a kind and
// a value, laid out as the compiled image keeps them (1 item, 2 constant,
// 3 operator; operator 10 ends the expression).
#pragma once

#include <cstdint>

namespace vorntest {

struct C {
  uint16_t kind, value;
};
constexpr C Item(uint16_t id) { return {1, id}; }
constexpr C K(uint16_t v) { return {2, v}; }
constexpr C Op(uint16_t v) { return {3, v}; }
constexpr C End() { return {3, 10}; }

}  // namespace vorntest
