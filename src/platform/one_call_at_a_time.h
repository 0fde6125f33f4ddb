// An object whose calls share its state, so that a second call while one is
// in progress would corrupt the first: one made from inside it (by the
// thread that made it, or by a thread it hands work to) or by another thread
// at the same time. Such a call is refused with an Exception that names the
// call and the way it came; the call in progress goes on unharmed.
#pragma once

#include <atomic>
#include <thread>

namespace tbt {

class OneCallAtATime {
 public:
  // Held by an admitted call until it returns or throws.
  class Admitted {
   public:
    ~Admitted() { gate_.holder_.store(std::thread::id(), std::memory_order_release); }
    Admitted(const Admitted&) = delete;
    Admitted& operator=(const Admitted&) = delete;

   private:
    friend class OneCallAtATime;
    explicit Admitted(OneCallAtATime& gate) : gate_(gate) {}
    OneCallAtATime& gate_;
  };

  // Admits the calling thread to the call named What, or refuses it.
  // IsHelper() is asked only on a refusal: whether this thread is one the
  // call in progress hands its work to.
  template <class IsHelper>
  [[nodiscard]] Admitted Admit(const char* What, IsHelper isHelper) {
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id holder;
    if (!holder_.compare_exchange_strong(holder, me, std::memory_order_acquire, std::memory_order_relaxed))
      Refuse(What, holder == me || isHelper());
    return Admitted(*this);
  }

 private:
  [[noreturn]] static void Refuse(const char* What, bool FromInside);

  // The thread whose call is in progress; none between calls.
  std::atomic<std::thread::id> holder_{};
};

}  // namespace tbt
