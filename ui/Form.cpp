/*
 * Gives a form object a window that can be loaded, shown, hidden and unloaded repeatedly. Load
 * builds the window and runs the creation hooks; Show, SetCaption and MenuBar call it themselves.
 * The close box and direct calls meet in Unload, which Form_Unload may refuse. Hiding a visible
 * form or unloading a loaded one tells the dismiss listeners.
 */
#include "ui/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "ui/Fonts.h"
#include "ui/Interaction.h"
#include "ui/Twips.h"

namespace ui {

// The top-level widget: its close box unloads the form.
class Form::TopLevel final : public QWidget {
 public:
  TopLevel(Form& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (form_.Unload()) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  Form& form_;
};

namespace {

Qt::WindowFlags FlagsFor(const FormDesign& d) {
  // CustomizeWindowHint drops the default decorations, so each is added by hand: without a control
  // box and caption there is no title bar, and minButton counts only with a control box.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  if (d.border == FormDesign::Border::FixedDialog) flags |= Qt::Dialog;
  if (!d.showInTaskbar) flags |= Qt::Tool;
  if (d.controlBox || !d.caption.isEmpty()) flags |= Qt::WindowTitleHint;
  if (d.controlBox) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  if (d.controlBox && d.minButton) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

// The form's class without its namespace ("frmChapter35"): the window's
// object name, by which the program's trace tells which window worked.
QString ClassNameOf(const Form& form) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(form).name(), nullptr, nullptr, &status);
  QString name = QString::fromUtf8(status == 0 && demangled ? demangled : typeid(form).name());
  // __cxa_demangle allocates with malloc, hence free, which also accepts null.
  std::free(demangled);
  // "ns::frmChapter35" has its last colon at 3, so the name starts at 4; without a colon, -1 + 1
  // keeps it whole.
  return name.mid(name.lastIndexOf(':') + 1);
}

}  // namespace

Form::Form(FormDesign design) : design_(std::move(design)), caption_(design_.caption) {}

Form::~Form() {
  // Forms live for the whole run; one still loaded when the program ends
  // outlives the application object, and then its window is left to the system.
  if (QCoreApplication::instance()) delete window_.data();
}

void Form::Load() {
  if (IsLoaded()) return;
  auto* window = new TopLevel(*this, FlagsFor(design_));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->setFont(DefaultFont());
  window->setWindowTitle(caption_);
  window->setObjectName(ClassNameOf(*this));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* client = new QWidget(window);
  client->setFixedSize(TwipsToPixels(design_.clientWidth), TwipsToPixels(design_.clientHeight));
  layout->addWidget(client);
  // Set before the hooks below, which may call members that use window_.
  window_ = window;
  client_ = client;
  centred_ = false;
  CreateControls();
  Form_Load();
}

bool Form::Unload() {
  if (!IsLoaded()) return true;
  bool cancel = false;
  Form_Unload(cancel);
  if (cancel) return false;
  QWidget* window = window_;
  DestroyControls();
  // Cleared before the listeners are told, so none of them reaches the dying window through this
  // form.
  window_ = nullptr;
  client_ = nullptr;
  menuBar_ = nullptr;
  window->hide();
  // The window may be in the middle of its own close event: delete it later.
  window->deleteLater();
  NotifyDismissed();
  return true;
}

void Form::SetCaption(const QString& caption) {
  Load();
  caption_ = caption;
  window_->setWindowTitle(caption);
}

QString Form::Caption() const { return caption_; }

void Form::Show(ShowMode mode, Form* owner) {
  Load();
  const bool toOwner = mode == ShowMode::Modal && owner && owner != this && owner->IsLoaded();
  if (toOwner) {
    // winId forces the native window into being; before that windowHandle may be null.
    window_->winId();
    owner->Window()->winId();
    window_->windowHandle()->setTransientParent(owner->Window()->windowHandle());
  } else if (window_->windowHandle()) {
    // Drops the owner left from an earlier modal show.
    window_->windowHandle()->setTransientParent(nullptr);
  }
  // Set before show, since a change of modality on a visible window has no effect until it is
  // hidden and shown again.
  window_->setWindowModality(mode == ShowMode::Modeless ? Qt::NonModal
                             : toOwner                  ? Qt::WindowModal
                                                        : Qt::ApplicationModal);
  window_->adjustSize();
  window_->setFixedSize(window_->sizeHint());
  // Only until centring succeeds after a Load; later shows leave the window where the user put it.
  if (!centred_) CenterOnScreen();
  window_->show();
  window_->activateWindow();
  if (mode == ShowMode::Modal) Interaction::Current().RunModal(*this);
}

// The window and its controls stay loaded, and a form not visible tells no one.
void Form::Hide() {
  if (!IsLoaded() || !window_->isVisible()) return;
  window_->hide();
  NotifyDismissed();
}

bool Form::IsVisible() const { return IsLoaded() && window_->isVisible(); }

QMenuBar* Form::MenuBar() {
  Load();
  if (!menuBar_) {
    menuBar_ = new QMenuBar(window_);
    menuBar_->setNativeMenuBar(false);
    // The cast relies on Load having given the window a QVBoxLayout.
    static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(menuBar_);
  }
  return menuBar_;
}

int Form::AddDismissListener(Listener listener) {
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void Form::RemoveDismissListener(int id) { listeners_.erase(id); }

void Form::CenterOnScreen() {
  const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  // centred_ stays false, so the next Show tries again.
  if (!screen) return;
  QRect frame = window_->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window_->move(frame.topLeft());
  centred_ = true;
}

void Form::NotifyDismissed() {
  // A listener may remove itself while we call it: iterate over a copy.
  const auto listeners = listeners_;
  // A listener removed by another during this round is still called from the copy.
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace ui
