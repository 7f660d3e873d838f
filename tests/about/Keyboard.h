#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace abouttest {

// Presses a key in a shown window as the person at the keyboard would: the
// window is the active one and the key goes to the control with the focus.
inline void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  window->activateWindow();
  QApplication::processEvents();  // the platform hands over the activation
  ASSERT_TRUE(window->isActiveWindow());
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : window, key, modifiers);
}

}  // namespace abouttest
