#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "conflicts/ConflictRows.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace common { class ConflictHost; }

namespace conflicts {

// "Sukobi": for the chapter window in front, the rows whose last send
// failed. Each shows, for every field the learner or the other writer
// changed, the learner's value, the value read and the value now in the
// database, the cells that differ from the value read marked; and two
// choices: "Zadrži moje" keeps the learner's values for the next send, and
// "Uzmi njihovo" takes the database's (the only choice for a row the other
// writer deleted). The window shows its current row again when it was the
// one settled.
class ConflictsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ConflictsPanel(QWidget* parent = nullptr);
  ~ConflictsPanel() override;

  // Follows this window from now on; by default the panel follows the
  // chapter window that was last in front.
  void Follow(common::ConflictHost* host);
  // Reads the conflicts of the window followed again.
  void Refresh();

  // What the panel shows, for its tests: one table and two buttons per row.
  int RowsShown() const { return static_cast<int>(views_.size()); }
  QTableWidget* Table(int row) const { return views_.at(static_cast<std::size_t>(row)).table; }
  QPushButton* KeepMineButton(int row) const { return views_.at(static_cast<std::size_t>(row)).keepMine; }
  QPushButton* TakeTheirsButton(int row) const { return views_.at(static_cast<std::size_t>(row)).takeTheirs; }
  QString Summary() const;

 private:
  struct RowView {
    QWidget* box = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* keepMine = nullptr;   // null for a row the other writer deleted
    QPushButton* takeTheirs = nullptr;
  };

  common::ConflictHost* LiveHost() const;
  void FollowWindowInFront();
  void Clear();
  void Show(const std::vector<ConflictRow>& rows);
  RowView MakeRowView(const ConflictRow& row);
  QTableWidget* MakeTable(const ConflictRow& row);
  void Settle(const ConflictRow& row, bool keepMine);

  common::ConflictHost* host_ = nullptr;
  int listener_ = -1;
  QLabel* summary_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::vector<RowView> views_;
};

}  // namespace conflicts
