// The Qt hello world once more, ended once its window has painted: the plain
// hello world ends when its event loop first runs, which comes before its
// first paint, while the program's main window has painted by then. Beside
// this one, the program is measured against a hello world doing what a
// learner sees it do.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class PaintedOnce final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  PaintedOnce hello("Zdravo, svete");
  hello.show();
  return application.exec();
}
