/*
 * Shows the rows whose last send failed in the chapter window being followed, one box per row with
 * a table of values and the buttons that settle it. A new window in front or a notice from the
 * followed host leads to Refresh, which reads the conflicts again and rebuilds the boxes. A button
 * goes through Settle, which changes the host's recordset and then refreshes too. The followed
 * host is a plain pointer that may outlast its window, so LiveHost looks it up among the living
 * hosts first.
 */
#include "conflicts/ConflictsPanel.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "common/ConflictHost.h"
#include "common/ErrorReporting.h"
#include "data/values/TextForm.h"

namespace conflicts {

namespace {

// MakeTable fills the columns by index in this order.
const QStringList kColumns = {"Polje", "Moja vrednost", "Pročitano", "Sada u bazi"};
const QColor kDiffers(255, 224, 138);

QString TextOf(const data::Value& v) {
  if (v.IsNull() || v.IsEmpty()) return "Null";
  return QString::fromStdString(data::ToText(v));
}

// The order of the tests matters when several status bits are set: a row deleted on both sides is
// described as deleted by the other user. A row with none of the three bits failed for some other
// reason.
QString WhatHappened(const ConflictRow& row) {
  if (row.DeletedInDatabase()) return "drugi korisnik ga je obrisao posle čitanja";
  if (row.DeletedHere()) return "obrisali ste ga, a drugi korisnik ga je promenio posle čitanja";
  if (row.status & data::adRecConcurrencyViolation) return "drugi korisnik ga je promenio posle čitanja";
  return "baza ga je odbila";
}

// A cell that differs from the value read is marked for the eye and named so for a screen reader.
QTableWidgetItem* Cell(const QString& text, bool differs) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (!differs) return item;
  item->setBackground(kDiffers);
  QFont bold = item->font();
  bold.setBold(true);
  item->setFont(bold);
  const QString named = text + ", razlikuje se od pročitane vrednosti";
  item->setData(Qt::AccessibleTextRole, named);
  item->setToolTip("Razlikuje se od pročitane vrednosti");
  return item;
}

QPushButton* Button(const QString& caption, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(caption);
  button->setAccessibleDescription(tip);
  button->setToolTip(tip);
  return button;
}

}  // namespace

ConflictsPanel::ConflictsPanel(QWidget* parent) : QWidget(parent) {
  setAccessibleName("Sukobi");
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* rows = new QWidget(scroll);
  rowsLayout_ = new QVBoxLayout(rows);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  // The stretch stays the last item and pushes the boxes to the top; Show inserts in front of it.
  rowsLayout_->addStretch();
  scroll->setWidget(rows);
  layout->addWidget(scroll, 1);
  // With the panel as context object, Qt drops the connection when the panel is destroyed.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowWindowInFront(); });
  Refresh();
}

// The listener captures this panel, so a host that lives on must forget it here or its next notice
// would call a destroyed object.
ConflictsPanel::~ConflictsPanel() {
  if (common::ConflictHost* host = LiveHost()) host->RemoveRowsListener(listener_);
}

// A chapter window may have been dropped since it was followed.
common::ConflictHost* ConflictsPanel::LiveHost() const {
  // Only addresses are compared; host_ itself is not touched, as it may point to a destroyed
  // window.
  const auto& all = common::ConflictHost::All();
  return std::find(all.begin(), all.end(), host_) != all.end() ? host_ : nullptr;
}

// Listener ids are counted separately by each host, so listener_ means something only together
// with host_, and the old one is removed before both change. A null host leaves -1, an id no host
// gives out, since they count from 0. Following the same host again only refreshes.
void ConflictsPanel::Follow(common::ConflictHost* host) {
  if (host != host_) {
    if (common::ConflictHost* old = LiveHost()) old->RemoveRowsListener(listener_);
    host_ = host;
    listener_ = host_ ? host_->AddRowsListener([this] { Refresh(); }) : -1;
  }
  Refresh();
}

// The panel stands in a window of its own: taking the focus there keeps the
// chapter window followed.
void ConflictsPanel::FollowWindowInFront() {
  const QWindow* front = QGuiApplication::focusWindow();
  // No window of the program has the focus, for example while another program is in front; the
  // followed host stays.
  if (!front) return;
  for (common::ConflictHost* host : common::ConflictHost::All()) {
    const QWidget* window = host->HostWindow();
    if (window && window->windowHandle() == front) {
      if (host != host_) Follow(host);
      return;
    }
  }
}

QString ConflictsPanel::Summary() const { return summary_->text(); }

void ConflictsPanel::Clear() {
  // A button of a row may be the one being clicked: the rows go once it is done.
  for (RowView& view : views_) {
    // Hidden at once, so that the old boxes do not stand beside the new ones until the event loop
    // deletes them.
    view.box->hide();
    view.box->deleteLater();
  }
  views_.clear();
}

// The recordset is asked for afresh each time, because the window may have unloaded or opened
// another since. With no host, or a recordset that is closed or not client-side, the list stays
// empty and the summary says so.
void ConflictsPanel::Refresh() {
  Clear();
  std::vector<ConflictRow> rows;
  common::ConflictHost* host = LiveHost();
  data::Recordset* rs = host ? host->HeldRecordset() : nullptr;
  if (rs && rs->State() == data::adStateOpen && rs->CursorLocation() == data::adUseClient) {
    try {
      rows = ReadConflicts(*rs);
    } catch (const data::RuntimeError&) {
      rows.clear();  // a recordset that cannot show its rows has none to settle
    }
  }
  Show(rows);
}

