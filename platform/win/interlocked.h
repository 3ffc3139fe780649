#pragma once
// Interlocked operations on plain integers shared between threads (LONG, long, LONGLONG and
// their unsigned forms), as Windows has them: each is one atomic step with full ordering, and
// each returns what Windows returns (the new value for increment and decrement, the old value
// for exchange and compare-exchange).

#include <atomic>
#include <type_traits>

#include "platform/win/win_types.h"

namespace jov::win {
template <class T>
concept InterlockedInteger = std::is_integral_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8);

template <InterlockedInteger T>
std::atomic_ref<T> AtomicRef(T volatile* target) {
    return std::atomic_ref<T>(*const_cast<T*>(target));
}

// Wraps around as the atomic operations do, without signed overflow.
template <InterlockedInteger T>
T WrappingAdd(T value, T delta) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(value) + static_cast<U>(delta)));
}
}  // namespace jov::win

template <jov::win::InterlockedInteger T>
T InterlockedIncrement(T volatile* addend) {
    return jov::win::WrappingAdd<T>(jov::win::AtomicRef(addend).fetch_add(1), 1);
}

template <jov::win::InterlockedInteger T>
T InterlockedDecrement(T volatile* addend) {
    return jov::win::WrappingAdd<T>(jov::win::AtomicRef(addend).fetch_sub(1), static_cast<T>(-1));
}

template <jov::win::InterlockedInteger T>
T InterlockedExchange(T volatile* target, std::type_identity_t<T> value) {
    return jov::win::AtomicRef(target).exchange(value);
}

template <jov::win::InterlockedInteger T>
T InterlockedExchangeAdd(T volatile* addend, std::type_identity_t<T> value) {
    return jov::win::AtomicRef(addend).fetch_add(value);
}

// Stores `exchange` when the target equals `comparand`; returns the target's value before.
template <jov::win::InterlockedInteger T>
T InterlockedCompareExchange(T volatile* destination, std::type_identity_t<T> exchange,
                             std::type_identity_t<T> comparand) {
    jov::win::AtomicRef(destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}
