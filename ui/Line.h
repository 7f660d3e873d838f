#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// A straight line between two points given in twips on its parent.
class Line : public QWidget {
  Q_OBJECT
 public:
  Line(QWidget* parent, int x1, int y1, int x2, int y2, QColor color = Qt::black, int widthPixels = 1);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint from_, to_;
  QColor color_;
  int width_;
};

}  // namespace ui
