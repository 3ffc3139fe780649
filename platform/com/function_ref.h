#pragma once
// A non-owning reference to a callable, for callbacks that do not outlive the call they are
// passed to (no allocation, unlike std::function).

#include <type_traits>
#include <utility>

namespace jov::com {

template <typename Signature>
class FunctionRef;

template <typename R, typename... A>
class FunctionRef<R(A...)> {
  public:
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, FunctionRef>) FunctionRef(F&& f)
        : object_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, A... a) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...);
          }) {}

    R operator()(A... a) const { return call_(object_, std::forward<A>(a)...); }

  private:
    void* object_;
    R (*call_)(void*, A...);
};

}  // namespace jov::com
