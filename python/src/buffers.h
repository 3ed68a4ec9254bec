// Memory for the batch's result arrays, kept for the next batch once its arrays are gone.
//
// A batch of 20,000 8-ply laminates returns about 90 MB of arrays. Fresh from the system,
// every page of them is faulted in and zeroed by the kernel while the threads write it,
// which took as long as the analyses themselves; a sweep or a benchmark calls the batch
// again and again with arrays of the same sizes. Buffers given back are kept, up to a
// capacity, and handed out again for the same size; beyond the capacity the longest kept
// go back to the system. A buffer's contents are not cleared: every result array is
// written whole by the batch.
#ifndef PYTHON_SRC_BUFFERS_H_
#define PYTHON_SRC_BUFFERS_H_

#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

namespace clt_python {

class BufferPool {
 public:
  explicit BufferPool(std::size_t capacity) : capacity_(capacity) {}
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;
  ~BufferPool() { release_all(); }

  // A buffer of `bytes`, aligned to 64 bytes: one
  // kept of that size, or a new one. Throws std::bad_alloc.
  void* acquire(std::size_t bytes);
  // Takes back a buffer from acquire(bytes): kept, the longest kept freed while more than
  // the capacity is kept; freed at once if larger than the capacity.
  void give_back(void* buffer, std::size_t bytes) noexcept;
  // Frees every buffer kept.
  void release_all() noexcept;
  // The bytes of the buffers kept.
  std::size_t kept() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<std::pair<void*, std::size_t>> kept_;  // the most recently given back first
  std::size_t kept_bytes_ = 0;
};

}  // namespace clt_python

#endif  // PYTHON_SRC_BUFFERS_H_
