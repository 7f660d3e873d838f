/*
 * Joins the command input, the output, the history and the script session in one window. A command
 * goes from the input to the history, then to the session, and its answer is appended to the
 * output; after that a running lesson may place its next step. The session is made by the first
 * command and ended by closing or destroying the window, while the output and the history outlive
 * a close. RowsMayHaveChanged follows each command and each session's end, since either can change
 * what HeldRecordset returns.
 */
#include "console/ConsoleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/OpenAndClose.h"
#include "console/CommandInput.h"
#include "console/Completion.h"
#include "console/Lessons.h"
#include "console/ModelConstants.h"
#include "console/ModelPrelude.h"
#include "ui/ToolWindowToggle.h"

namespace console {

const QString ConsoleWindow::kCaption = QStringLiteral("Konzola");

namespace {

// A long session keeps its last lines; the oldest go first.
constexpr int kLinesKept = 20000;

// Splits on newlines and marks the first line apart from the rest: "a" and "b" on two lines become
// "> a" and "  b" when called from Echo.
QStringList Indented(const QString& text, const QString& first, const QString& rest) {
  QStringList lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) lines[i].prepend(i == 0 ? first : rest);
  return lines;
}

// The three sources may share a name; Complete drops the repeats.
QStringList GlobalChoices(const QStringList& defined) {
  QStringList names = ModelGlobalNames() + defined;
  for (const NamedConstant& c : ModelConstants()) names << c.name;
  return names;
}

}  // namespace

// history_ is built from options_, so options_ has to stay declared before it in the class.
ConsoleWindow::ConsoleWindow(Options options) : options_(std::move(options)), history_(options_.historyFile) {
  // Filled in here so that Session can pass the opener on without testing whether it is empty.
  if (!options_.openConnection) options_.openConnection = [](auto& connection) { common::OpenConnection(connection); };
  // The trace names the window in front by its object name.
  setObjectName(QStringLiteral("Konzola"));
  setWindowTitle(kCaption);
  // Closing only hides the window, so the same object, with its output and history, can be shown
  // again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  menu_ = new QMenuBar(this);
  examples_ = menu_->addMenu(QStringLiteral("&Primeri"));
  // Each menu entry captures its lesson's index, the same one that StartLesson checks and looks
  // up.
  for (int i = 0; i < static_cast<int>(Lessons().size()); ++i)
    examples_->addAction(Lessons()[static_cast<std::size_t>(i)].title, this, [this, i] { StartLesson(i); });
  layout->setMenuBar(menu_);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto* outputLabel = new QLabel(QStringLiteral("&Ispis:"), this);
  output_ = new QPlainTextEdit(this);
  output_->setObjectName(QStringLiteral("Ispis"));
  output_->setAccessibleName(QStringLiteral("Ispis"));
  output_->setReadOnly(true);
  output_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  output_->setFont(fixed);
  output_->setTabChangesFocus(true);
  // The limit counts blocks, and a line of output is one block however often it wraps.
  output_->setMaximumBlockCount(kLinesKept);
  outputLabel->setBuddy(output_);
  inputLabel_ = new QLabel(QStringLiteral("&Naredba (Enter izvršava, Shift+Enter novi red, Tab dopunjuje):"), this);
  input_ = new CommandInput(this);
  input_->setObjectName(QStringLiteral("Naredba"));
  input_->setAccessibleName(QStringLiteral("Naredba"));
  input_->setFont(fixed);
  input_->setFixedHeight(input_->fontMetrics().lineSpacing() * 4 + 12);
  inputLabel_->setBuddy(input_);
  inputLabel_->setWordWrap(true);  // nothing of it is cut off in a narrow window
  layout->addWidget(outputLabel);
  layout->addWidget(output_, 1);
  layout->addWidget(inputLabel_);
  layout->addWidget(input_);
  input_->onRun = [this] { RunInput(); };
  input_->onOlder = [this] { return ShowOlder(); };
  input_->onNewer = [this] { return ShowNewer(); };
  input_->onComplete = [this] { return CompleteName(); };
  // The input takes the focus whenever the window comes up; a focus proxy
  // instead would make a screen reader see the window, not "Naredba", focused.
  input_->setFocus();
  setMinimumSize(360, 280);
  resize(640, 480);
}

// The child widgets are still alive in this body, so EndSession can append its closing line to the
// output.
ConsoleWindow::~ConsoleWindow() { EndSession(); }

void ConsoleWindow::Toggle() {
  if (ui::ToggleToolWindow(*this)) input_->setFocus();
}

QWidget* ConsoleWindow::HostWindow() const { return const_cast<ConsoleWindow*>(this); }

// Null before the first command and after a close; asking never starts a session.
data::Recordset* ConsoleWindow::HeldRecordset() const { return session_ ? session_->CurrentRecordset() : nullptr; }

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  EndSession();
  QWidget::closeEvent(event);
}

