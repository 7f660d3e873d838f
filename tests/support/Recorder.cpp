/*
 * Answers the interface's calls from queues filled beforehand, while boxes and beeps pile up until
 * taken.
 */
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include "ui/Form.h"

namespace testsupport {

int Recorder::ShowMessage(const QString& text, int style, const QString& caption) {
  boxes_.push_back(Box{caption, text, style});
  // Only the low three bits are compared, so flags from 8 upwards do not matter.
  if ((style & 7) != ui::vbYesNo) return ui::vbOK;
  if (answers_.empty()) return ui::vbNo;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void Recorder::Beep() { ++beeps_; }

void Recorder::RunModal(ui::Form& form) {
  ++modalRuns_;
  if (scripts_.empty()) {
    ADD_FAILURE() << "a window was shown modally but the test scripted nothing for it: "
                  << form.Caption().toStdString();
  } else {
    // Popped before it runs, so a script that opens another modal window gets the next one.
    ModalScript script = std::move(scripts_.front());
    scripts_.pop_front();
    script(form);
  }
  // Reached without a script too, as ADD_FAILURE does not return.
  if (form.IsVisible()) form.Unload();
}

std::vector<Box> Recorder::TakeBoxes() {
  std::vector<Box> taken;
  taken.swap(boxes_);
  return taken;
}

int Recorder::TakeBeeps() {
  const int taken = beeps_;
  beeps_ = 0;
  return taken;
}

}  // namespace testsupport
