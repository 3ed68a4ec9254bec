// The programs' failure type: input that the analysis must refuse (a laminate that cannot be
// analysed, a value that leaves the single-precision range) or, raised by the layers above,
// an unreadable reply or the end of input. Its text reads after "program: ".
#ifndef CLT_LEGACY_ERROR_H_
#define CLT_LEGACY_ERROR_H_

#include <stdexcept>

namespace clt_legacy {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace clt_legacy

#endif  // CLT_LEGACY_ERROR_H_
