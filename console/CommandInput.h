#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace console {

// "Naredba": Enter runs what is typed, Shift+Enter starts a new line, Up on
// the first line and Down on the last walk the history, and Tab completes
// the name before the cursor (with nothing to complete it moves the focus on,
// so the window stays usable from the keyboard).
class CommandInput final : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CommandInput(QWidget* parent = nullptr);

  std::function<void()> onRun;
  std::function<bool()> onOlder, onNewer, onComplete;  // true when they handled the key

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool OnFirstLine() const;
  bool OnLastLine() const;
  bool completing_ = false;
};

}  // namespace console
