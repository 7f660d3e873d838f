#pragma once

#include <QHeaderView>
#include <QPixmap>
#include <QStringList>
#include <QVector>

namespace tracewindow {

// The log's column headings, drawn again only when they changed. The view
// asks for the headings' size and repaints them whenever it lays itself out,
// with every burst of rows, although the captions and the columns stayed.
class SteadyHeader final : public QHeaderView {
 public:
  explicit SteadyHeader(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Look {
    QStringList captions;
    QVector<int> sections;  // each column's size in the order shown
    QVector<char> lit;      // and how the selection marks it
    int offset = 0;
    QSize size;
    qreal pixelRatio = 0;
    bool enabled = false, active = false;
    bool operator==(const Look&) const = default;
  };
  Look Now() const;
  QStringList Captions() const;
  void Forget();
  void DrawSections(QPainter& painter);

  mutable QSize sizeHint_;
  mutable QStringList measuredCaptions_;
  QPixmap drawn_;
  Look drawnLook_;
};

}  // namespace tracewindow
