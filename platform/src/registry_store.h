// The on-disk store of keys with typed values, shared by the registry hives
// and by the spooler (printers, drivers, printer data and jobs are kept the
// way the registry keeps its keys).
//
// A key is a Linux folder. Its name on disk is the key name folded to one
// case, in UTF-8, with '/', '\\', '%', '.' and control characters written as
// %XX, so that names compare case-insensitively, no name can be "." or ".."
// and no key folder can be taken for one of the files below. The folder
// holds:
//   key.dat  the key's own name (as given when it was created) and its
//            values, in this little-endian layout:
//              "VRK1"
//              u32 n, n UTF-16 units     key name
//              u32 count                 number of values
//              count times:
//                u32 n, n UTF-16 units   value name ("" = the default value)
//                u32 type                REG_SZ, REG_BINARY, REG_DWORD ...
//                u32 n, n bytes          data, exactly as stored
//   key.lck  the lock file that writers hold (flock) while they change
//            key.dat
//   one folder per subkey.
// A key exists when its key.dat exists. Every change is read-modify-write
// under the lock, written to a temporary file and renamed over key.dat, so a
// reader in any process sees either the old or the new key, and sees the new
// one as soon as the writing call has returned. A process keeps the keys it
// parsed, each with the stamp of its key.dat (file_stamp.h): one stat tells
// whether the kept key is still the one on disk. A change
// outlives the process that made it; it is not forced to the device (no
// fsync), since a crash of the host lies outside the simulated machine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/base.h"
#include "plat/security.h"
#include "plat/wstr.h"

namespace plat::regstore {

struct Value {
  WString name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct Key {
  WString name;
  std::vector<Value> values;
};

// The folder name of a key name; empty when the name cannot be a key name
// (empty, longer than 255 characters or 255 bytes on disk, or with a
// backslash unless allowBackslash: printer names such as "\\server\queue"
// are single names).
std::string EncodeName(WStringView name, bool allowBackslash = false);

// Splits "a\b\c" into its names. A trailing backslash is accepted; an empty
// name elsewhere (leading or doubled backslash) fails.
bool SplitPath(WStringView path, std::vector<WString> &names);

// Appends the folders of the names to dir; false when a name is invalid.
bool AppendPath(std::string &dir, const std::vector<WString> &names);

bool Exists(const std::string &dir);
// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (no such key) or ERROR_BADKEY.
DWORD Read(const std::string &dir, Key &key);
// The same without a copy: the key as parsed, shared with later readers
// while key.dat stays as it is; null with rc set on failure.
std::shared_ptr<const Key> ReadShared(const std::string &dir, DWORD &rc);
// Drops what this process keeps of the key (after it wrote key.dat).
void Forget(const std::string &dir);
// The bytes of key.dat as a key; false when they are not one.
bool ParseKey(const std::string &bytes, Key &key);
// Creates the key (and its folder) when it does not exist yet. created
// tells whether this call made it.
DWORD Ensure(const std::string &dir, WStringView name, bool *created);
// Reads the key under its lock, lets change alter it and writes it back
// when change returns ERROR_SUCCESS. ERROR_FILE_NOT_FOUND when the key
// does not exist.
DWORD Update(const std::string &dir, const std::function<DWORD(Key &)> &change);
// The names of the subkeys, ordered as Windows lists them (by name,
// ignoring case).
std::vector<WString> Subkeys(const std::string &dir);
// Removes a key that has no subkeys. ERROR_ACCESS_DENIED when it has.
DWORD Remove(const std::string &dir);
// Removes a key with everything below it.
void RemoveTree(const std::string &dir);
// The time key.dat was last written, as a FILETIME's 64-bit value.
uint64_t WriteTime(const std::string &dir);

// Value helpers: lookups ignore case.
Value *Find(Key &key, WStringView name);
const Value *Find(const Key &key, WStringView name);
void Put(Key &key, WStringView name, DWORD type, const void *data, size_t size);
bool Erase(Key &key, WStringView name);

// Stored bytes read as UTF-16 text (an odd last byte is dropped).
WString AsWide(const std::vector<uint8_t> &data);

// Whose rights the registry and the spooler check: the thread's
// impersonation token when it has one, else the process's (the machine
// profile's user). The last error is left as it was.
TokenIdentity CallerIdentity();

// Copies stored data into a caller buffer of `capacity` bytes: ERROR_SUCCESS,
// or ERROR_MORE_DATA (nothing written) when it does not fit.
DWORD CopyOut(const std::vector<uint8_t> &data, void *buffer, DWORD capacity);

}  // namespace plat::regstore
