// Our call timed beside its reference in the same run: one of each per
// iteration, alternately, so that both see the same machine. Sets the
// counters <ours> and <reference> (microseconds per call) and <ratio>
// (ours ÷ reference), the figures bench/goals.tsv reads.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

struct BesideNames {
  const char *ours;
  const char *reference;
  const char *ratio;
};

// `between` runs after each pair, outside both timings.
template <class Ours, class Reference, class Between>
void TimeBeside(benchmark::State &state, const BesideNames &names, Ours &&ours, Reference &&reference,
                Between &&between) {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTotal{}, referenceTotal{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    reference();
    const auto t2 = Clock::now();
    oursTotal += t1 - t0;
    referenceTotal += t2 - t1;
    between();
  }
  const double n = double(state.iterations());
  state.counters[names.ours] = std::chrono::duration<double, std::micro>(oursTotal).count() / n;
  state.counters[names.reference] = std::chrono::duration<double, std::micro>(referenceTotal).count() / n;
  state.counters[names.ratio] = double(oursTotal.count()) / double(referenceTotal.count());
}

template <class Ours, class Reference>
void TimeBeside(benchmark::State &state, const BesideNames &names, Ours &&ours, Reference &&reference) {
  TimeBeside(state, names, ours, reference, [] {});
}

}  // namespace bench
