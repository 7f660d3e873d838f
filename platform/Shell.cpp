/*
 * Passes addresses and programs to the desktop through Qt, behind one replaceable pointer that is
 * looked up at each call to Current. While nothing is installed, a single desktop shell, built on
 * first use, answers.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

class DesktopShell final : public Shell {
 public:
  bool OpenWithDefaultHandler(const std::string& address) override {
    const QUrl url(QString::fromStdString(address));
    return url.isValid() && QDesktopServices::openUrl(url);
  }

  bool StartProgram(const std::string& path) override {
    if (path.empty()) return false;
    // The program and an empty argument list: QProcess runs it directly.
    return QProcess::startDetached(QFile::decodeName(path.c_str()), QStringList());
  }
};

DesktopShell& Desktop() {
  static DesktopShell desktop;
  return desktop;
}

Shell* installed = nullptr;

}  // namespace

Shell& Shell::Current() { return installed ? *installed : Desktop(); }

// The pointer is only borrowed: an installed shell must stay alive until another one or nullptr
// replaces it.
void Shell::Install(Shell* shell) { installed = shell; }

}  // namespace platform
