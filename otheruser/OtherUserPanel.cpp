/*
 * Shows the row under the record window in front, and reads, changes, deletes or locks it over a
 * connection of the panel's own. FollowRowInFront picks the row and keeps its key, ReadRow fetches
 * by that key, and ShowRow or ShowNoRow then sets the boxes and buttons. `shown_` is Row while
 * values are in the boxes, Gone when a key was looked for without a row to show, and Nothing
 * otherwise. While `locked_` is set an open transaction ties the panel to its row, and LetGo ends
 * both transaction and connection.
 */
#include "otheruser/OtherUserPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include "common/ErrorReporting.h"
#include "common/OpenAndClose.h"
#include "common/RecordHost.h"
#include "data/connection/Command.h"
#include "data/connection/Connection.h"
#include "data/values/FieldConversion.h"
#include "data/values/TextForm.h"
#include "data/trace/NamedWindow.h"
#include "otheruser/FrontRecord.h"
#include "otheruser/OtherUserSql.h"
#include "ui/Interaction.h"

namespace otheruser {

const QString OtherUserPanel::kTitle = QStringLiteral("Drugi korisnik");

namespace {

// The record windows show the users table, keyed by UserID.
const std::string kTable = "tbl_Korisnici";
const std::string kKey = "UserID";

QString NoWindowSentence() {
  return QStringLiteral("Nijedan prozor sa zapisima (3.4, 3.5 ili 3.6) nije otvoren, pa drugi korisnik nema red na kome "
                        "bi radio.");
}

QPushButton* Button(const QString& caption, const QString& tip) {
  auto* button = new QPushButton(caption);
  // In a dialog a push button is auto-default unless told otherwise, and Enter typed in a box
  // could then press Save or Delete.
  button->setAutoDefault(false);
  button->setAccessibleName(caption);
  button->setAccessibleDescription(tip);
  button->setToolTip(tip);
  return button;
}

// What the other user runs is told as its own window's, whichever window
// stands in front.
data::trace::NamedWindow AsOtherUser() { return data::trace::NamedWindow(OtherUserPanel::kTitle.toStdString()); }

}  // namespace

OtherUserPanel::OtherUserPanel(QWidget* parent) : QWidget(parent) {
  setAccessibleName(kTitle);
  auto* layout = new QVBoxLayout(this);
  sentence_ = new QLabel(this);
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Selecting takes a click only; a stop that Tab never reaches would only confuse a screen reader.
  sentence_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(sentence_);
  form_ = new QFormLayout;
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  layout->addLayout(form_);
  lockNote_ = new QLabel(this);
  lockNote_->setWordWrap(true);
  lockNote_->hide();
  layout->addWidget(lockNote_);
  // Must run before the lines below, which put the buttons in the layout and so give them their
  // parent, and before ShowNoRow, which enables and disables them.
  BuildButtons();
  layout->addWidget(readAgain_);
  layout->addWidget(save_);
  layout->addWidget(delete_);
  layout->addWidget(holdLock_);
  layout->addStretch(1);
  // Remembers the record window that last had the focus. When the focus goes to a window that is
  // no record window, `host_` stays, so the panel can go on showing that window's row.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* front) {
    for (common::RecordHost* host : common::RecordHost::All()) {
      const QWidget* window = host->HostWindow();
      if (front && window && window->windowHandle() == front) host_ = host;
    }
    FollowRowInFront();
  });
  ShowNoRow(NoWindowSentence());
}

// Runs while the check box and the note still exist, as ReleaseLock changes both; the base class
// deletes them afterwards.
OtherUserPanel::~OtherUserPanel() { LetGo(); }

