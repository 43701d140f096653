#pragma once
// An event key that carries its payload: `TypedEvent<Id::X, int64_t, int64_t>` is the key
// `Id::X` whose raises and listeners take exactly (int64_t, int64_t). EventCenter checks both
// at compile time, so a raise or a listener of other types is a build error rather than a
// callback the bus skips without a word.
#include <type_traits>

template <auto Value, class... Args>
struct TypedEvent {
  static_assert(std::is_enum_v<decltype(Value)>, "event keys are enumeration values");
  static constexpr auto value = Value;
};

template <class T>
inline constexpr bool kIsTypedEvent = false;
template <auto Value, class... Args>
inline constexpr bool kIsTypedEvent<TypedEvent<Value, Args...>> = true;

// True for an enumeration whose events are all declared as TypedEvents: the bus then refuses
// its bare values, so no raise can bypass the declared payload.
template <class E>
inline constexpr bool kDeclaredEvents = false;
