/*
 * Turns a refused admission into an Exception whose text opens with What and ends according to
 * FromInside.
 */
#include "platform/one_call_at_a_time.h"

#include <string>

#include "platform/errors.h"

namespace tbt {

void OneCallAtATime::Refuse(const char* What, bool FromInside) {
  throw Exception(std::string(What) +
                  (FromInside ? " called from inside its own call" : " called from two threads at once"));
}

}  // namespace tbt
