#pragma once

class QWidget;

namespace console {

// What the program needs of "Konzola" without knowing its classes, so that
// the console (and Qt's script engine with it) can be a module loaded only
// when the learner first opens it.
struct ConsoleMaker {
  QWidget* (*make)();            // the run's console, its history in the user's state folder
  void (*toggle)(QWidget& made);  // opens it in front, or closes it
};

const ConsoleMaker& TheConsoleMaker();

}  // namespace console

// The module's one entry point, looked up by this name.
extern "C" const console::ConsoleMaker* tralmona_console_maker();
