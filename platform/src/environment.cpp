// The process-local environment block behind Get/SetEnvironmentVariableW.
#include "plat/environment.h"

#include <mutex>
#include <vector>

#include "plat/wstr.h"
#include "change_stamps_note.h"

namespace {

struct Variable {
  WString name;
  WString value;
};

std::mutex g_lock;

// Built on first use with an empty PATH, so that name is found from the start. Callers hold g_lock
// for as long as they use the reference.
std::vector<Variable> &Block() {
  static std::vector<Variable> block{{u"PATH", u""}};
  return block;
}

// The pointer goes stale once an entry is added or erased, so it must not be kept past the lock.
Variable *Find(std::vector<Variable> &block, WStringView name) {
  for (Variable &v : block)
    if (plat::EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

bool ValidName(LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return false;
  for (LPCWSTR p = name; *p; ++p)
    if (*p == u'=') return false;
  return true;
}

}  // namespace

extern "C" DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!ValidName(name)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::lock_guard<std::mutex> hold(g_lock);
  const Variable *v = Find(Block(), name);
  if (v == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const DWORD length = DWORD(v->value.size());
  // The terminator needs room too: a value of 3 characters needs a size of 4, and 4 is what a
  // smaller buffer is told.
  if (buffer == nullptr || size <= length) return length + 1;
  v->value.copy(buffer, length);
  buffer[length] = 0;
  // An empty value also returns 0; the cleared error is what tells it from a missing variable.
  SetLastError(ERROR_SUCCESS);
  return length;
}

extern "C" BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!ValidName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(g_lock);
  plat::NoteMachineChange();
  std::vector<Variable> &block = Block();
  Variable *v = Find(block, name);
  if (value == nullptr) {
    // Removing a variable that does not exist still succeeds.
    if (v) block.erase(block.begin() + (v - block.data()));
    return TRUE;
  }
  if (v)
    v->value = value;
  else
    block.push_back({name, value});
  return TRUE;
}
