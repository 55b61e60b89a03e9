/*
 * Keeps each registry key as a folder with a key.dat file in it, and its subkeys as folders inside
 * that one. SplitPath and AppendPath turn a registry path into a folder path, which the other
 * functions take. Reading goes through ReadShared, which keeps parsed keys; Ensure and Update
 * write through WriteKey, which replaces the whole file. Find, Put and Erase work on a Key in
 * memory only, so a change reaches the disk when it is made inside an Update callback.
 */
#include "registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plat/atomic_file.h"
#include "plat/handles.h"
#include "plat/local_writes.h"
#include "plat/machine.h"
#include "change_stamps_note.h"
#include "watched_stat.h"

namespace plat::regstore {
namespace {

constexpr char kMagic[4] = {'V', 'R', 'K', '1'};
// Counted in UTF-16 units before encoding; EncodeName limits the encoded bytes separately.
constexpr size_t kMaxKeyName = 255;

std::string DataPath(const std::string &dir) { return dir + "/key.dat"; }
std::string LockPath(const std::string &dir) { return dir + "/key.lck"; }

void PutU32(std::string &out, uint32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); }
// The length counts units, not bytes, and no terminator is written: "ab" takes 4 + 4 = 8 bytes.
void PutWide(std::string &out, const WString &s) {
  PutU32(out, uint32_t(s.size()));
  out.append(reinterpret_cast<const char *>(s.data()), s.size() * 2);
}

// Once ok is false it stays false, so callers may read several fields and check once. pos never
// passes the end of buf, which keeps the subtractions from wrapping. The buffer is only referred
// to and must outlive the reader.
struct Reader {
  const std::string &buf;
  size_t pos = 0;
  bool ok = true;
  uint32_t U32() {
    if (buf.size() - pos < 4) {
      ok = false;
      return 0;
    }
    uint32_t v;
    std::memcpy(&v, buf.data() + pos, 4);
    pos += 4;
    return v;
  }
  bool Bytes(void *dst, size_t n) {
    if (!ok || buf.size() - pos < n) return ok = false;
    if (n) std::memcpy(dst, buf.data() + pos, n);
    pos += n;
    return true;
  }
  WString Wide() {
    uint32_t n = U32();
    // The rest is halved instead of n doubled, as a 32-bit n of 0x80000000 would double to 0 and
    // pass. Checking first also keeps a damaged length from causing a huge allocation.
    if (!ok || n > (buf.size() - pos) / 2) {
      ok = false;
      return {};
    }
    WString s(n, u'\0');
    Bytes(s.data(), size_t(n) * 2);
    return s;
  }
};

// The order of fields must match ParseKey. A key with an empty name and no values takes 12 bytes:
// mark, name length and value count.
std::string Serialize(const Key &key) {
  std::string out(kMagic, 4);
  PutWide(out, key.name);
  PutU32(out, uint32_t(key.values.size()));
  for (const Value &v : key.values) {
    PutWide(out, v.name);
    PutU32(out, v.type);
    PutU32(out, uint32_t(v.data.size()));
    out.append(reinterpret_cast<const char *>(v.data.data()), v.data.size());
  }
  return out;
}

}  // namespace

// On false the key may be partly filled and must not be used. Bytes after the last value are
// ignored.
bool ParseKey(const std::string &buf, Key &key) {
  if (buf.size() < 4 || std::memcmp(buf.data(), kMagic, 4) != 0) return false;
  Reader r{buf, 4};
  key.name = r.Wide();
  uint32_t count = r.U32();
  key.values.clear();
  // The count is not trusted for a reservation; a damaged one ends the loop when the data runs
  // out.
  for (uint32_t i = 0; r.ok && i < count; ++i) {
    Value v;
    v.name = r.Wide();
    v.type = r.U32();
    uint32_t n = r.U32();
    if (!r.ok || n > buf.size() - r.pos) return false;
    v.data.resize(n);
    r.Bytes(v.data.data(), n);
    key.values.push_back(std::move(v));
  }
  return r.ok;
}

