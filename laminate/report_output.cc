/*
 * Gathers bytes in one buffer for a stream or string; fill() and put_long() split long pieces
 * around drain(), which empties it.
 */
#include "laminate/report_output.h"

#include <algorithm>
#include <cerrno>

namespace laminate {

ReportOutput::ReportOutput(std::FILE* stream) : stream_(stream), buffer_(new char[kCapacity]) {}

ReportOutput::ReportOutput(std::string& text) : text_(&text), buffer_(new char[kCapacity]) {}

ReportOutput::~ReportOutput() { drain(); }

void ReportOutput::fill(char c, std::size_t n) {
  while (n > 0) {
    if (used_ == kCapacity) drain();
    // With 65530 bytes used and n = 10, this pass writes 6 and the next 4.
    const std::size_t part = std::min(n, kCapacity - used_);
    std::memset(buffer_.get() + used_, c, part);
    used_ += part;
    n -= part;
  }
}

void ReportOutput::put_long(std::string_view s) {
  while (!s.empty()) {
    if (used_ == kCapacity) drain();
    const std::size_t part = std::min(s.size(), kCapacity - used_);
    std::memcpy(buffer_.get() + used_, s.data(), part);
    used_ += part;
    s.remove_prefix(part);
  }
}

void ReportOutput::drain() {
  if (text_) {
    text_->append(buffer_.get(), used_);
  } else if (error_ == 0 && used_ > 0) {
    // fwrite may fail without setting errno; EIO then keeps error_ nonzero, which stops later
    // writes.
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, used_, stream_) != used_) error_ = errno ? errno : EIO;
  }
  // Reset even after a failure, or fill() and put_long() would loop forever on a full buffer.
  used_ = 0;
}

bool ReportOutput::flush() {
  drain();
  if (stream_ && error_ == 0) {
    // stdio may hold bytes back, so a full device can first show here.
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) error_ = errno ? errno : EIO;
  }
  return error_ == 0;
}

}  // namespace laminate
