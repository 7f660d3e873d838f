#pragma once

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "ui/Interaction.h"

namespace testsupport {

// What the learner would have seen: one message box.
struct Box {
  QString caption;
  QString text;
  int style = 0;
};

// Stands in for the person at the keyboard during a GUI test. It records
// every message box and beep, answers each box with OK, and runs the steps a
// test scripted for each window shown modally. Boxes and beeps a test did
// not take fail that test when it ends.
class Recorder final : public ui::Interaction {
 public:
  using ModalScript = std::function<void(ui::Form& form)>;

  int ShowMessage(const QString& text, int style, const QString& caption) override;
  void Beep() override;
  void RunModal(ui::Form& form) override;

  // Steps for the next window shown modally, in the order they are queued.
  // A window still shown when its script ends is unloaded.
  void WhenModal(ModalScript script) { scripts_.push_back(std::move(script)); }

  // The answer to the next box that asks a question (vbYes or vbNo); a
  // question no answer was queued for is answered No.
  void AnswerNextQuestion(int answer) { answers_.push_back(answer); }

  // The boxes shown since the last call, oldest first.
  std::vector<Box> TakeBoxes();
  int TakeBeeps();

  bool HasUntakenBoxes() const { return !boxes_.empty(); }
  int PendingScripts() const { return static_cast<int>(scripts_.size()); }
  int ModalRuns() const { return modalRuns_; }

 private:
  std::vector<Box> boxes_;
  int beeps_ = 0;
  int modalRuns_ = 0;
  std::deque<ModalScript> scripts_;
  std::deque<int> answers_;
};

// The recorder installed for the running test.
Recorder& CurrentRecorder();

// A fresh, empty folder that the running GUI test has to itself.
const std::filesystem::path& CurrentTestFolder();

}  // namespace testsupport
