#pragma once

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

#include "console/CommandInput.h"
#include "console/ConsoleWindow.h"
#include "tests/support/TempFolder.h"

namespace testsupport {
const std::filesystem::path& CurrentTestFolder();
}

namespace consoletest {

// A console over a sample database of the test's own, typed into as the
// learner types: keys into "Naredba", Enter, and what "Ispis" gained read back.
class ConsoleDriver {
 public:
  // Without `connect` the console opens the chapters' own connection.
  using Connect = std::function<std::shared_ptr<data::Connection>()>;
  explicit ConsoleDriver(Connect connect, std::chrono::milliseconds limit = std::chrono::milliseconds(400)) {
    console::ConsoleWindow::Options options;
    options.historyFile = QString::fromStdString((testsupport::CurrentTestFolder() / "istorija.json").string());
    options.runLimit = limit;
    if (connect)
      options.openConnection = [this, connect](std::shared_ptr<data::Connection>& connection) {
        ++connectionsOpened;
        connection = connect();
      };
    window = std::make_unique<console::ConsoleWindow>(std::move(options));
    window->show();
    QApplication::setActiveWindow(window.get());
    window->Input()->setFocus();
  }
  ~ConsoleDriver() {
    if (window) window->close();
  }

  // What the window printed for one command, without the echo of the command.
  QString Run(const QString& command) {
    const qsizetype before = Lines().size();
    Type(command);
    QTest::keyClick(window->Input(), Qt::Key_Return);
    QStringList added = Lines().mid(before);
    added = added.mid(command.count('\n') + 1);
    return added.join('\n');
  }
  void Type(const QString& text) {
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(window->Input(), Qt::Key_Return, Qt::ShiftModifier);
      // QTest types ASCII only; other text arrives as a paste would.
      bool ascii = true;
      for (const QChar c : lines[i]) ascii = ascii && c.unicode() < 128;
      if (ascii) QTest::keyClicks(window->Input(), lines[i]);
      else window->Input()->insertPlainText(lines[i]);
    }
  }
  QStringList Lines() const {
    const QString all = window->Output()->toPlainText();
    return all.isEmpty() ? QStringList() : all.split('\n');
  }

  int connectionsOpened = 0;
  std::unique_ptr<console::ConsoleWindow> window;
};

}  // namespace consoletest
