/*
 * Builds the waiting dialog and turns an attempt to dismiss it into a request to stop. The button,
 * Escape and the window's close button all lead to reject, which sets the flag that StopAsked
 * reports.
 */
#include "ui/WaitNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/AppInfo.h"

namespace ui {

namespace {

const QString kWaiting = QString::fromUtf8("Čekam server…");
const QString kStop = QStringLiteral("Prekini");

}  // namespace

WaitNote::WaitNote(QWidget* parent) : QDialog(parent) {
  setObjectName("WaitNote");
  setWindowTitle(QString::fromStdString(platform::AppTitle()));
  setWindowModality(Qt::ApplicationModal);
  setAccessibleName(kWaiting);
  text_ = new QLabel(kWaiting, this);
  text_->setAccessibleName(kWaiting);
  text_->setAlignment(Qt::AlignCenter);
  text_->setMinimumWidth(200);
  stop_ = new QPushButton(kStop, this);
  stop_->setAccessibleName(kStop);
  stop_->setAccessibleDescription(QString::fromUtf8("Prekida poziv servera; ništa nije sačuvano"));
  stop_->setDefault(true);
  stop_->setAutoDefault(true);
  connect(stop_, &QPushButton::clicked, this, &WaitNote::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addStretch();
  layout->addLayout(buttons);
  // The dialog keeps to its layout's size hint, so it refits itself when the text changes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  stop_->setFocus();
}

// Escape and the window's close button stop the call too; the note itself
// goes only when the call has ended.
void WaitNote::reject() {
  // QDialog::reject is not called, since it would hide the note at once. Another Escape only sets
  // the same state again.
  stopAsked_ = true;
  stop_->setEnabled(false);
  text_->setText(QString::fromUtf8("Prekidam…"));
}

}  // namespace ui
