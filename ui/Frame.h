#pragma once

#include <QGroupBox>
#include <QString>

namespace ui {

// A captioned frame that holds other controls, placed relative to it.
class Frame : public QGroupBox {
  Q_OBJECT
 public:
  explicit Frame(QWidget* parent) : QGroupBox(parent) {}
  void SetCaption(const QString& caption) { setTitle(caption); }
  QString Caption() const { return title(); }
};

}  // namespace ui
