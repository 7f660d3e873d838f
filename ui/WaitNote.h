#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

// The small modal note shown while the program waits for a database server:
// "Čekam server…" and a "Prekini" button. It takes all input while it is up
// (application-modal), so the window below keeps painting but takes no
// clicks or keys; "Prekini", Escape or closing it asks for the call to stop.
class WaitNote final : public QDialog {
  Q_OBJECT

 public:
  explicit WaitNote(QWidget* parent = nullptr);

  bool StopAsked() const noexcept { return stopAsked_; }
  QPushButton* StopButton() const noexcept { return stop_; }

 protected:
  void reject() override;

 private:
  QLabel* text_;
  QPushButton* stop_;
  bool stopAsked_ = false;
};

}  // namespace ui
