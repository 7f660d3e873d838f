/*
 * Keeps a property on the lower control in step with whether the upper one hides it. An event
 * filter on both controls works the answer out again at each relevant event, and only a changed
 * answer touches the property, focus policy and accessibility state. IsCovered just reads the
 * property, so a control never paired counts as uncovered.
 */
#include "ui/Covering.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>

namespace ui {

namespace {

constexpr char kCoveredProperty[] = "tralmonaCovered";

// Watches both controls and sets the lower one's reach whenever either is
// shown, hidden, moved, resized or restacked.
class CoverWatch final : public QObject {
 public:
  // Being the lower control's child, the watch is deleted with it. The focus policy to restore is
  // read once, here, so set it before pairing.
  CoverWatch(QWidget& lower, QWidget& upper) : QObject(&lower), lower_(&lower), upper_(&upper),
                                               ownPolicy_(lower.focusPolicy()) {
    lower.installEventFilter(this);
    upper.installEventFilter(this);
    Update();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::ZOrderChange:
        Update();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool Covered() const {
    // Geometries compare only under one parent. isHidden() tells of explicit hiding, so an upper
    // control in a window not yet shown still counts.
    if (!upper_ || upper_->isHidden() || upper_->parentWidget() != lower_->parentWidget()) return false;
    // Partial overlap is not covering: for a lower control spanning x 10 to 89, an upper one
    // spanning 0 to 84 fails.
    if (!upper_->geometry().contains(lower_->geometry())) return false;
    // Later among the parent's children is higher in the stack.
    const QObjectList& siblings = lower_->parentWidget()->children();
    return siblings.indexOf(upper_) > siblings.indexOf(lower_);
  }

  void Update() {
    const bool covered = Covered();
    if (covered == IsCovered(*lower_)) return;
    lower_->setProperty(kCoveredProperty, covered);
    lower_->setFocusPolicy(covered ? Qt::NoFocus : ownPolicy_);
    // These bits name which states changed, not their new values. The property is set beforehand,
    // so a listener that asks at once gets the new state.
    QAccessible::State changed;
    changed.invisible = true;
    changed.focusable = true;
    QAccessibleStateChangeEvent event(lower_, changed);
    QAccessible::updateAccessibility(&event);
  }

  QPointer<QWidget> lower_;
  QPointer<QWidget> upper_;
  Qt::FocusPolicy ownPolicy_;
};

}  // namespace

void KeepOutOfReachWhileCovered(QWidget& lower, QWidget& upper) { new CoverWatch(lower, upper); }

bool IsCovered(const QWidget& control) { return control.property(kCoveredProperty).toBool(); }

}  // namespace ui
