// A memo of results per face state, for the analyses that evaluate the criteria at every face:
// faces of one material under bit-for-bit the same stresses have bit-for-bit the same load
// factors, and under in-plane loads most faces repeat one another (the three faces of a ply,
// and every ply of one angle). Internal to the core; not installed.
#ifndef CLT_FACE_MEMO_H_
#define CLT_FACE_MEMO_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "clt/model.h"

namespace clt {

// A face's state: a tag (the material, and whatever else selects the constants) and the held
// and scaled stresses in material axes, compared by their bits.
struct FaceState {
  std::uint64_t tag = 0;
  std::array<std::uint64_t, 6> bits{};

  FaceState() = default;
  FaceState(std::uint64_t t, const Vector3d& held, const Vector3d& scaled) : tag(t) {
    for (int i = 0; i < 3; ++i) {
      bits[i] = std::bit_cast<std::uint64_t>(held[i]);
      bits[i + 3] = std::bit_cast<std::uint64_t>(scaled[i]);
    }
  }
  bool operator==(const FaceState&) const = default;
};

// Direct-mapped: 64 slots, a newer state replacing an older one in its slot; clear() forgets
// every state at once.
template <class Value>
class FaceMemo {
 public:
  const Value* find(const FaceState& state) const {
    const Slot& s = slots_[slot_of(state)];
    return s.generation == generation_ && s.state == state ? &s.value : nullptr;
  }
  void put(const FaceState& state, const Value& value) {
    Slot& s = slots_[slot_of(state)];
    s.generation = generation_;
    s.state = state;
    s.value = value;
  }
  void clear() {
    if (++generation_ == 0) {  // after 2^64 clears: start the slots afresh
      for (Slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
  }

 private:
  static constexpr int kBits = 6;
  struct Slot {
    std::uint64_t generation = 0;
    FaceState state;
    Value value{};
  };
  static std::size_t slot_of(const FaceState& state) {
    std::uint64_t h = state.tag * 0x9E3779B97F4A7C15u;
    for (std::uint64_t b : state.bits) h = (h ^ b) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h >> (64 - kBits));
  }
  std::array<Slot, std::size_t{1} << kBits> slots_{};
  std::uint64_t generation_ = 1;
};

}  // namespace clt

#endif  // CLT_FACE_MEMO_H_
