// Handlers that never let an exception through Qt. Qt's own event code is built without
// exception clean-ups: an exception that unwinds through it (a click handler failing to write a
// file) leaks the event being delivered and may leave Qt's state half-changed. Every handler the
// program connects to a signal is wrapped, so its exception goes to the error trap right there.
// Application::notify still traps whatever comes through anyway.
#pragma once

#include <functional>
#include <utility>

namespace bw {

// Sends the exception being handled to the error trap ("CE-Trap: " + its message). Call only
// inside a catch block.
void TrapCurrentException() noexcept;

// A member function as a trapped handler: Trapped(this, &Tfm_Input::btnCabNewClick).
template <typename Object, typename Result, typename... Args>
auto Trapped(Object* object, Result (Object::*handler)(Args...)) {
  return [object, handler](Args... args) {
    try {
      (object->*handler)(std::forward<Args>(args)...);
    } catch (...) {
      TrapCurrentException();
    }
  };
}

// A function object as a trapped handler; it receives as many of the signal's arguments as it
// takes.
template <typename Handler>
auto Trapped(Handler handler) {
  return [handler = std::move(handler)](
             auto&&... args) -> decltype(std::invoke(std::declval<Handler&>(),
                                                     std::forward<decltype(args)>(args)...),
                                         void()) {
    try {
      std::invoke(handler, std::forward<decltype(args)>(args)...);
    } catch (...) {
      TrapCurrentException();
    }
  };
}

}  // namespace bw
