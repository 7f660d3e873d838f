/*
 * Sends message boxes, beeps and modal waits to one current implementation: the installed one, or
 * else a desktop one made at first use. MsgBox and Beep look it up at each call, so a replacement
 * counts from the next call on. Install takes no ownership; the installed object must outlive its
 * use here.
 */
#include "ui/Interaction.h"

#include <QAbstractButton>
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
    // Styles are bits: vbYesNo + vbQuestion is 36, where 36 & 16 is 0 and 36 & 32 is not, giving
    // the question icon. Critical wins if both are set.
    const QMessageBox::Icon icon = (style & vbCritical)   ? QMessageBox::Critical
                                   : (style & vbQuestion) ? QMessageBox::Question
                                                          : QMessageBox::NoIcon;
    // The low three bits hold the button set: 36 & 7 is 4, vbYesNo. Other sets get a lone OK.
    if ((style & 7) == vbYesNo) return AskYesOrNo(icon, text, caption);
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return vbOK;
  }

  // "Ne" is the default, so that a Return pressed without reading does nothing.
  static int AskYesOrNo(QMessageBox::Icon icon, const QString& text, const QString& caption) {
    QMessageBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText("Da");
    box.button(QMessageBox::No)->setText("Ne");
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
  }

  void Beep() override { QApplication::beep(); }

  void RunModal(Form& form) override {
    // A form that is not showing may send no further dismissal, and the loop would wait for ever.
    if (!form.IsVisible()) return;
    QEventLoop loop;
    const auto listener = form.AddDismissListener([&loop] { loop.quit(); });
    loop.exec();
    // The listener refers to the local loop, so it must go before this method returns.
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
