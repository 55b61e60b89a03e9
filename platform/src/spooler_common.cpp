/*
 * Turns printer, driver and job names into places in the spooler's store, reads and writes typed
 * values there, and lays out the answers of the information calls. A call first takes its handle
 * through FromHandle, which also makes sure the printer still exists, and then reads values from
 * the record with Text and Number. An answer grows in an InfoBlock: the fixed structure first,
 * then the data its pointer fields refer to, noted as offsets. Deliver turns those offsets into
 * addresses once the block lies in the caller's buffer.
 */
#include <cstdio>
#include <cstring>

#include "plat/change_stamps.h"
#include "plat/handles.h"
#include "spooler_internal.h"

namespace plat::spool {

std::string Root() { return MachineRoot() + "/spooler"; }

// A name that cannot be encoded gives an empty string, which callers must test before using it as
// a folder.
std::string PrinterDir(WStringView name) {
  std::string enc = regstore::EncodeName(name, true);
  return enc.empty() ? enc : Root() + "/printers/" + enc;
}

std::string DriverDir(WStringView name) {
  std::string enc = regstore::EncodeName(name, true);
  return enc.empty() ? enc : Root() + "/drivers/" + enc;
}

std::string JobKeyName(DWORD jobId) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%010u", jobId);  // ten digits: name order is id order
  return buf;
}

