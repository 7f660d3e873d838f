#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "data/values/ColumnInfo.h"
#include "data/values/Value.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common { class RecordHost; }
namespace data { class Connection; }

namespace otheruser {

// "Drugi korisnik": another program's user, inside this one. It reads the
// row that the record window in front stands on, by its key, through a
// connection of its own to the same database, shows one box per column,
// and changes the row as another program would: one UPDATE or DELETE by
// the key, no optimistic check, committed at once. "Drži red zaključan"
// holds a write transaction on the row (on the file the whole database)
// until it is unchecked, the panel is left or the record window closes;
// it is then rolled back. What it runs is told to the trace as the window
// "Drugi korisnik".
class OtherUserPanel : public QWidget {
  Q_OBJECT

 public:
  static const QString kTitle;

  explicit OtherUserPanel(QWidget* parent = nullptr);
  ~OtherUserPanel() override;

  // Follows this window from now on, until another record window comes to
  // the front; by default the panel follows the one in front.
  void Follow(common::RecordHost* host);
  // Reads the row again when the window in front stands on another row
  // than the one shown. Cheap when it does not: the trace window calls it
  // whenever something happened.
  void FollowRowInFront();

  // What the panel shows, for its tests.
  QString Sentence() const;
  int BoxCount() const { return static_cast<int>(boxes_.size()); }
  QLineEdit* Box(int column) const { return boxes_.at(static_cast<std::size_t>(column)); }
  QLabel* BoxLabel(int column) const { return labels_.at(static_cast<std::size_t>(column)); }
  QLineEdit* BoxFor(const QString& column) const;
  QPushButton* ReadAgainButton() const { return readAgain_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* DeleteButton() const { return delete_; }
  QCheckBox* HoldLockBox() const { return holdLock_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Shown { Nothing, Row, Gone };

  void BuildButtons();
  void Watch(common::RecordHost* host);
  void ReadRowInFront();
  void ReadRow();
  void SaveRow();
  void DeleteRow();
  void HoldLockChanged(bool hold);
  void ReleaseLock();
  void LetGo();
  void Connect();
  void ShowRow(const std::vector<data::ColumnInfo>& columns, const std::vector<data::Value>& values);
  void ShowNoRow(const QString& sentence);
  void MakeBoxes(const std::vector<data::ColumnInfo>& columns);
  void EnableButtons();
  QString RowName() const;

  common::RecordHost* host_ = nullptr;       // the window followed
  common::RecordHost* watched_ = nullptr;    // whose window's closing ends the lock
  std::shared_ptr<data::Connection> connection_;
  data::Value key_;                          // the row shown or looked for
  std::vector<data::ColumnInfo> columns_;
  Shown shown_ = Shown::Nothing;
  bool locked_ = false;

  QLabel* sentence_ = nullptr;
  QLabel* lockNote_ = nullptr;
  QFormLayout* form_ = nullptr;
  std::vector<QLabel*> labels_;
  std::vector<QLineEdit*> boxes_;
  QPushButton* readAgain_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
  QCheckBox* holdLock_ = nullptr;
};

}  // namespace otheruser
