/*
 * Ends the program by itself after one check, chosen by an environment variable. QuitAfterStart
 * first replaces the message boxes, then arms either an event filter or a timer of zero length.
 * The timers fire only once the event loop runs, so start-up has finished by then and the call to
 * exit takes effect. The application object must exist before QuitAfterStart is called.
 */
#include "app/QuitAfterStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ConsoleToggle.h"
#include "common/DataSource.h"
#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "ui/Interaction.h"

namespace app {

namespace {

// A line at once: a test reads it while the program runs. Written through C's
// streams, as the program's own C++ streams are made only when first used.
void Say(std::FILE* where, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), where);
  std::fputc('\n', where);
  std::fflush(where);
}

// Answers each message with OK at once, whatever buttons were asked for, and returns from a modal
// form without running it, so nothing waits for a person.
class BoxesOnStandardError final : public ui::Interaction {
 public:
  int ShowMessage(const QString& text, int, const QString& caption) override {
    Say(stderr, caption.toStdString() + ": " + text.toStdString());
    return ui::vbOK;
  }
  void Beep() override {}
  void RunModal(ui::Form&) override {}
};

// Watches every object until a window paints; once that paint is over (its
// children paint in the same pass), the program ends.
class EndAfterFirstWindowPaint final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    // Removed at the first window's paint, so the line is written once. The filter runs before the
    // window handles the event, hence the exit by timer and the false that lets the paint go on.
    QCoreApplication::instance()->removeEventFilter(this);
    Say(stdout, "painted: " + window->windowTitle().toStdString());
    QTimer::singleShot(0, [] { QCoreApplication::exit(EXIT_SUCCESS); });
    return false;
  }
};

}  // namespace

// The values must match exactly; an unset variable or any other text leaves the program running as
// usual.
QuitAfterStartWith QuitAfterStartAsked(const platform::EnvironmentLookup& environment) {
  const char* value = environment("TRALMONA_QUIT_AFTER_START");
  if (!value) return QuitAfterStartWith::Nothing;
  if (std::strcmp(value, "1") == 0) return QuitAfterStartWith::Database;
  if (std::strcmp(value, "console") == 0) return QuitAfterStartWith::Console;
  if (std::strcmp(value, "painted") == 0) return QuitAfterStartWith::FirstPaint;
  return QuitAfterStartWith::Nothing;
}

void QuitAfterStart(QuitAfterStartWith what) {
  if (what == QuitAfterStartWith::Nothing) return;
  // Static, because the installed pointer is used long after this function has returned.
  static BoxesOnStandardError boxes;
  ui::Interaction::Install(&boxes);
  if (what == QuitAfterStartWith::FirstPaint) {
    static EndAfterFirstWindowPaint ending;
    QCoreApplication::instance()->installEventFilter(&ending);
    return;
  }
  if (what == QuitAfterStartWith::Console) {
    QTimer::singleShot(0, [] {
      ToggleConsole();
      QWidget* console = TheConsole();
      if (console) Say(stdout, "console: " + console->windowTitle().toStdString());
      // A console that could not be made is null here and counts as a failure, as does one that is
      // not visible after the toggle.
      QCoreApplication::exit(console && console->isVisible() ? EXIT_SUCCESS : EXIT_FAILURE);
    });
    return;
  }
  // g_sConnString is read when the timer fires, not when it is armed, so it holds what start-up
  // put there. The error is caught inside, as exceptions must not pass through Qt's event loop.
  QTimer::singleShot(0, [] {
    int status = EXIT_SUCCESS;
    try {
      data::Connection connection;
      connection.Open(common::g_sConnString);
      Say(stdout, "database: " + connection.DataSource());
      connection.Close();
    } catch (const data::RuntimeError& error) {
      Say(stderr, "tralmona: " + error.Description());
      status = EXIT_FAILURE;
    }
    QCoreApplication::exit(status);
  });
}

}  // namespace app
