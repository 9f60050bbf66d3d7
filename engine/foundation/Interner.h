#pragma once
// Grouping byte strings with integers: a fast hash of short byte strings, an
// interner that numbers distinct strings, and the orders that sorts of packed
// list entries ("text\nnumber") give, done with integer keys: numbers in
// the order of their decimal texts ("10" before "9"), strings in byte order
// by an 8-byte prefix, and ASCII folding for the case-insensitive order.
// Word lists, statistics and collocate counts group millions of texts with
// these instead of sorting strings.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint64_t MixBits(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

// A fast hash of short byte strings, eight bytes a step.
inline uint64_t HashBytes(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xFF51AFD7ED558CCDull);
  while (n >= 8) {
    h = (h ^ Load64(p)) * 0x9FB21C651E98DF25ull;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  return MixBits(h ^ tail);
}

inline bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  size_t n = a.size();
  for (; n >= 8; n -= 8, p += 8, q += 8)
    if (Load64(p) != Load64(q)) return false;
  for (; n > 0; --n, ++p, ++q)
    if (*p != *q) return false;
  return true;
}

// Byte strings interned to ids 0, 1, ... in first-seen order. A key is kept
// as the view given (memory that outlives the interner) or copied into the
// interner's own blocks, where the keys lie close together.
class TInterner {
 public:
  // The table starts small and doubles: a word list of a hundred million
  // tokens has a few hundred thousand distinct words, and a small table
  // stays in the cache.
  TInterner() {
    slots_.assign(4096, TSlot{-1, 0});
    mask_ = slots_.size() - 1;
  }

  // The id of key; a new key is stored as the view given (stable memory)
  // or copied when copy is set.
  int32_t Intern(std::string_view key, bool copy) { return Intern(key, HashBytes(key), copy); }
  // The same with the key's HashBytes already known.
  int32_t Intern(std::string_view key, uint64_t h, bool copy) {
    const auto tag = static_cast<uint32_t>(h >> 32);
    size_t i = static_cast<size_t>(h) & mask_;
    for (;;) {
      const TSlot& s = slots_[i];
      if (s.id < 0) break;
      if (s.tag == tag) {
        if (SameBytes(keys_[static_cast<size_t>(s.id)], key)) return s.id;
      }
      i = (i + 1) & mask_;
    }
    const auto id = static_cast<int32_t>(keys_.size());
    keys_.push_back(copy ? Store(key) : key);
    slots_[i] = TSlot{id, tag};
    if (keys_.size() * 2 > slots_.size()) Grow();
    return id;
  }

  // The id of key, or -1 when it was never interned.
  int32_t Find(std::string_view key) const { return Find(key, HashBytes(key)); }
  int32_t Find(std::string_view key, uint64_t h) const {
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = static_cast<size_t>(h) & mask_;; i = (i + 1) & mask_) {
      const TSlot& s = slots_[i];
      if (s.id < 0) return -1;
      if (s.tag == tag && SameBytes(keys_[static_cast<size_t>(s.id)], key)) return s.id;
    }
  }

  // Fetches the slot of a hash into the cache ahead of its look-up.
  void Prefetch(uint64_t h) const { __builtin_prefetch(&slots_[static_cast<size_t>(h) & mask_]); }
  int32_t Count() const { return static_cast<int32_t>(keys_.size()); }
  std::string_view Key(int32_t id) const { return keys_[static_cast<size_t>(id)]; }
  void ReleaseTable() { std::vector<TSlot>().swap(slots_); }

 private:
  struct TSlot {
    int32_t id;
    uint32_t tag;
  };

  std::string_view Store(std::string_view key) {
    if (key.size() > blockLeft_) {
      const size_t size = std::max<size_t>(key.size(), 1 << 20);
      blocks_.push_back(std::make_unique<char[]>(size));
      blockPos_ = blocks_.back().get();
      blockLeft_ = size;
    }
    std::memcpy(blockPos_, key.data(), key.size());
    const std::string_view stored(blockPos_, key.size());
    blockPos_ += key.size();
    blockLeft_ -= key.size();
    return stored;
  }

  void Grow() {
    std::vector<TSlot> bigger(slots_.size() * 2, TSlot{-1, 0});
    const size_t mask = bigger.size() - 1;
    for (size_t id = 0; id < keys_.size(); ++id) {
      const uint64_t h = HashBytes(keys_[id]);
      size_t i = static_cast<size_t>(h) & mask;
      while (bigger[i].id >= 0) i = (i + 1) & mask;
      bigger[i] = TSlot{static_cast<int32_t>(id), static_cast<uint32_t>(h >> 32)};
    }
    slots_.swap(bigger);
    mask_ = mask;
  }

  std::vector<TSlot> slots_;
  size_t mask_ = 0;
  std::vector<std::string_view> keys_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* blockPos_ = nullptr;
  size_t blockLeft_ = 0;
};

