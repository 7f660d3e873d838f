// What the benchmarks of the windows share besides BenchSupport.h: the
// connection string the windows read, and a seam that fails loudly instead of
// waiting for a person.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "common/DataSource.h"
#include "bench/BenchSupport.h"
#include "ui/Interaction.h"

namespace bench {

// The windows open what g_sConnString names, as after start-up.
inline void UseDatabase(const fs::path& file) { common::g_sConnString = ConnectionString(file); }

// Seconds the fastest of `runs` runs of `work` took.
inline double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
  return best;
}

// The fastest run of each of two pieces of work, run in turn so that a
// busy moment of the machine weighs on both alike.
inline std::pair<double, double> BestOfEach(int rounds, const std::function<void()>& first,
                                            const std::function<void()>& second) {
  double a = 1e300, b = 1e300;
  for (int i = 0; i < rounds; ++i) {
    a = std::min(a, Seconds(first));
    b = std::min(b, Seconds(second));
  }
  return {a, b};
}

// Counts the paint events a widget takes, so that a figure can tell a paint
// that drew from a repaint() that the platform dropped.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

 private:
  int paints_ = 0;
};

// Shows the window `widget` sits in and lets the event loop expose it, as a
// screen would, so that a repaint draws instead of being dropped.
inline void ShowExposed(QWidget* widget) {
  QWidget* window = widget->window();
  window->show();
  for (int i = 0; i < 3 && !window->windowHandle(); ++i) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// Paints the view's rows now and fails loudly when nothing was drawn.
inline void PaintNow(QAbstractItemView* view) {
  QWidget* viewport = view->viewport();
  PaintCounter* counter = nullptr;
  for (QObject* child : viewport->children())
    if (auto* c = dynamic_cast<PaintCounter*>(child)) counter = c;
  if (!counter) counter = new PaintCounter(viewport);
  const int before = counter->Paints();
  view->repaint();
  if (counter->Paints() == before) throw std::runtime_error("the view was asked to paint and drew nothing");
}

// After a jump to the last row (Ctrl+End: its last cell): that cell must be
// on screen and painted with a value, and the row must be the real last row,
// its key read, not an empty cell of a row not yet read.
inline void RequireLastRowShown(QAbstractItemView* view, const QString& expectedKey) {
  QAbstractItemModel* model = view->model();
  const QModelIndex current = view->currentIndex();
  if (current.row() != model->rowCount() - 1 || !view->visualRect(current).intersects(view->viewport()->rect()))
    throw std::runtime_error("the jump did not bring the last row into view (current row " +
                             std::to_string(current.row()) + " of " + std::to_string(model->rowCount()) + ")");
  const QString shown = model->data(current, Qt::DisplayRole).toString();
  const QString key = model->data(model->index(current.row(), 0), Qt::DisplayRole).toString();
  if (shown.isEmpty() || key != expectedKey)
    throw std::runtime_error("the last row shows [" + shown.toStdString() + "] with the key [" + key.toStdString() +
                             "], not the key [" + expectedKey.toStdString() + "]");
}

// No box may appear during a run: it would be an error the figures hide.
class NoPerson final : public ui::Interaction {
 public:
  int ShowMessage(const QString& text, int, const QString& caption) override {
    std::fprintf(stderr, "unexpected message box [%s] %s\n", qPrintable(caption), qPrintable(text));
    std::exit(1);
  }
  void Beep() override {}
  void RunModal(ui::Form&) override {}
};

// The main of a window's benchmark: an offscreen application where no box
// may appear, and the work, whose failure is printed under the program's name.
inline int RunWindowBench(int argc, char** argv, const char* name, const std::function<int()>& work) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  NoPerson noPerson;
  ui::Interaction::Install(&noPerson);
  int status = 0;
  try {
    status = work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    status = 1;
  }
  ui::Interaction::Install(nullptr);
  return status;
}

}  // namespace bench