// A missing value and an empty one look the same to the caller. Trailing terminators, such as the
// one PutText stores, are removed.
WString Text(const regstore::Key &key, WStringView name) {
  const regstore::Value *v = regstore::Find(key, name);
  if (!v) return {};
  WString s = regstore::AsWide(v->data);
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

// The fallback also covers a value that is not exactly four bytes long; its type is not checked.
DWORD Number(const regstore::Key &key, WStringView name, DWORD fallback) {
  const regstore::Value *v = regstore::Find(key, name);
  if (!v || v->data.size() != 4) return fallback;
  DWORD n;
  std::memcpy(&n, v->data.data(), 4);
  return n;
}

void PutText(regstore::Key &key, WStringView name, WStringView text) {
  // Copied because a view need not end in a terminator, and the terminator is stored too: "ab"
  // takes 6 bytes.
  WString s(text);
  regstore::Put(key, name, REG_SZ, s.c_str(), (s.size() + 1) * 2);
}

void PutNumber(regstore::Key &key, WStringView name, DWORD value) { regstore::Put(key, name, REG_DWORD, &value, 4); }

WString UserDevmodeName() { return WString(kUserDevmodePrefix) + Utf8ToWide(regstore::CallerIdentity().userName); }

bool DevmodeBytes(const DEVMODEW *devmode, std::vector<uint8_t> &out) {
  // dmSize must reach at least to dmFields, so that it covers itself and dmDriverExtra, both read
  // below. The driver's private bytes follow the public part directly.
  if (!devmode || devmode->dmSize < offsetof(DEVMODEW, dmFields)) return false;
  const auto *p = reinterpret_cast<const uint8_t *>(devmode);
  out.assign(p, p + devmode->dmSize + devmode->dmDriverExtra);
  return true;
}

PrinterHandle *FromHandle(HANDLE printer, Record *record) {
  auto *h = static_cast<PrinterHandle *>(HandleObject(printer, kHandlePrinter));
  if (!h) return nullptr;
  DWORD rc = ERROR_SUCCESS;
  // Existence alone is one stat; the record comes from the process's kept keys.
  bool there = record ? (*record = regstore::ReadShared(h->dir, rc)) != nullptr : regstore::Exists(h->dir);
  if (!there) {
    SetLastError(ERROR_INVALID_HANDLE);  // the printer was removed meanwhile
    return nullptr;
  }
  return h;
}

InfoBlock::InfoBlock(const void *fixed, size_t size)
    : bytes_(static_cast<const uint8_t *>(fixed), static_cast<const uint8_t *>(fixed) + size) {}

// Takes the offset of a pointer field in the fixed structure. The data's place is noted as an
// offset, since growing the vector may move its bytes.
void InfoBlock::Append(size_t field, const void *data, size_t size) {
  // Pads to the next multiple of 8: a block of 20 bytes grows to 24, one of 24 stays.
  bytes_.resize((bytes_.size() + 7) & ~size_t(7), 0);
  pointers_.emplace_back(field, bytes_.size());
  const auto *p = static_cast<const uint8_t *>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

// Even an empty text gets a terminator and a pointer; StringOrNull leaves the field as the fixed
// structure had it.
void InfoBlock::String(size_t field, WStringView text) { Append(field, WString(text).c_str(), (text.size() + 1) * 2); }

void InfoBlock::StringOrNull(size_t field, WStringView text) {
  if (!text.empty()) String(field, text);
}

void InfoBlock::Bytes(size_t field, const void *data, size_t size) {
  if (size) Append(field, data, size);
}

// Each string keeps its terminator and one more ends the list: "a" and "b" take 5 characters, 10
// bytes.
void InfoBlock::MultiString(size_t field, const std::vector<WString> &list) {
  if (list.empty()) return;
  WString all;
  for (const WString &s : list) {
    all += s;
    all += u'\0';
  }
  all += u'\0';
  Append(field, all.data(), all.size() * 2);
}

// The needed size is set even when the buffer is missing or too small, so a caller can ask first
// and call again. The block itself is unchanged and can be delivered repeatedly.
BOOL InfoBlock::Deliver(LPBYTE buffer, DWORD size, LPDWORD needed) const {
  if (!needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *needed = DWORD(bytes_.size());
  if (!buffer || size < bytes_.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, bytes_.data(), bytes_.size());
  for (const auto &[field, offset] : pointers_) {
    void *p = buffer + offset;
    std::memcpy(buffer + field, &p, sizeof p);
  }
  return TRUE;
}

const std::vector<uint8_t> &PrinterSecurityDescriptor() {
  static const std::vector<uint8_t> sd = [] {
    const uint8_t admins[16] = {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 2, 0, 0};  // S-1-5-32-544
    const uint8_t everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};                  // S-1-1-0
    std::vector<uint8_t> b;
    auto u16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    auto ace = [&](uint32_t mask, const uint8_t *sid, uint16_t sidSize) {
      b.insert(b.end(), {0, 0});  // access allowed, no inheritance
      // An entry is 4 bytes of header, 4 of mask and the SID: 24 bytes for administrators, 20 for
      // everyone.
      u16(uint16_t(8 + sidSize));
      u32(mask);
      b.insert(b.end(), sid, sid + sidSize);
    };
    // Header: revision 1, self-relative with a DACL; owner, group, no SACL, DACL.
    b.insert(b.end(), {1, 0});
    u16(0x8004);
    // Offsets from the start: the header takes 20 bytes, owner and group 16 each, so the list
    // begins at 52.
    u32(20), u32(36), u32(0), u32(52);
    b.insert(b.end(), admins, admins + 16);
    b.insert(b.end(), admins, admins + 16);
    b.insert(b.end(), {2, 0});  // ACL revision 2
    u16(8 + 24 + 20);
    u16(2), u16(0);
    ace(PRINTER_ALL_ACCESS, admins, 16);
    ace(PRINTER_READ, everyone, 12);
    return b;
  }();
  return sd;
}

}  // namespace plat::spool

namespace plat {

// The access is part of the key, so two handles to one printer opened with different rights do not
// share a key. A handle that is no printer's gives an empty key.
std::string PrinterHandleKey(HANDLE printer) {
  auto *h = static_cast<spool::PrinterHandle *>(HandleObject(printer, kHandlePrinter));
  if (!h) return {};
  return h->dir + '\n' + std::to_string(h->access);
}

}  // namespace plat
