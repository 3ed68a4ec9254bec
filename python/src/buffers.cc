/*
 * Recycles 64-byte-aligned blocks by exact size: acquire hands out a kept block or allocates,
 * while give_back puts a block at the front of the list and evicts from the back. One mutex guards
 * the list and its byte total, which must change together. Callers must return a block with the
 * size they asked for, since that number is the only key.
 */
#include "python/src/buffers.h"

#include <algorithm>
#include <new>

namespace clt_python {
namespace {

constexpr std::align_val_t kAlignment{64};

}  // namespace

void* BufferPool::acquire(std::size_t bytes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto same = std::find_if(kept_.begin(), kept_.end(),
                                   [bytes](const auto& b) { return b.second == bytes; });
    if (same != kept_.end()) {
      void* buffer = same->first;
      kept_bytes_ -= bytes;
      kept_.erase(same);
      return buffer;
    }
  }
  return ::operator new(std::max<std::size_t>(bytes, 1), kAlignment);
}

void BufferPool::give_back(void* buffer, std::size_t bytes) noexcept {
  if (buffer == nullptr) return;
  if (bytes > capacity_) {
    ::operator delete(buffer, kAlignment);
    return;
  }
  std::list<std::pair<void*, std::size_t>> freed;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    try {
      kept_.emplace_front(buffer, bytes);
    } catch (const std::bad_alloc&) {
      ::operator delete(buffer, kAlignment);
      return;
    }
    kept_bytes_ += bytes;
    while (kept_bytes_ > capacity_) {
      kept_bytes_ -= kept_.back().second;
      // Splicing moves the node without allocating, so eviction cannot throw in this noexcept
      // function, and the evicted block is freed after the lock is dropped.
      freed.splice(freed.begin(), kept_, std::prev(kept_.end()));
    }
  }
  for (const auto& b : freed) ::operator delete(b.first, kAlignment);
}

void BufferPool::release_all() noexcept {
  std::list<std::pair<void*, std::size_t>> freed;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    freed.swap(kept_);
    kept_bytes_ = 0;
  }
  for (const auto& b : freed) ::operator delete(b.first, kAlignment);
}

std::size_t BufferPool::kept() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return kept_bytes_;
}

}  // namespace clt_python