// Only running a command comes through here. Other methods test session_ themselves, so that
// looking at the window or completing a name opens nothing.
ScriptSession& ConsoleWindow::Session() {
  if (!session_) session_ = std::make_unique<ScriptSession>(options_.openConnection, options_.runLimit);
  return *session_;
}

void ConsoleWindow::EndSession() noexcept {
  // Makes a second call harmless: a window closed and later destroyed writes the closing line
  // once.
  if (!session_) return;
  session_->CloseAll();
  // The session goes before RowsMayHaveChanged is called, so that HeldRecordset already answers
  // null by then.
  session_.reset();
  Append(QStringLiteral("— Konzola je zatvorena: njeni recordseti i konekcija su zatvoreni, ništa nije poslato. —"));
  lesson_ = step_ = -1;
  RowsMayHaveChanged();
}

void ConsoleWindow::Append(const QString& text) {
  output_->appendPlainText(text);
  // Scrolls down even when the learner had scrolled up, so a new answer is in view.
  output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void ConsoleWindow::Echo(const QString& command) { Append(Indented(command, "> ", "  ").join('\n')); }

void ConsoleWindow::RunInput() {
  const QString command = input_->toPlainText();
  if (command.trimmed().isEmpty()) return;
  history_.Add(command);
  // Cleared before the run, because PlaceNextStep may fill the input again afterwards.
  input_->clear();
  Echo(command);
  const ScriptSession::Outcome outcome = Session().Run(command);
  // One block for the whole answer: a command that printed thousands of lines costs one append.
  QStringList answer;
  // The note on dropped lines comes first because the lines left out are the earliest ones; the
  // value and the error follow what was printed.
  if (outcome.printedDropped > 0)
    answer << QStringLiteral("… (%1 ranijih redova ispisa izostavljeno)").arg(outcome.printedDropped);
  answer << outcome.printed;
  if (!outcome.value.isEmpty()) answer << outcome.value;
  if (!outcome.error.isEmpty()) answer << outcome.error;
  if (!answer.isEmpty()) Append(answer.join('\n'));
  PlaceNextStep(command);
  RowsMayHaveChanged();
}

void ConsoleWindow::StartLesson(int index) {
  if (index < 0 || index >= static_cast<int>(Lessons().size())) return;
  const Lesson& lesson = Lessons()[static_cast<std::size_t>(index)];
  lesson_ = index;
  step_ = 0;
  // Only the introduction is shown and the first step placed, replacing what was typed; nothing
  // runs until the learner presses Enter.
  Append("— " + lesson.title + " —\n" + lesson.introduction);
  input_->setPlainText(lesson.steps.first());
  input_->moveCursor(QTextCursor::End);
  input_->setFocus();
}

void ConsoleWindow::PlaceNextStep(const QString& ran) {
  if (lesson_ < 0) return;
  const Lesson& lesson = Lessons()[static_cast<std::size_t>(lesson_)];
  // The comparison is exact, so an edited step does not advance the lesson, but running the step
  // unchanged later does.
  if (ran != lesson.steps.value(step_)) return;  // the learner went their own way: wait for them
  // In a lesson of 3 steps, running the last one raises step_ from 2 to 3, which ends the lesson.
  if (++step_ >= lesson.steps.size()) {
    Append("— kraj primera —");
    lesson_ = step_ = -1;
    return;
  }
  input_->setPlainText(lesson.steps[step_]);
  input_->moveCursor(QTextCursor::End);
}

bool ConsoleWindow::ShowOlder() {
  // The text now in the input is handed over so that the history can return it when Down passes
  // the newest command.
  const std::optional<QString> older = history_.Older(input_->toPlainText());
  if (!older) return false;
  input_->setPlainText(*older);
  input_->moveCursor(QTextCursor::End);
  return true;
}

bool ConsoleWindow::ShowNewer() {
  const std::optional<QString> newer = history_.Newer();
  if (!newer) return false;
  input_->setPlainText(*newer);
  input_->moveCursor(QTextCursor::End);
  return true;
}

bool ConsoleWindow::CompleteName() {
  const QString text = input_->toPlainText();
  const int cursor = input_->textCursor().position();
  // False lets Tab move the focus on: at the start of the input or after white space there is no
  // name to complete.
  if (cursor == 0 || text[cursor - 1].isSpace()) return false;
  const QStringList defined = session_ ? session_->GlobalNames() : QStringList();
  const Completed done = Complete(text, cursor, GlobalChoices(defined), ModelMemberNames());
  if (!done.choices.isEmpty()) Append(done.choices.join("  "));
  // Unchanged text is not set again, which spares the cursor and the undo history. Otherwise the
  // cursor is put back by hand, as the completion may lie in the middle of the text.
  if (done.text != text) {
    input_->setPlainText(done.text);
    QTextCursor c = input_->textCursor();
    c.setPosition(done.cursor);
    input_->setTextCursor(c);
  }
  return true;
}

}  // namespace console
