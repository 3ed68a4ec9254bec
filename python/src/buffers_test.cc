/*
 * Exercises the pool through its public calls alone, checking pointer identity to tell a reused
 * block from a new one and kept() to follow the byte total. Each test gives back what it still
 * holds before its pool is destroyed, because the pool frees only the blocks it keeps.
 */
#include "python/src/buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace clt_python {
namespace {

TEST(BufferPoolTest, ABufferGivenBackIsHandedOutAgainForItsSizeOnly) {
  BufferPool pool(1000);
  void* a = pool.acquire(400);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
  std::memset(a, 0xab, 400);  // the whole buffer is usable
  pool.give_back(a, 400);
  EXPECT_EQ(pool.kept(), 400u);
  void* b = pool.acquire(200);  // another size: a new buffer
  EXPECT_NE(b, a);
  EXPECT_EQ(pool.kept(), 400u);
  EXPECT_EQ(pool.acquire(400), a);
  EXPECT_EQ(pool.kept(), 0u);
  pool.give_back(a, 400);
  pool.give_back(b, 200);
}

TEST(BufferPoolTest, BeyondItsCapacityThePoolFreesTheLongestKept) {
  BufferPool pool(1000);
  void* a = pool.acquire(400);
  void* b = pool.acquire(400);
  void* c = pool.acquire(300);
  pool.give_back(a, 400);
  pool.give_back(b, 400);
  pool.give_back(c, 300);  // 1,100 bytes: a goes
  EXPECT_EQ(pool.kept(), 700u);
  // Now b and c are kept, 400 and 300 bytes; the size decides, so b is returned although c was
  // given back later.
  void* again = pool.acquire(400);
  EXPECT_EQ(again, b);
  EXPECT_EQ(pool.acquire(300), c);
  EXPECT_EQ(pool.kept(), 0u);
  void* large = pool.acquire(2000);  // larger than the pool: freed at once
  pool.give_back(large, 2000);
  EXPECT_EQ(pool.kept(), 0u);
  pool.give_back(again, 400);
  pool.give_back(c, 300);
  EXPECT_EQ(pool.kept(), 700u);
  pool.release_all();
  EXPECT_EQ(pool.kept(), 0u);
  pool.give_back(nullptr, 10);
  EXPECT_EQ(pool.kept(), 0u);
}

TEST(BufferPoolTest, AnEmptyBufferIsABuffer) {
  BufferPool pool(100);
  // Zero is a size like any other and is matched on reuse.
  void* a = pool.acquire(0);
  EXPECT_NE(a, nullptr);
  pool.give_back(a, 0);
  EXPECT_EQ(pool.acquire(0), a);
  pool.give_back(a, 0);
}

}  // namespace
}  // namespace clt_python
