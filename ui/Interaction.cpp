/*
 * Routes message boxes, beeps and modal windows through one installed implementation, or through a
 * desktop one built on first use while none is installed. MsgBox and Beep look it up on each call,
 * so an installation takes effect at once; the pointer is not owned here.
 */
#include "ui/Interaction.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include "platform/AppInfo.h"
#include "ui/Form.h"

namespace ui {

namespace {

class DesktopInteraction final : public Interaction {
 public:
  int ShowMessage(const QString& text, int style, const QString& caption) override {
    QMessageBox box((style & vbCritical) ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return vbOK;
  }

  void Beep() override { QApplication::beep(); }

  void RunModal(Form& form) override {
    // A form already hidden would leave the loop waiting for a dismissal that has passed.
    if (!form.IsVisible()) return;
    QEventLoop loop;
    const auto listener = form.AddDismissListener([&loop] { loop.quit(); });
    loop.exec();
    // The listener refers to the local loop, so it must go before this returns.
    form.RemoveDismissListener(listener);
  }
};

DesktopInteraction& Desktop() {
  static DesktopInteraction desktop;
  return desktop;
}

Interaction* installed = nullptr;

}  // namespace

Interaction& Interaction::Current() { return installed ? *installed : Desktop(); }

void Interaction::Install(Interaction* interaction) { installed = interaction; }

int MsgBox(const QString& prompt, int style, const QString& title) {
  const QString caption = title.isEmpty() ? QString::fromStdString(platform::AppTitle()) : title;
  return Interaction::Current().ShowMessage(prompt, style, caption);
}

void Beep() { Interaction::Current().Beep(); }

}  // namespace ui
