// The main of every GUI test: an offscreen application, a recorder standing
// in for the person, and checks after each test that nothing was left behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

#include "data/values/TextForm.h"
#include "data/trace/JsonLinesFile.h"
#include "data/trace/SqlWithLiterals.h"
#include "ui/EnterPressesButtons.h"
#include "ui/ExtensionIconsOnDemand.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

namespace {
std::unique_ptr<Recorder> current;
std::unique_ptr<TempFolder> folder;
}  // namespace

Recorder& CurrentRecorder() { return *current; }

const std::filesystem::path& CurrentTestFolder() { return folder->Path(); }

namespace {

class GuiTestListener final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    folder = std::make_unique<TempFolder>();
    current = std::make_unique<Recorder>();
    ui::Interaction::Install(current.get());
    data::SetCurrentTextForm(data::TextForm::C());
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const Box& box : current->TakeBoxes())
      ADD_FAILURE() << "a message box that the test did not expect: [" << box.caption.toStdString() << "] "
                    << box.text.toStdString();
    if (const int beeps = current->TakeBeeps())
      ADD_FAILURE() << beeps << " beep(s) that the test did not expect";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible())
        ADD_FAILURE() << "a window was left open: " << widget->windowTitle().toStdString();
    ui::Interaction::Install(nullptr);
    current.reset();
    folder.reset();
  }
};

// With TRALMONA_TEST_TRACE set, the tests run with a listener of the trace
// attached that asks for every state and writes every event as the trace
// file and the trace window would, so that a window behaves the same with
// the trace listened to as without it.
class EveryEventFormatted final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event& event) override {
    written_ += data::trace::JsonLine(event).size();
    written_ += data::trace::SqlWithLiterals(event.sql.str(), event.values).size();
  }
  bool WantsState() const noexcept override { return true; }
  void OnState(const data::trace::RecordsetState& state) override { written_ += state.pending.size(); }

 private:
  std::size_t written_ = 0;
};

}  // namespace
}  // namespace testsupport

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ui::UseExtensionIconsOnDemand();   // the style is the program's
  ui::PressFocusedButtonsOnEnter();  // the keys behave as in the program
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::GuiTestListener);
  testsupport::EveryEventFormatted traced;
  if (!qgetenv("TRALMONA_TEST_TRACE").isEmpty()) data::trace::Sink::Instance().Add(&traced);
  const int result = RUN_ALL_TESTS();
  data::trace::Sink::Instance().Remove(&traced);
  return result;
}
