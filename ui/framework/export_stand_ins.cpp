// Stand-ins for the services of export_services.h.
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_work_area.h"
#include "ui/framework/ui_context.h"

namespace {

// Keeps a process-wide log of named calls and a table of preset answers by name. Recording appends
// a line of text; a lookup returns the preset answer or else the caller's fallback. One mutex
// guards both containers, and resetting clears them together.
struct Recorder {
  std::mutex lock;
  std::vector<std::string> calls;
  std::map<std::string, int, std::less<>> answers;
  // Most runs set no answer: the hot paths then skip the lock and the map.
  std::atomic<bool> anyAnswer{false};
};

Recorder &Rec() {
  static Recorder recorder;
  return recorder;
}

// Record("F", {1, 2}) stores "F(1,2)". The text is built before the lock is taken, so the lock
// covers only the append.
void Record(const char *name, std::initializer_list<long long> args = {}) {
  std::string call = name;
  call += '(';
  bool first = true;
  for (long long a : args) {
    if (!first) call += ',';
    call += std::to_string(a);
    first = false;
  }
  call += ')';
  std::lock_guard<std::mutex> hold(Rec().lock);
  Rec().calls.push_back(call);
}

int Answer(const char *name, int fallback) {
  // The acquire load pairs with the release store in ExportStandInAnswer; a lookup that sees the
  // flag set then reads the table under the lock.
  if (!Rec().anyAnswer.load(std::memory_order_acquire)) return fallback;
  std::lock_guard<std::mutex> hold(Rec().lock);
  auto it = Rec().answers.find(std::string_view(name));
  return it == Rec().answers.end() ? fallback : it->second;
}

}  // namespace

std::vector<std::string> ExportStandInLog() {
  std::lock_guard<std::mutex> hold(Rec().lock);
  // Returns a copy made under the lock, so later calls do not change it.
  return Rec().calls;
}

void ExportStandInReset() {
  std::lock_guard<std::mutex> hold(Rec().lock);
  Rec().calls.clear();
  Rec().answers.clear();
  Rec().anyAnswer.store(false, std::memory_order_release);
}

void ExportStandInAnswer(const char *name, int answer) {
  std::lock_guard<std::mutex> hold(Rec().lock);
  Rec().answers[name] = answer;
  Rec().anyAnswer.store(true, std::memory_order_release);
}

void ExportStandInRecord(const char *name, std::initializer_list<long long> args) { Record(name, args); }
int ExportStandInAnswerOf(const char *name, int fallback) { return Answer(name, fallback); }

