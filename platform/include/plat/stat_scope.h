// One piece of work (the creation of a driver context, an application's
// enable) that looks at the same files many times over: while a scope is
// open on a thread, the first stat of a watched file (a printer's record, a
// registry key, a folder on a resolved path) answers every later look at it
// on that thread, and the first reading of the watch list every later one.
// The work then sees the machine as it was when it first looked, as if it
// had run at once; nothing it reads is older than the scope. A change this
// process makes through the platform, or a reload of the machine, drops what
// the scope holds, so the work always sees its own writes. Scopes nest: an
// inner one shares the outer one's stats.
#pragma once

namespace plat {

class StatScope {
 public:
  StatScope();
  ~StatScope();
  StatScope(const StatScope &) = delete;
  StatScope &operator=(const StatScope &) = delete;

 private:
  bool outermost_;
};

// How many stats open scopes answered (for tests and benchmarks).
unsigned long StatScopeHits();

}  // namespace plat
