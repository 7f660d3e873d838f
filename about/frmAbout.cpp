#include "about/frmAbout.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <filesystem>
#include <system_error>
#include <vector>

#include "about/Pictures.h"
#include "about/PublisherSettings.h"
#include "data/errors/RuntimeError.h"
#include "platform/AppInfo.h"
#include "platform/Registry.h"
#include "platform/RuntimeErrorNumbers.h"
#include "platform/Shell.h"
#include "ui/Interaction.h"
#include "ui/TabOrder.h"
#include "ui/Twips.h"

namespace about {

namespace {

// Where the system-information tool is registered.
const std::string kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const std::string kSysInfoValue = "PATH";
const std::string kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const std::string kSysInfoFolderValue = "MSINFO";
const std::string kSysInfoProgram = "MSINFO32.EXE";

constexpr std::uint32_t kValueBufferSize = 1024;

const char kUnavailable[] = "System Information Is Unavailable At This Time";

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 5730;
  d.clientHeight = 3555;
  d.border = ui::FormDesign::Border::FixedDialog;
  d.controlBox = false;
  d.showInTaskbar = false;
  return d;
}

QString AppTitle() { return QString::fromStdString(platform::AppTitle()); }

ui::Label* NewLabel(QWidget* parent, const QString& caption, bool blackText) {
  auto* label = new ui::Label(parent);
  label->SetCaption(caption);
  if (blackText) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
  }
  return label;
}

// The mouse moving over the window's own surface, not over one of its controls.
class SurfaceMouseMoves final : public QObject {
 public:
  SurfaceMouseMoves(QWidget* surface, std::function<void()> handler)
      : QObject(surface), surface_(surface), handler_(std::move(handler)) {
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == surface_ && event->type() == QEvent::MouseMove &&
        !surface_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
      handler_();
    return false;
  }

 private:
  QWidget* surface_;
  std::function<void()> handler_;
};

// The value's bytes as text, without a closing NUL. A value with no data has
// no last byte to look at: that is a run-time error.
std::string ValueText(const std::vector<std::uint8_t>& buffer, std::uint32_t size) {
  if (size == 0) throw data::RuntimeError(platform::ErrorNumber::InvalidProcedureCall, "Invalid procedure call or argument");
  std::string text(buffer.begin(), buffer.begin() + size);
  if (text.back() == '\0') text.pop_back();
  return text;
}

// A DWORD's bytes, lowest first, as a decimal number.
std::string DwordText(const std::string& bytes) {
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
    number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return std::to_string(number);
}

