#pragma once

#include <QPixmap>
#include <QScrollBar>

namespace tracewindow {

// A scroll bar that draws itself again only when it changed. A view lays
// itself out with every burst of rows, setting its bars' steps and
// restacking them, which repaints both bars whole; a bar whose range,
// place and state stayed the same is shown as it was last drawn. It fills
// its whole place itself, so the window need not paint beneath it, nor
// beneath the holder a view puts it in while it fills that holder whole.
class SteadyScrollBar final : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  struct Look {
    int minimum = 0, maximum = -1, value = 0, pageStep = 0;
    QSize size;
    qreal pixelRatio = 0;
    bool enabled = false, active = false;
    bool operator==(const Look&) const = default;
  };
  Look Now() const;
  void CoverHolder();

  int shownSingleStep_ = -1, shownPageStep_ = -1;
  QPixmap drawn_;
  Look drawnLook_;
};

}  // namespace tracewindow