void OtherUserPanel::BuildButtons() {
  readAgain_ = Button("Pročitaj ponovo", "Drugi korisnik ponovo čita red iz baze");
  save_ = Button("Sačuvaj kao drugi korisnik",
                 "Upisuje vrednosti iz polja u red, kao drugi program: jedan UPDATE po ključu, bez provere, odmah potvrđen");
  delete_ = Button("Obriši kao drugi korisnik", "Briše red po ključu, kao drugi program, pošto potvrdite");
  holdLock_ = new QCheckBox("Drži red zaključan");
  holdLock_->setAccessibleName(holdLock_->text());
  const QString lockTip =
      "Dok je označeno, drugi korisnik drži transakciju nad redom (u datoteci nad celom bazom), pa vaše čuvanje ili "
      "slanje čeka i ne uspeva";
  holdLock_->setAccessibleDescription(lockTip);
  holdLock_->setToolTip(lockTip);
  connect(readAgain_, &QPushButton::clicked, this, [this] { ReadRowInFront(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveRow(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteRow(); });
  // This signal also comes when code changes the tick, so the places that untick the box
  // themselves block it first.
  connect(holdLock_, &QCheckBox::toggled, this, [this](bool hold) { HoldLockChanged(hold); });
}

void OtherUserPanel::Follow(common::RecordHost* host) {
  host_ = host;
  FollowRowInFront();
}

QString OtherUserPanel::Sentence() const { return sentence_->text(); }

// Relies on `columns_` and `boxes_` having the same order, which MakeBoxes sets up. Gives null for
// a column that is not shown.
QLineEdit* OtherUserPanel::BoxFor(const QString& column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (QString::fromStdString(columns_[i].name) == column) return boxes_[i];
  return nullptr;
}

QString OtherUserPanel::RowName() const {
  return QString::fromStdString(kKey) + " = " + QString::fromStdString(data::ToText(key_));
}

// A locked row stays the one shown until the lock ends; a row already
// looked for is not read again unasked, even when reading it failed.
void OtherUserPanel::FollowRowInFront() {
  if (!isVisible() || locked_) return;
  common::RecordHost* front = RecordHostInFront(host_);
  const RowInFront row = RowOf(front, kKey);
  // Setting `shown_` to Nothing is therefore how other methods force a fresh read of the same key.
  const bool sameRow = front == host_ && row.kind == RowInFront::Kind::Row && shown_ != Shown::Nothing && row.key == key_;
  if (sameRow) return;
  host_ = front;
  Watch(front);
  switch (row.kind) {
    case RowInFront::Kind::NoWindow:
      // Without a record window the connection is given up too; the other cases keep it for the
      // next row.
      LetGo();
      return ShowNoRow(NoWindowSentence());
    case RowInFront::Kind::NoRow: return ShowNoRow("Prozor sa zapisima ne stoji ni na jednom redu.");
    case RowInFront::Kind::NotInDatabaseYet:
      return ShowNoRow("Tekući red prozora sa zapisima još nije upisan u bazu, pa ga drugi korisnik ne vidi.");
    case RowInFront::Kind::Row:
      key_ = row.key;
      shown_ = Shown::Gone;  // looked for: the read below tells what it found
      ReadRow();
  }
}

// "Pročitaj ponovo": the row the window stands on now, read afresh.
void OtherUserPanel::ReadRowInFront() {
  // Under a lock the window may have moved to another row, so only the locked key is read again,
  // inside the same transaction.
  if (locked_) return ReadRow();
  shown_ = Shown::Nothing;
  FollowRowInFront();
}

void OtherUserPanel::Connect() {
  // An open connection has to be reused, because a held transaction belongs to it and a new
  // connection would not have the lock.
  if (connection_ && connection_->State() == data::adStateOpen) return;
  common::OpenConnection(connection_);
}

void OtherUserPanel::ReadRow() {
  const auto named = AsOtherUser();
  const bool read = common::Trap([&] {
    Connect();
    data::Command query(*connection_, ReadRowSql(kTable, kKey));
    query.AppendParameter(key_);
    // `locked_` is set only after BeginTrans has succeeded, so rows are locked only by a read
    // inside the transaction.
    query.SetLockRowsRead(locked_);
    const data::CommandRows rows = query.Read();
    if (rows.rows.empty()) {
      // Set before ShowNoRow, which keeps Gone but turns another state into Nothing; Gone leaves
      // the button for reading again enabled.
      shown_ = Shown::Gone;
      ShowNoRow("Red " + RowName() + " nije u bazi: obrisan je.");
    } else {
      ShowRow(rows.columns, rows.rows.front());
    }
  });
  // The box has said why; "Pročitaj ponovo" tries again.
  if (!read) {
    shown_ = Shown::Gone;
    ShowNoRow("Drugi korisnik nije mogao da pročita red " + RowName() + ".");
  }
}

void OtherUserPanel::SaveRow() {
  if (shown_ != Shown::Row || locked_) return;
  const auto named = AsOtherUser();
  const bool saved = common::Trap([&] {
    // The texts are converted before the connection is used, so a text that cannot be converted
    // stops the save with nothing written.
    std::vector<std::string> names;
    std::vector<std::pair<data::Value, data::ColumnInfo>> values;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const data::ColumnInfo& column = columns_[i];
      // The key is never among the changed columns; it only picks the row, as the last parameter.
      if (column.name == kKey) continue;
      const std::string text = boxes_[i]->text().toStdString();
      // An empty box is Null, as a record window saves it.
      data::Value value = text.empty() ? data::Value::Null()
                                       : data::ConvertForColumn(data::Value::Text(text), column, data::CurrentTextForm());
      names.push_back(column.name);
      values.emplace_back(std::move(value), column);
    }
    Connect();
    data::Command update(*connection_, UpdateRowSql(kTable, kKey, names));
    // Values are bound in the order of `names`, followed by the key, so the placeholders of the
    // UPDATE have to stand in that order.
    for (auto& [value, column] : values) update.AppendParameter(std::move(value), column);
    update.AppendParameter(key_);
    update.Execute();
  });
  // Reading back shows what the database really stored. After a failure the boxes keep the typed
  // texts, so they can be corrected and saved again.
  if (saved) ReadRow();
}

void OtherUserPanel::DeleteRow() {
  if (shown_ != Shown::Row || locked_) return;
  const int answer = ui::MsgBox("Obrisati red " + RowName() +
                                    " kao drugi korisnik? Briše se odmah i potvrđuje, kao da ga je obrisao drugi "
                                    "program.",
                                ui::vbYesNo | ui::vbQuestion, kTitle);
  if (answer != ui::vbYes) return;
  const auto named = AsOtherUser();
  const bool deleted = common::Trap([&] {
    Connect();
    data::Command remove(*connection_, DeleteRowSql(kTable, kKey));
    remove.AppendParameter(key_);
    remove.Execute();
  });
  // This read normally finds no row, and that is what sets the state to Gone and tells the user
  // the row was deleted.
  if (deleted) ReadRow();
}

void OtherUserPanel::HoldLockChanged(bool hold) {
  if (!hold) {
    ReleaseLock();
    // `locked_` is already false here, so the row is read afresh without asking for a lock.
    if (shown_ != Shown::Nothing) ReadRow();
    return;
  }
  if (locked_ || shown_ == Shown::Nothing) return;
  bool began = false;
  {
    const auto named = AsOtherUser();
    began = common::Trap([&] {
      Connect();
      connection_->BeginTrans();
    });
  }
  if (!began) {
    // Without the blocker, unticking would call this method again with false and read the row for
    // no reason.
    const QSignalBlocker quiet(holdLock_);
    holdLock_->setChecked(false);
    return;
  }
  // Set before the read so that ReadRow asks for the row's lock, which BeginTrans alone has not
  // done.
  locked_ = true;
  ReadRow();
  // The row may have been deleted meanwhile or the read may have failed; the transaction is then
  // ended at once.
  if (shown_ != Shown::Row) return ReleaseLock();  // nothing of the row to hold
  lockNote_->setText("Drugi korisnik drži transakciju nad redom " + RowName() +
                     " (u datoteci nad celom bazom). Vaše sledeće čuvanje ili slanje čeka, pa javlja grešku; ništa se "
                     "ne gubi. Skinite oznaku da transakciju poništi.");
  lockNote_->show();
  EnableButtons();
}

// The transaction changed nothing, so it is rolled back.
void OtherUserPanel::ReleaseLock() {
  if (!locked_) return;
  locked_ = false;
  {
    const auto named = AsOtherUser();
    // Errors of the rollback are passed over so that the tick, the note and the buttons are reset
    // in any case.
    common::IgnoringErrors({[this] {
      if (connection_ && connection_->InTransaction()) connection_->RollbackTrans();
    }});
  }
  const QSignalBlocker quiet(holdLock_);
  holdLock_->setChecked(false);
  lockNote_->hide();
  EnableButtons();
}

void OtherUserPanel::LetGo() {
  // The rollback needs the connection, so the lock ends before the closing. With neither lock nor
  // connection the method does nothing, so it may be called repeatedly.
  ReleaseLock();
  if (!connection_) return;
  const auto named = AsOtherUser();
  common::IgnoringErrors({[this] {
    if (connection_->State() == data::adStateOpen) connection_->Close();
  }});
  connection_.reset();
}

// The record window's closing ends the lock: its hiding is watched.
void OtherUserPanel::Watch(common::RecordHost* host) {
  QWidget* window = host ? host->HostWindow() : nullptr;
  // Installing the same filter on a window twice only moves it, so following one window again and
  // again still gives one call for each event.
  if (window) window->installEventFilter(this);
  watched_ = host;
}

bool OtherUserPanel::eventFilter(QObject* watched, QEvent* event) {
  // A minimized window still stands on its row, so minimizing it does not end the lock.
  if (event->type() == QEvent::Hide && watched->isWidgetType() && !static_cast<QWidget*>(watched)->isMinimized()) {
    watched->removeEventFilter(this);
    if (!watched_ || watched_->HostWindow() != watched || !IsShown(watched_)) {
      LetGo();
      // Forgets the row, so that if another record window is shown its row is read even when the
      // key is equal, over a new connection.
      shown_ = Shown::Nothing;
      FollowRowInFront();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OtherUserPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example on restoring a minimized window,
  // and the panel has then kept its row.
  if (!event->spontaneous()) FollowRowInFront();
}

// Leaving the panel, or closing its window, ends the lock and the connection.
void OtherUserPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimizing the panel's window keeps the lock and the connection.
  if (event->spontaneous()) return;
  LetGo();
  shown_ = Shown::Nothing;
}

void OtherUserPanel::ShowRow(const std::vector<data::ColumnInfo>& columns, const std::vector<data::Value>& values) {
  MakeBoxes(columns);
  for (std::size_t i = 0; i < boxes_.size() && i < values.size(); ++i) {
    const data::Value& v = values[i];
    // Null is shown as an empty box, and SaveRow turns an empty box back into Null. An empty text
    // looks the same here and so is saved as Null.
    boxes_[i]->setText(v.IsNull() || v.IsEmpty() ? QString() : QString::fromStdString(data::ToText(v)));
    // Setting the text leaves the cursor at its end, which would show only the tail of a long
    // value.
    boxes_[i]->setCursorPosition(0);
  }
  shown_ = Shown::Row;
  sentence_->setText("Red " + RowName() + " kako je sada u bazi, pročitan vezom drugog korisnika.");
  EnableButtons();
}

void OtherUserPanel::ShowNoRow(const QString& sentence) {
  // Gone stays, because `key_` then names a row that can be looked for again.
  if (shown_ != Shown::Gone) shown_ = Shown::Nothing;
  sentence_->setText(sentence);
  for (QLineEdit* box : boxes_) box->clear();
  EnableButtons();
}

void OtherUserPanel::MakeBoxes(const std::vector<data::ColumnInfo>& columns) {
  bool same = columns.size() == columns_.size();
  for (std::size_t i = 0; same && i < columns.size(); ++i) same = columns[i].name == columns_[i].name;
  // Taken over even when the names agree, since SaveRow converts by the other facts about each
  // column. The boxes then stay, and with them the focus and the tab order.
  columns_ = columns;
  if (same) return;
  while (form_->rowCount() > 0) form_->removeRow(0);
  // removeRow has deleted the labels and boxes, so the pointers kept here no longer point to
  // anything.
  labels_.clear();
  boxes_.clear();
  QWidget* previous = nullptr;
  for (const data::ColumnInfo& column : columns) {
    const QString name = QString::fromStdString(column.name);
    auto* label = new QLabel(name, this);
    auto* box = new QLineEdit(this);
    box->setAccessibleName(name);
    label->setBuddy(box);
    if (column.name == kKey) {
      box->setReadOnly(true);
      box->setAccessibleDescription("Ključ reda; ne menja se");
    }
    form_->addRow(label, box);
    labels_.push_back(label);
    boxes_.push_back(box);
    if (previous) setTabOrder(previous, box);
    previous = box;
  }
  // The buttons were made before the boxes and would come first in the tab order, so they are
  // chained on after the last box.
  for (QWidget* next : {static_cast<QWidget*>(readAgain_), static_cast<QWidget*>(save_),
                        static_cast<QWidget*>(delete_), static_cast<QWidget*>(holdLock_)}) {
    if (previous) setTabOrder(previous, next);
    previous = next;
  }
}

void OtherUserPanel::EnableButtons() {
  const bool row = shown_ == Shown::Row;
  readAgain_->setEnabled(shown_ != Shown::Nothing || locked_);
  save_->setEnabled(row && !locked_);
  delete_->setEnabled(row && !locked_);
  // Stays enabled while locked, whatever the last read found, so that the lock can be taken off.
  holdLock_->setEnabled(row || locked_);
  for (QLineEdit* box : boxes_) box->setEnabled(row);
}

}  // namespace otheruser
