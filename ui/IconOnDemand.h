#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>

namespace ui {

// An icon made only when a picture of it is first wanted: the window
// system asks for one when it shows a window's icon, a headless start
// never does, and a window need not decode a picture nobody sees (the
// first picture read loads every image plug-in Qt has).
class IconOnDemand final : public QIconEngine {
 public:
  explicit IconOnDemand(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("tralmona.on-demand"); }
  QIconEngine* clone() const override { return new IconOnDemand(*this); }

 private:
  const QIcon& Made();

  std::function<QIcon()> make_;
  QIcon icon_;
  bool made_ = false;
};

}  // namespace ui