namespace {

// The key's file is rewritten whole under its folder's lock: readers never
// see a half written key and two writers never lose each other's change.
DWORD WriteKey(const std::string &dir, const FileChange &change) {
  // Keeps the callback's own answer, to tell its refusal from a failure of the rewrite. A
  // callback's ERROR_BADKEY comes back as it is, while an error met in writing after it succeeded
  // becomes ERROR_CANTWRITE.
  DWORD own = ERROR_SUCCESS;
  DWORD rc = RewriteHostFile(DataPath(dir), [&](const std::string *current, std::string &replacement) {
    return own = change(current, replacement);
  });
  return rc == ERROR_SUCCESS || rc == own ? rc : ERROR_CANTWRITE;  // the change's own refusal, or a failed write
}

}  // namespace

// An empty result means the name is refused. Folding lets names that differ only in case share a
// folder; the key's own spelling is kept in key.dat. "1.0" becomes "1%2E0": with dots escaped, no
// key can be called ".." and Subkeys can tell keys from files.
std::string EncodeName(WStringView name, bool allowBackslash) {
  if (name.empty() || name.size() > kMaxKeyName) return {};
  if (!allowBackslash && name.find(u'\\') != WStringView::npos) return {};
  WString folded(name);
  for (char16_t &c : folded) c = FoldCase(c);
  std::string utf8 = WideToUtf8(folded), out;
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (c < 0x20 || c == '/' || c == '\\' || c == '%' || c == '.' || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);  // non-ASCII stays raw UTF-8 so that long local names fit
    }
  }
  // Escapes and UTF-8 lengthen a name: 200 dots pass the first test but encode to 600 bytes.
  if (out.size() > 255) return {};
  return out;
}

bool SplitPath(WStringView path, std::vector<WString> &names) {
  names.clear();
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == WStringView::npos) end = path.size();
    // An empty part is refused, so a leading or doubled backslash fails. One trailing backslash
    // passes, because the loop ends right after it, and an empty path gives no names.
    if (end == start) return false;
    names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// On failure dir may already hold some of the names, so pass a copy if the old path is still
// needed.
bool AppendPath(std::string &dir, const std::vector<WString> &names) {
  for (const WString &n : names) {
    std::string enc = EncodeName(n);
    if (enc.empty()) return false;
    dir += '/';
    dir += enc;
  }
  return true;
}

// The file makes the key: a folder without key.dat does not count as one.
bool Exists(const std::string &dir) {
  struct stat st;
  return WatchedStat(DataPath(dir), st) == 0;
}

DWORD Read(const std::string &dir, Key &key) {
  DWORD rc;
  std::shared_ptr<const Key> read = ReadShared(dir, rc);
  // Copied, as the shared key is const and may be in use elsewhere. On failure the caller's key is
  // untouched.
  if (read) key = *read;
  return rc;
}