constexpr uint64_t kPow10[11] = {1,         10,         100,         1000,         10000,      100000,
                                 1000000,   10000000,   100000000,   1000000000,   10000000000};

inline int Digits(uint32_t v) {
  // log10 from the bit length, corrected by one comparison; 0 has one digit.
  const int t = ((32 - __builtin_clz(v | 1)) * 1233) >> 12;
  return t + (v >= kPow10[t] ? 1 : 0) + (v == 0 ? 1 : 0);
}

// A key whose order is the order of the decimal texts of hit numbers: the
// number padded with zeros to ten digits, then its length ("1" < "10" < "9").
inline uint64_t DecimalKey(int32_t h) {
  const int d = Digits(static_cast<uint32_t>(h));
  return static_cast<uint64_t>(h) * kPow10[10 - d] * 16 + static_cast<uint64_t>(d);
}

inline bool DecimalLess(int32_t a, int32_t b) { return DecimalKey(a) < DecimalKey(b); }

// Puts hit numbers into the order of their decimal texts. Numbers that came
// in ascending order form at most ten runs of equal length, each already in
// that order, which are merged; others are sorted. buffer is scratch space.
inline void DecimalOrder(std::span<int32_t> hits, bool ascending, std::vector<int32_t>& buffer) {
  const size_t n = hits.size();
  if (n < 2) return;
  if (!ascending) {
    std::sort(hits.begin(), hits.end(), DecimalLess);
    return;
  }
  // The runs of equal length, found by binary search, merged in one pass:
  // every number's key is worked out once, as it comes to the head of its run.
  size_t bounds[12];
  int runs = 0;
  bounds[0] = 0;
  for (int d = 1; d <= 10 && bounds[runs] < n; ++d) {
    const size_t end =
        d == 10 ? n
                : static_cast<size_t>(std::lower_bound(hits.begin() + static_cast<ptrdiff_t>(bounds[runs]), hits.end(),
                                                       static_cast<int64_t>(kPow10[d])) -
                                      hits.begin());
    if (end > bounds[runs]) bounds[++runs] = end;
  }
  if (runs <= 1) return;
  struct THead {
    uint64_t key;
    size_t pos, end;
  };
  THead heads[11];
  int live = 0;
  for (int r = 0; r < runs; ++r) heads[live++] = THead{DecimalKey(hits[bounds[r]]), bounds[r], bounds[r + 1]};
  buffer.resize(n);
  for (size_t out = 0; out < n; ++out) {
    int best = 0;
    for (int k = 1; k < live; ++k)
      if (heads[k].key < heads[best].key) best = k;
    THead& head = heads[best];
    buffer[out] = hits[head.pos];
    if (++head.pos == head.end)
      head = heads[--live];
    else
      head.key = DecimalKey(hits[head.pos]);
  }
  std::copy(buffer.begin(), buffer.end(), hits.begin());
}

// The first eight bytes of a key, big-endian, zero-padded: ordering by it
// orders by bytes wherever it differs.
inline uint64_t KeyPrefix(std::string_view k) {
  unsigned char b[8] = {};
  std::memcpy(b, k.data(), std::min<size_t>(k.size(), 8));
  uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  return v;
}

inline int CompareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (n) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c) return c;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline void FoldAscii(std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 32);
}

}  // namespace korvelin
