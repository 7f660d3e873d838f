/*
 * Reads a conflict's table back as plain lines for the tests to compare, and checks the texts a
 * screen reader gets from the same table and its buttons.
 */
#include "tests/conflicts/PanelChecks.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

namespace conflictstest {

namespace {

// The mark is taken from the spoken text, not from the look of the cell, so a difference that is
// only drawn does not count.
bool Marked(const QTableWidgetItem* item) { return item->data(Qt::AccessibleTextRole).toString().contains("razlikuje se"); }

}  // namespace

QStringList TableLines(const conflicts::ConflictsPanel& panel, int row) {
  QStringList lines;
  const QTableWidget* table = panel.Table(row);
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
      cells << table->item(r, c)->text() + (Marked(table->item(r, c)) ? "*" : "");
    lines << cells.join(" | ");
  }
  return lines;
}

void ExpectNamedForScreenReader(const conflicts::ConflictsPanel& panel, int row) {
  const QTableWidget* table = panel.Table(row);
  EXPECT_TRUE(table->accessibleName().startsWith("Sukob u redu ")) << table->accessibleName().toStdString();
  const QStringList headers = {"Polje", "Moja vrednost", "Pročitano", "Sada u bazi"};
  // The table may have at most four columns, one for each name in headers.
  for (int c = 0; c < table->columnCount(); ++c) EXPECT_EQ(table->horizontalHeaderItem(c)->text(), headers[c]);
  // Each value is heard with its field and its column, then whether it differs.
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 1; c < table->columnCount(); ++c) {
      const QTableWidgetItem* item = table->item(r, c);
      const QString heard = item->data(Qt::AccessibleTextRole).toString();
      EXPECT_TRUE(heard.startsWith(table->item(r, 0)->text() + ", " + headers[c] + ": " + item->text()))
          << heard.toStdString();
    }
  // There is no such button when the other writer deleted the row, but the one for taking theirs
  // must exist for every row.
  if (panel.KeepMineButton(row)) {
    EXPECT_EQ(panel.KeepMineButton(row)->accessibleName(), "Zadrži moje");
  }
  EXPECT_EQ(panel.TakeTheirsButton(row)->accessibleName(), "Uzmi njihovo");
}

}  // namespace conflictstest