bool IsNormalFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A window without a caption gets no frame from the window manager at all:
// the dialog draws its own raised dialog border, below every control.
void AddDialogBorder(QWidget* client) {
  auto* border = new QFrame(client);
  border->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  border->setGeometry(client->rect());
  border->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

frmAboutControls::frmAboutControls(ui::Form& form) {
  QWidget* client = form.Client();
  AddDialogBorder(client);
  picIcon = ui::Place(new QLabel(client), 240, 240, 480, 480);
  picIcon->setPixmap(IconPicture());
  picIcon->resize(picIcon->pixmap().size());  // the picture box sizes itself to its picture

  lblTitle = ui::Place(NewLabel(client, "Application Title", true), 1020, 240, 3885, 225);
  lblVersion = ui::Place(NewLabel(client, "Version", false), 1020, 540, 3885, 225);
  lblDescription = ui::Place(NewLabel(client, "App Description", true), 1020, 840, 3885, 225);

  imgLogo = ui::Place(new Image(client), 240, 1560, 5235, 660);
  imgLogo->SetPicture(BannerPicture());
  imgCursor = ui::Place(new Image(client), 480, 1620, 480, 480);
  const CursorPicture hand = HandPointer();
  imgCursor->SetPicture(hand.image, hand.hotSpot);
  imgCursor->hide();

  // Grey over white: one sunken line between the banner and the notice.
  Line1.Add(1, new ui::Line(client, 90, 2445, 5654, 2445, QColor(128, 128, 128), 1));
  Line1.Add(0, new ui::Line(client, 105, 2460, 5654, 2460, Qt::white, 2));

  lblDisclaimer = ui::Place(NewLabel(client, "Warning: ...", true), 255, 2625, 3870, 825);

  cmdOK = ui::Place(new ui::CommandButton(client), 4245, 2625, 1260, 345);
  cmdOK->SetCaption("OK");
  cmdOK->SetDefaultButton(true);
  cmdOK->SetCancelButton(true);
  cmdSysInfo = ui::Place(new ui::CommandButton(client), 4260, 3075, 1245, 345);
  cmdSysInfo->SetCaption("&System Info...");
  ui::SetTabOrder({imgLogo, cmdOK, cmdSysInfo});
}

frmAbout& frmAbout::Instance() {
  static frmAbout form;
  return form;
}

frmAbout::frmAbout() : FormOf(Design()) {}

void frmAbout::Form_Load() {
  auto& c = Ctl();
  const platform::Version version = platform::AppVersion();
  c.lblVersion->SetCaption(QString("Version %1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));
  c.lblTitle->SetCaption(c.lblTitle->Caption() + ": " + AppTitle());
  c.lblDescription->SetCaption(c.lblDescription->Caption() + ": " + "ADO Sample application");
  c.lblDisclaimer->SetCaption(QString(publisher::kAuthorLine) + "\r\n\r\n" + publisher::kRightsLine);
  c.imgLogo->SetToolTip(QString("Click to visit ") + publisher::kSiteAddress);

  c.cmdOK->OnClick([this] { cmdOK_Click(); });
  c.cmdSysInfo->OnClick([this] { cmdSysInfo_Click(); });
  c.imgLogo->OnClick([this] { imgLogo_Click(); });
  c.imgLogo->OnMouseMove([this] { imgLogo_MouseMove(); });
  new SurfaceMouseMoves(Client(), [this] { Form_MouseMove(); });
  c.cmdOK->setFocus();
}

void frmAbout::cmdOK_Click() { Unload(); }

void frmAbout::imgLogo_Click() {
  // Whatever the desktop makes of the address, nothing is reported.
  (void)platform::Shell::Current().OpenWithDefaultHandler(publisher::kSiteAddress);
}

void frmAbout::imgLogo_MouseMove() {
  SetMouseIcon(Ctl().imgCursor->PictureAsPointer());
  SetMousePointer(vbCustom);
}

void frmAbout::Form_MouseMove() {
  if (MousePointer() != vbDefault) SetMousePointer(vbDefault);
}

// The pointer is set on the client area, which covers the whole window: a
// top-level window cannot tell afterwards whether it has a pointer of its own.
int frmAbout::MousePointer() const {
  return Client() && Client()->testAttribute(Qt::WA_SetCursor) ? vbCustom : vbDefault;
}

void frmAbout::SetMousePointer(int pointer) {
  Load();
  if (pointer == vbCustom) {
    Client()->setCursor(m_mouseIcon);
  } else {
    Client()->unsetCursor();
  }
}

void frmAbout::StartSysInfo() {
  try {
    if (StartSysInfoFromRegistry()) return;
  } catch (const std::exception&) {
    // Every failure, whatever raised it, ends in the one message below.
  }
  ui::MsgBox(kUnavailable, ui::vbOKOnly, AppTitle());
}

// True once the tool has been started; false when it cannot be found or
// does not start.
bool frmAbout::StartSysInfoFromRegistry() {
  std::string SysInfoPath;
  // The path read is one program, started with no arguments and no shell.
  if (GetKeyValue(platform::HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, SysInfoPath))
    return platform::Shell::Current().StartProgram(SysInfoPath);
  if (GetKeyValue(platform::HKEY_LOCAL_MACHINE, kSysInfoFolderKey, kSysInfoFolderValue, SysInfoPath)) {
    const std::string program = SysInfoPath + "/" + kSysInfoProgram;
    if (IsNormalFile(program)) return platform::Shell::Current().StartProgram(program);
  }
  return false;
}

bool frmAbout::GetKeyValue(platform::HKEY KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                           std::string& KeyVal) {
  platform::KeyHandle hKey;  // closed on every way out
  std::vector<std::uint8_t> tmpVal(kValueBufferSize, 0);
  std::uint32_t KeyValSize = kValueBufferSize;
  std::uint32_t KeyValType = platform::REG_NONE;
  if (platform::RegOpenKeyExA(KeyRoot, KeyName, 0, platform::KEY_READ, hKey.Receive()) != platform::ERROR_SUCCESS ||
      platform::RegQueryValueExA(hKey.Get(), SubKeyRef, &KeyValType, tmpVal.data(), &KeyValSize) !=
          platform::ERROR_SUCCESS) {
    KeyVal.clear();
    return false;
  }
  const std::string text = ValueText(tmpVal, KeyValSize);
  switch (KeyValType) {
    case platform::REG_SZ: KeyVal = text; break;
    case platform::REG_DWORD: KeyVal = DwordText(text); break;
    default: break;  // other types leave KeyVal as it was
  }
  return true;
}

}  // namespace about
