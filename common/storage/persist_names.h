// Names of a load pass's copy (storage/persist_snapshot.h): the data key's
// value names and an INI section's keys, found as the spooler and the
// profile calls find them (case folded, the first of a name winning), and
// the answers a kept copy's last pass was given, in the order it asked.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plat/wstr.h"

namespace persist_names {

// plat::FoldCase of a plain-ASCII character: nearly every name is ASCII,
// and the platform's is a call per character.
constexpr char16_t AsciiFold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
inline char16_t Folded(char16_t c) { return c < 0x80 ? AsciiFold(c) : plat::FoldCase(c); }

// Hashes four characters at a time. Bit 0x20 set in every character stands
// for the case fold of a plain-ASCII letter (it also joins a few characters
// that do not fold alike, which the comparison tells apart); a folded
// character takes the same bit, so names equal under the fold hash alike.
inline size_t FoldedHash(WStringView s) {
  constexpr uint64_t kPrime = 1099511628211ull, kCaseBits = 0x0020002000200020ull;
  constexpr uint64_t kWide = 0xFF80FF80FF80FF80ull;
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 4 <= s.size(); i += 4) {
    uint64_t chunk;
    std::memcpy(&chunk, s.data() + i, sizeof chunk);
    if (chunk & kWide) {
      chunk = 0;
      for (size_t k = 0; k < 4; ++k) chunk |= uint64_t(Folded(s[i + k])) << (16 * k);
    }
    h = (h ^ (chunk | kCaseBits)) * kPrime;
  }
  for (; i < s.size(); ++i) h = (h ^ (Folded(s[i]) | 0x20u)) * kPrime;
  return size_t(h ^ (h >> 29));
}

// plat::EqualNoCase with the plain-ASCII case done here; a name is nearly
// always asked for as it was stored.
inline bool FoldedEqual(WStringView a, WStringView b) {
  if (a.size() != b.size()) return false;
  if (std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i], y = b[i];
    if (x == y) continue;
    if (x < 0x80 && y < 0x80) {
      if (AsciiFold(x) != AsciiFold(y)) return false;
    } else if (plat::FoldCase(x) != plat::FoldCase(y)) {
      return false;
    }
  }
  return true;
}

inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

inline WStringView Trimmed(WStringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Whether a terminated text equals a kept one, in one walk that stops at
// the first difference.
inline bool SameText(WStringView kept, const char16_t *asked) {
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i] != asked[i]) return false;
  return asked[kept.size()] == 0;
}
inline bool SameText(const char16_t *kept, const char16_t *asked) {
  size_t i = 0;
  for (; kept[i]; ++i)
    if (kept[i] != asked[i]) return false;
  return asked[i] == 0;
}

// Stored names in one table rather than a node per name: open addressing
// over a power-of-two table whose slots keep each name's hash, so that a
// name not stored (most that a pass asks for) is nearly never compared.
// The first of a name wins. A pass asks for names in the order they were
// stored: the name after the last one found is tried first, as it stands.
class NameIndex {
 public:
  static constexpr size_t kNone = size_t(-1);

  void Clear() {
    slots_.clear();
    names_.clear();
    plain_.clear();
    next_ = 0;
  }
  // The names in stored order (an empty view: none there); the texts they
  // view must outlive the index.
  void Build(std::vector<WStringView> names) {
    Clear();
    names_ = std::move(names);
    plain_.assign(names_.size(), 0);
    size_t size = 8;
    while (size < 2 * names_.size()) size *= 2;
    slots_.assign(size, Slot{});
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i].empty()) continue;
      const uint32_t hash = uint32_t(FoldedHash(names_[i]));
      Slot &slot = slots_[Probe(names_[i], hash)];
      if (slot.entry != 0) continue;
      slot = Slot{hash, uint32_t(i + 1)};
      // The name as it stands answers itself only where it is the first of
      // its name and has no blank at either end (a trimmed look-up would
      // not find it).
      plain_[i] = !IsBlank(names_[i].front()) && !IsBlank(names_[i].back());
    }
  }
  size_t Find(WStringView name) const {
    if (slots_.empty()) return kNone;
    const Slot &slot = slots_[Probe(name, uint32_t(FoldedHash(name)))];
    return slot.entry ? slot.entry - 1 : kNone;
  }
  // Find of `name`, trimmed of blanks first with `trim`.
  WStringView Name(size_t i) const { return names_[i]; }
  size_t FindNext(const char16_t *name, bool trim) {
    if (next_ < names_.size() && plain_[next_] && SameText(names_[next_], name)) return next_++;
    const WStringView asked(name);
    const size_t found = Find(trim ? Trimmed(asked) : asked);
    if (found != kNone) next_ = found + 1;
    return found;
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t entry = 0;  // index + 1; 0: empty
  };
  // The slot holding the name, or the empty slot where it would go.
  size_t Probe(WStringView name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].entry != 0 && !(slots_[at].hash == hash && FoldedEqual(names_[slots_[at].entry - 1], name))) {
      at = (at + 1) & mask;
    }
    return at;
  }
  std::vector<Slot> slots_;
  std::vector<WStringView> names_;
  std::vector<uint8_t> plain_;  // answers itself as it stands
  size_t next_ = 0;
};

// A pass asks for the same names in the same order as the pass before it.
// The answers of a kept copy's last pass, with the names asked, are kept in
// that order; an answer is given again where the very name is asked at the
// same point (it is then what a look-up would find, found or not), else the
// name is looked up.
template <typename T>
class AnswerOrder {
 public:
  // The former pass's answer at this point of the pass if it was asked for
  // `name`; else null, and the look-up's answer goes to Note.
  const T *Next(const char16_t *name) {
    const size_t i = at_++;
    return i < answers_.size() && SameText(names_.data() + answers_[i].name, name) ? &answers_[i].value : nullptr;
  }
  void Note(WStringView name, const T &value) {
    const size_t i = at_ - 1;
    if (i > answers_.size() || i >= kAnswersKept) return;
    if (names_.size() >= kNameChars) {
      // Names asked at changing points: the order is learnt again.
      Clear();
      return;
    }
    const Answer answer{value, names_.size()};
    names_.append(name);
    names_.push_back(u'\0');
    if (i == answers_.size()) {
      answers_.push_back(answer);
    } else {
      answers_[i] = answer;
    }
  }
  void Restart() { at_ = 0; }
  void Clear() {
    answers_.clear();
    names_.clear();
    at_ = 0;
  }

 private:
  static constexpr size_t kAnswersKept = 4096;
  static constexpr size_t kNameChars = 65536;
  struct Answer {
    T value;
    size_t name;  // where the name asked starts in names_
  };
  std::vector<Answer> answers_;
  std::u16string names_;
  size_t at_ = 0;
};

}  // namespace persist_names
