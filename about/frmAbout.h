#pragma once

#include <QCursor>
#include <QLabel>
#include <string>

#include "about/Image.h"
#include "platform/RegistryHive.h"
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Line.h"

namespace about {

struct frmAboutControls {
  explicit frmAboutControls(ui::Form& form);
  QLabel* picIcon;
  ui::Label* lblTitle;
  ui::Label* lblVersion;
  ui::Label* lblDescription;
  Image* imgLogo;
  Image* imgCursor;  // never shown: it holds the pointer used over the banner
  ui::ControlArray<ui::Line> Line1;
  ui::Label* lblDisclaimer;
  ui::CommandButton* cmdOK;
  ui::CommandButton* cmdSysInfo;
};

// The About box: title, version and description, the publisher's notice, a
// banner that hands the publisher's address to the desktop, and a button that
// starts the system-information tool found through the registry.
class frmAbout : public ui::FormOf<frmAboutControls> {
 public:
  static frmAbout& Instance();

  enum MousePointerConstants { vbDefault = 0, vbCustom = 99 };

  // Starts the system-information tool, or says that it is unavailable.
  void StartSysInfo();
  // Reads value SubKeyRef of key KeyName below KeyRoot into KeyVal; true when
  // it was read. Only KeyVal is written. A value without data raises a
  // run-time error for the caller.
  bool GetKeyValue(platform::HKEY KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                   std::string& KeyVal);

  void cmdOK_Click();
  void cmdSysInfo_Click() { StartSysInfo(); }
  void imgLogo_Click();
  void imgLogo_MouseMove();
  void Form_MouseMove();

  // The window's pointer over its surface: vbDefault, or vbCustom = MouseIcon.
  int MousePointer() const;
  void SetMousePointer(int pointer);
  void SetMouseIcon(const QCursor& icon) { m_mouseIcon = icon; }

 protected:
  void Form_Load() override;

 private:
  frmAbout();
  bool StartSysInfoFromRegistry();

  QCursor m_mouseIcon;
};

}  // namespace about