DWORD Ensure(const std::string &dir, WStringView name, bool *created) {
  if (created) *created = false;
  if (Exists(dir)) return ERROR_SUCCESS;
  std::error_code ec;
  // The error is not looked at, since without the folder the write below fails too.
  std::filesystem::create_directories(dir, ec);
  bool made = false;
  DWORD rc = WriteKey(dir, [&](const std::string *current, std::string &replacement) -> DWORD {
    if (current) return kRewriteUnchanged;  // another process was quicker
    Key key;
    key.name = WString(name);
    replacement = Serialize(key);
    made = true;
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_SUCCESS && created) *created = made;
  return rc;
}

// The callback gets a key parsed from the file's current bytes, not the kept copy, so it builds on
// the latest write. If it returns an error, nothing is serialized and that error is the result.
DWORD Update(const std::string &dir, const std::function<DWORD(Key &)> &change) {
  if (!Exists(dir)) return ERROR_FILE_NOT_FOUND;
  return WriteKey(dir, [&](const std::string *current, std::string &replacement) -> DWORD {
    if (!current) return ERROR_FILE_NOT_FOUND;  // removed meanwhile
    Key key;
    if (!ParseKey(*current, key)) return ERROR_BADKEY;
    DWORD rc = change(key);
    if (rc != ERROR_SUCCESS) return rc;
    replacement = Serialize(key);
    return ERROR_SUCCESS;
  });
}

std::vector<WString> Subkeys(const std::string &dir) {
  std::vector<WString> names;
  DIR *d = ::opendir(dir.c_str());
  if (!d) {
    NoteStat(dir, -1, nullptr);
    return names;
  }
  NoteFd(dir, ::dirfd(d));
  while (dirent *e = ::readdir(d)) {
    if (e->d_name[0] == '.' || std::strchr(e->d_name, '.')) continue;  // key.dat, key.lck, temporaries
    Key key;
    // The name comes from the file, as the folder's name is folded and escaped. Folders without a
    // readable key are left out.
    if (Read(dir + "/" + e->d_name, key) == ERROR_SUCCESS) names.push_back(std::move(key.name));
  }
  ::closedir(d);
  // readdir gives no fixed order, and enumeration by index needs one.
  std::sort(names.begin(), names.end(), [](const WString &a, const WString &b) { return CompareNoCase(a, b) < 0; });
  return names;
}

DWORD Remove(const std::string &dir) {
  LocalWriteNote note;
  if (!Exists(dir)) return ERROR_FILE_NOT_FOUND;
  if (!Subkeys(dir).empty()) return ERROR_ACCESS_DENIED;
  {
    FolderLock lock(dir);
    // ENOENT here means that another caller removed the key after the check above.
    if (::unlink(DataPath(dir).c_str()) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  }
  ::unlink(LockPath(dir).c_str());  // left by earlier versions, which locked a file
  ::rmdir(dir.c_str());  // may stay when a writer still holds it; harmless
  return ERROR_SUCCESS;
}

void RemoveTree(const std::string &dir) {
  LocalWriteNote note;
  ::unlink(DataPath(dir).c_str());  // the key is gone for readers at once
  Forget(dir);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

uint64_t WriteTime(const std::string &dir) {
  struct stat st;
  if (StatNoted(DataPath(dir), &st) != 0) return 0;
  // FILETIME counts 100 ns from 1601; Unix time from 1970.
  constexpr uint64_t kEpochDelta = 116444736000000000ull;
  // For example, 1 s and 500 ns after the Unix epoch adds 10000000 + 5 to the delta.
  return kEpochDelta + uint64_t(st.st_mtim.tv_sec) * 10000000ull + uint64_t(st.st_mtim.tv_nsec) / 100u;
}

// The pointer goes into key.values and is no longer good once a value is added or erased.
Value *Find(Key &key, WStringView name) {
  for (Value &v : key.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

const Value *Find(const Key &key, WStringView name) { return Find(const_cast<Key &>(key), name); }

// An existing value keeps its place and the spelling of its name. data must not point into this
// key's own values, which are overwritten or moved here.
void Put(Key &key, WStringView name, DWORD type, const void *data, size_t size) {
  Value *v = Find(key, name);
  if (!v) {
    key.values.push_back(Value{WString(name), 0, {}});
    v = &key.values.back();
  }
  v->type = type;
  const auto *p = static_cast<const uint8_t *>(data);
  v->data.assign(p, p + size);
}

bool Erase(Key &key, WStringView name) {
  auto it =
      std::find_if(key.values.begin(), key.values.end(), [&](const Value &v) { return EqualNoCase(v.name, name); });
  if (it == key.values.end()) return false;
  key.values.erase(it);
  return true;
}

WString AsWide(const std::vector<uint8_t> &data) {
  // An odd last byte is dropped: 5 bytes give 2 units. Stored terminators stay in the string.
  WString s(data.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * 2);
  return s;
}

TokenIdentity CallerIdentity() {
  // Opening the thread token fails on a thread without one, which is usual, so the caller's last
  // error is put back at the end.
  DWORD saved = GetLastError();
  TokenIdentity identity{MachineGet().userName, MachineGet().administrator};
  HANDLE token = nullptr;
  // The thread's token comes first, so impersonation counts; the machine's own user stands when
  // neither token opens.
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) ||
      OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    TokenGetIdentity(token, identity);
    CloseHandle(token);
  }
  SetLastError(saved);
  return identity;
}

DWORD CopyOut(const std::vector<uint8_t> &data, void *buffer, DWORD capacity) {
  if (data.size() > capacity) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

}  // namespace plat::regstore
