// A window's control found by its object name, the way every window test reaches a window's
// widgets (they are the window's own, not members anyone else may touch).
#pragma once

#include <gtest/gtest.h>

#include <QObject>

namespace bw::test {

template <typename T>
T* Named(const QObject& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

}  // namespace bw::test
