#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class QMenuBar;

namespace ui {

// How a window is designed: its client area in twips and its border.
struct FormDesign {
  enum class Border { FixedSingle, FixedDialog };
  int clientWidth = 4800;   // twips, below the title and menu bars
  int clientHeight = 3600;  // twips
  Border border = Border::FixedSingle;
  bool minButton = false;
  bool controlBox = true;     // the close box (and the title bar's buttons)
  bool showInTaskbar = true;
  QString caption;
};

enum class ShowMode { Modeless, Modal };

// A window that exists once for the whole run. Loading creates its window and
// controls and runs Form_Load; unloading runs Form_Unload and destroys them.
// Everything else the derived form holds keeps its value between openings.
class Form {
 public:
  explicit Form(FormDesign design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  bool IsLoaded() const noexcept { return window_ != nullptr; }
  void Load();    // does nothing when already loaded
  bool Unload();  // false when Form_Unload cancelled it

  // Setting the caption of an unloaded form loads it first.
  void SetCaption(const QString& caption);
  QString Caption() const;

  // Loads the form if needed; Modal returns once the form is hidden or
  // unloaded. Modal with an owner blocks only the owner (loaded), so a
  // modeless window beside them stays usable; without one, every window.
  void Show(ShowMode mode = ShowMode::Modeless, Form* owner = nullptr);
  void Hide();
  bool IsVisible() const;

  // The top-level window, and the area below its menu bar where controls
  // stand. Both are null while the form is not loaded.
  QWidget* Window() const noexcept { return window_; }
  QWidget* Client() const noexcept { return client_; }
  QMenuBar* MenuBar();  // created on first use

  // Called whenever the form is hidden or unloaded (modal loops wait on it).
  using Listener = std::function<void()>;
  int AddDismissListener(Listener listener);
  void RemoveDismissListener(int id);

 protected:
  // Builds every control into Client(); the derived form keeps pointers.
  virtual void CreateControls() = 0;
  // Forgets those pointers; the widgets go with the window.
  virtual void DestroyControls() = 0;
  virtual void Form_Load() {}
  virtual void Form_Unload(bool& cancel) { (void)cancel; }

 private:
  class TopLevel;
  void CenterOnScreen();
  void NotifyDismissed();

  FormDesign design_;
  QString caption_;
  QPointer<QWidget> window_;
  QPointer<QWidget> client_;
  QPointer<QMenuBar> menuBar_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 0;
  bool centred_ = false;
};

// A form whose controls live in one struct, built at load and dropped at
// unload: `Controls` is constructed from the loading Form (its Client() and,
// where it has menus, its MenuBar()).
template <class Controls>
class FormOf : public Form {
 public:
  using Form::Form;
  // Touching a control of an unloaded form loads it, as it does on the desktop.
  Controls& Ctl() {
    Load();
    return *controls_;
  }
  bool HasControls() const { return controls_ != nullptr; }

 protected:
  void CreateControls() override { controls_ = std::make_unique<Controls>(static_cast<Form&>(*this)); }
  void DestroyControls() override { controls_.reset(); }

 private:
  std::unique_ptr<Controls> controls_;
};

}  // namespace ui