void ConflictsPanel::Show(const std::vector<ConflictRow>& rows) {
  summary_->setText(rows.empty() ? "Nema redova čije slanje nije uspelo."
                                 : QString("Redovi čije poslednje slanje nije uspelo: %1. Za svaki red izaberite: "
                                           "\"Zadrži moje\" pa ponovo pošaljite, ili \"Uzmi njihovo\".")
                                       .arg(rows.size()));
  for (const ConflictRow& row : rows) {
    views_.push_back(MakeRowView(row));
    // With two boxes before the stretch the count is 3, so the new box goes in at index 2, below
    // them and above the stretch.
    rowsLayout_->insertWidget(rowsLayout_->count() - 1, views_.back().box);
    views_.back().box->show();  // a layout would show it only once events are next handled
  }
}

ConflictsPanel::RowView ConflictsPanel::MakeRowView(const ConflictRow& row) {
  RowView view;
  auto* box = new QFrame;
  box->setFrameShape(QFrame::StyledPanel);
  view.box = box;
  auto* layout = new QVBoxLayout(box);
  auto* title = new QLabel(QString::fromStdString(row.key) + ": " + WhatHappened(row), box);
  title->setWordWrap(true);
  layout->addWidget(title);
  view.table = MakeTable(row);
  view.table->setParent(box);
  layout->addWidget(view.table);
  auto* buttons = new QHBoxLayout;
  const QString key = QString::fromStdString(row.key);
  // Keeping one's own values means sending them again, and a row deleted from the database is no
  // longer there to receive them.
  if (!row.DeletedInDatabase()) {
    view.keepMine = Button("Zadrži moje", "Zadrži moje vrednosti u redu " + key + ", pa ponovo pošaljite", box);
    buttons->addWidget(view.keepMine);
    // The handler holds its own copy of the row, since the list built in Refresh is gone by the
    // time of a click.
    connect(view.keepMine, &QPushButton::clicked, this, [this, row] { Settle(row, true); });
  }
  view.takeTheirs = Button("Uzmi njihovo", "Uzmi vrednosti iz baze za red " + key, box);
  buttons->addWidget(view.takeTheirs);
  connect(view.takeTheirs, &QPushButton::clicked, this, [this, row] { Settle(row, false); });
  buttons->addStretch();
  layout->addLayout(buttons);
  return view;
}

QTableWidget* ConflictsPanel::MakeTable(const ConflictRow& row) {
  auto* table = new QTableWidget(static_cast<int>(row.fields.size()), kColumns.size());
  table->setAccessibleName("Sukob u redu " + QString::fromStdString(row.key));
  table->setHorizontalHeaderLabels(kColumns);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r < static_cast<int>(row.fields.size()); ++r) {
    const FieldConflict& f = row.fields[static_cast<std::size_t>(r)];
    table->setItem(r, 0, Cell(QString::fromStdString(f.name), false));
    // A deleted side has no value to compare, so its cell says so and is marked as differing in
    // each field listed.
    table->setItem(r, 1, row.DeletedHere() ? Cell("(obrisan)", true) : Cell(TextOf(f.mine), f.MineDiffers()));
    table->setItem(r, 2, Cell(TextOf(f.read), false));
    table->setItem(r, 3, row.DeletedInDatabase() ? Cell("(obrisan)", true) : Cell(TextOf(f.inDatabase), f.TheirsDiffers()));
  }
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Columns and rows are fitted to their contents first, because the sums below read those sizes.
  table->resizeColumnsToContents();
  table->resizeRowsToContents();
  // As wide and as tall as its cells and headers, so that nothing of it scrolls away.
  int width = 2 * table->frameWidth();
  for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
  table->setMinimumWidth(width);
  // For example, a header of 24, a frame of 1 and three rows of 30 give 24 + 2 + 90 = 116.
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
  table->setFixedHeight(height);
  // Switched on only after the widths are summed, so that the last column counts with its
  // content's width; it then fills a wider panel.
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The window shows its row again only when the row settled is its current one.
void ConflictsPanel::Settle(const ConflictRow& row, bool keepMine) {
  common::ConflictHost* host = LiveHost();
  data::Recordset* rs = host ? host->HeldRecordset() : nullptr;
  if (rs && rs->State() == data::adStateOpen) {
    Settled settled = Settled::OtherRow;
    // A run-time error from the recordset is shown by Trap, which then returns false, and the
    // window is not asked to show its row.
    const bool done = common::Trap([&] { settled = keepMine ? KeepMine(*rs, row) : TakeTheirs(*rs, row); });
    // CurrentRowKept does not redraw the window: the row still holds the learner's own values.
    if (done && settled == Settled::CurrentRowChanged) host->ShowCurrentRowAgain();
  }
  // Done after a failure too, so that the boxes match whatever state the recordset was left in.
  Refresh();
}

}  // namespace conflicts
