/*
 * Runs one frameless modal dialog with error, login and question pages in a page control whose
 * tabs are hidden. ShowModalForm picks the page from the message type, fills the texts, sizes and
 * centres the window, and enters exec. Showing the dialog dims the screen behind it and fades the
 * alpha in. Every way of closing (buttons, Esc, Enter, the window manager, reject) ends in
 * FadeOutWith. Its closing_ flag lets only the first request count, and its fade completion hides
 * the overlay and calls done. All created windows live in a static list that frmMessage points
 * into.
 */
#include "ui/message_window/message_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "platform/widgets/background.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/lines_label.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "ui/main_window/key_preview.h"
#include "utility/animations.h"
#include "utility/form_helpers.h"
#include "utility/gray_out.h"
#include "utility/keyboard_layout.h"

// Always the newest window from CreateMessageWindow; it is null before the first call and after
// FreeMessageWindows.
TfrmMessage* frmMessage = nullptr;

namespace {

// A function-local static, built on first use, that owns every message window until
// FreeMessageWindows clears it.
std::vector<std::unique_ptr<TfrmMessage>>& MessageWindows() {
  static std::vector<std::unique_ptr<TfrmMessage>> windows;
  return windows;
}

// Packed colour values that ColorFromBgr turns into colours; the QColor constants below are given
// directly.
constexpr quint32 kHeaderColor = 15790320;  // light grey
constexpr quint32 kCloseColor = 1381887;    // red
constexpr quint32 kConfirmColor = 65408;    // green
constexpr quint32 kEditColor = 16056319;    // light cream
constexpr QColor kClGray(128, 128, 128);
constexpr QColor kClInfoBk(255, 255, 225);
constexpr QColor kSilver(192, 192, 192);

// Draws every character of a password edit as "*"; a style sheet would replace the edit's frame
// and colours with the style's own.
class PasswordStarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QFont Tahoma(int pixels) { return PixelFont(QStringLiteral("Tahoma"), pixels); }

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

Panel* NewPanel(QWidget* parent, const char* name, quint32 bgr) {
  auto* panel = Named(new Panel(parent), name);
  panel->SetColor(ColorFromBgr(bgr));
  return panel;
}

// A coloured holder with a button filling it with margins of 5.
SpeedButton* NewHolderButton(Panel* holder, const char* name, const QString& caption, int pixels) {
  // The layout is installed on the holder, so the button fills the holder less its margins.
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(5, 5, 5, 5);
  auto* button = Named(new SpeedButton(holder), name);
  button->setText(caption);
  button->setFont(Tahoma(pixels));
  layout->addWidget(button);
  return button;
}

// A row of the login page: a caption 100 wide and an upper-case edit filling the rest.
Edit* NewLoginRow(Panel* row, QLabel*& label, const char* labelName, const QString& caption, const char* editName) {
  row->setFixedHeight(53);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(20);
  label = Named(new QLabel(caption, row), labelName);
  label->setFont(Tahoma(27));
  label->setFixedWidth(100);
  layout->addWidget(label);
  auto* edit = Named(new Edit(row), editName);
  edit->setAlignment(Qt::AlignCenter);
  edit->SetCharCase(CharCase::Upper);
  edit->SetColor(ColorFromBgr(kEditColor));
  edit->SetFocusColor(ColorFromBgr(kEditColor));
  edit->setFont(Tahoma(37));
  edit->SetFrameWidth(2);
  edit->SetFrameColor(ColorFromBgr(kHeaderColor));
  edit->SetFrameHotColor(kSilver);
  // Stretch 1 gives the edit all the width left after the fixed 100-wide caption and the 20
  // spacing.
  layout->addWidget(edit, 1);
  return edit;
}

}  // namespace

void CreateMessageWindow() {
  // Each call adds a new window. Older ones stay alive in the list, and frmMessage moves to the
  // newest.
  MessageWindows().push_back(std::make_unique<TfrmMessage>());
  frmMessage = MessageWindows().back().get();
}

void FreeMessageWindows() {
  // The pointer is cleared before the windows are deleted, so it never refers to a freed window.
  frmMessage = nullptr;
  MessageWindows().clear();
}

QSize FaceSize(TMsgType msgt) {
  switch (msgt) {
    case msgtError: return {550, 210};
    case msgtLogin: return {500, 360};
    case msgtButton: return {500, 280};
    case msgtPreview: break;
  }
  return {};
}

TfrmMessage::TfrmMessage(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmMessage"));
  // Without this, closing the dialog while it is the last visible window could end the
  // application.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(Tahoma(11));
  resize(500, 360);
  // The dialog starts fully transparent; FormShow fades it to 255 and FadeOutWith fades it back to
  // 0.
  SetAlphaBlendValue(this, 0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildHeader();
  layout->addWidget(pnlToC);

  auto* pagesLayout = new QVBoxLayout();
  pagesLayout->setContentsMargins(5, 0, 5, 5);
  pcMessage = Named(new PageControl(this), "pcMessage");
  pagesLayout->addWidget(pcMessage);
  layout->addLayout(pagesLayout, 1);
  // This build order makes the error, login and question pages 0, 1 and 2. These match the first
  // three TMsgType values, which ShowModalForm uses directly as page indices.
  BuildErrorPage();
  BuildLoginPage();
  BuildButtonPage();
  for (int i = 0; i < pcMessage->PageCount(); ++i) pcMessage->Page(i)->SetTabVisible(false);

  // Key presses reach FormKeyDown through the key preview, with the handler wrapped in
  // ShowingErrors like the button slots.
  keyPreview_ = new KeyPreview(this, ShowingErrors([this](int& key) { FormKeyDown(key); }));
  FormCreate();
}

void TfrmMessage::BuildHeader() {
  pnlToC = NewPanel(this, "pnlToC", kHeaderColor);
  pnlToC->setFixedHeight(65);
  auto* layout = new QHBoxLayout(pnlToC);
  layout->setContentsMargins(10, 0, 0, 0);
  layout->setSpacing(0);
  lblInfo = Named(new QLabel(pnlToC), "lblInfo");
  lblInfo->setFont(PixelFont(QStringLiteral("Myriad Pro"), 37));
  lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A minimum width of 1 stops a long title's text width from forcing the header wider; the label
  // takes what lblLocale and the close holder leave.
  lblInfo->setMinimumWidth(1);
  // The filter lets eventFilter catch presses on the title, which start a window drag.
  lblInfo->installEventFilter(this);
  layout->addWidget(lblInfo, 1);

  lblLocale = Named(new QLabel(QStringLiteral("РУ"), pnlToC), "lblLocale");
  lblLocale->setFixedSize(65, 65);
  lblLocale->setAlignment(Qt::AlignCenter);
  lblLocale->setFont(Tahoma(37));
  lblLocale->setToolTip(QStringLiteral("Текущая раскладка"));
  FillBackground(lblLocale, kClGray);
  QPalette palette = lblLocale->palette();
  palette.setColor(QPalette::WindowText, kClInfoBk);
  lblLocale->setPalette(palette);
  layout->addWidget(lblLocale);

  pnlCloseHolder = NewPanel(pnlToC, "pnlCloseHolder", kCloseColor);
  pnlCloseHolder->setFixedWidth(170);
  btnClose = NewHolderButton(pnlCloseHolder, "btnClose", QStringLiteral("Закрыть"), 27);
  layout->addWidget(pnlCloseHolder);
  connect(btnClose, &SpeedButton::clicked, this, ShowingErrors([this] { btnCloseClick(); }));
}

void TfrmMessage::BuildErrorPage() {
  tsError = pcMessage->AddPage(QStringLiteral("tsError"), QString());
  FillBackground(tsError, Qt::white);
  auto* layout = new QVBoxLayout(tsError);
  layout->setContentsMargins(20, 20, 20, 20);
  lblError = Named(new LinesLabel(tsError), "lblError");
  lblError->setWordWrap(true);
  lblError->setAlignment(Qt::AlignCenter);
  lblError->setFont(Tahoma(24));
  layout->addWidget(lblError);
}

void TfrmMessage::BuildLoginPage() {
  tsLogin = pcMessage->AddPage(QStringLiteral("tsLogin"), QString());
  FillBackground(tsLogin, Qt::white);
  auto* layout = new QVBoxLayout(tsLogin);
  layout->setContentsMargins(30, 30, 30, 30);
  layout->setSpacing(30);
  pnlLogin = NewPanel(tsLogin, "pnlLogin", 0xFFFFFF);
  edtLogin = NewLoginRow(pnlLogin, lblLogin, "lblLogin", QStringLiteral("Логин"), "edtLogin");
  layout->addWidget(pnlLogin);
  pnlPassword = NewPanel(tsLogin, "pnlPassword", 0xFFFFFF);
  edtPassword = NewLoginRow(pnlPassword, lblPassword, "lblPassword", QStringLiteral("Пароль"), "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  auto* starStyle = new PasswordStarStyle();
  // setStyle does not take ownership, so parenting the style to the edit deletes it along with the
  // edit.
  starStyle->setParent(edtPassword);
  edtPassword->setStyle(starStyle);
  layout->addWidget(pnlPassword);
  layout->addStretch(1);
  pnlEnter = NewPanel(tsLogin, "pnlEnter", kConfirmColor);
  pnlEnter->setFixedHeight(62);
  btnLogin = NewHolderButton(pnlEnter, "btnLogin", QStringLiteral("Войти"), 24);
  layout->addWidget(pnlEnter);
  setTabOrder(edtLogin, edtPassword);

  connect(btnLogin, &SpeedButton::clicked, this, ShowingErrors([this] { btnLoginClick(); }));
  // Entering the login edit switches to the Russian layout and entering the password edit to the
  // English one; each updates lblLocale.
  connect(edtLogin, &Edit::Entered, this, ShowingErrors([this] { edtLoginEnter(); }));
  connect(edtPassword, &Edit::Entered, this, ShowingErrors([this] { edtPasswordEnter(); }));
}

void TfrmMessage::BuildButtonPage() {
  tsButton = pcMessage->AddPage(QStringLiteral("tsButton"), QString());
  FillBackground(tsButton, Qt::white);
  auto* layout = new QVBoxLayout(tsButton);
  layout->setContentsMargins(30, 30, 30, 30);
  // The label's bottom margin and the holder's top margin lie one after the other.
  layout->setSpacing(20 + 30);
  lblMessage = Named(new LinesLabel(tsButton), "lblMessage");
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignCenter);
  lblMessage->setFont(Tahoma(24));
  layout->addWidget(lblMessage, 1);
  pnlSaveHolder = NewPanel(tsButton, "pnlSaveHolder", kConfirmColor);
  pnlSaveHolder->setFixedHeight(62);
  btnDelete = NewHolderButton(pnlSaveHolder, "btnDelete", QStringLiteral("Удалить"), 27);
  layout->addWidget(pnlSaveHolder);
  // The question face's single button ends the dialog with result 1.
  connect(btnDelete, &SpeedButton::clicked, this, ShowingErrors([this] { SuccessClose(); }));
}

void TfrmMessage::FormCreate() {
  setWindowTitle(QStringLiteral("Авторизация. ") + Settings().AppTitle);
}

int TfrmMessage::ShowModalForm(TMsgType msgt, const QString& t, const QString& m) {
  fMsgType = msgt;
  // msgtPreview reuses page 0, the error page. For the other types the enum value is the page
  // index, so msgtButton (2) shows tsButton.
  pcMessage->SetActivePageIndex(msgt == msgtPreview ? 0 : int(msgt));
  lblInfo->setText(t);
  if (msgt == msgtError) lblError->setText(m);
  if (msgt == msgtButton) lblMessage->setText(m);
  switch (msgt) {
    case msgtError:
      lblError->setAlignment(Qt::AlignCenter);
      // The layout indicator is visible only on the login face.
      lblLocale->hide();
      break;
    case msgtLogin:
      lblLocale->show();
      // Both edits are emptied each time the login face is shown, so no earlier password remains.
      edtLogin->clear();
      edtPassword->clear();
      break;
    case msgtButton: lblLocale->hide(); break;
    case msgtPreview: break;
  }
  // Preview gets an invalid size here and keeps whatever fixed size it already has.
  if (const QSize size = FaceSize(msgt); size.isValid()) setFixedSize(size);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Centres the window on the primary screen: a 500 by 360 login face on a 1920 by 1080 screen
    // at 0,0 moves to 710,360.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  // Reset before exec because the previous run ended with it set; left true, every close request
  // would be ignored.
  closing_ = false;
  // exec returns the value FadeOutWith passed to done: 1 for success, 2 for close.
  return exec();
}

void TfrmMessage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events the window system sends on its own skip FormShow, so the overlay and fade-in run
  // once per show the program asks for.
  if (!event->spontaneous()) FormShow();
}

void TfrmMessage::FormShow() {
  ShowGrayOut();
  raise();
  activateWindow();
  setFocus();
  // On the login face, focus moves on to the login edit after the dialog itself has taken it.
  if (fMsgType == msgtLogin) edtLogin->setFocus();
  // A close that came while the overlay was being shown keeps its fade-out.
  if (!closing_) AnimateAlpha(this, 255);
}

void TfrmMessage::FadeOutWith(int result) {
  // Only the first close request counts: if Esc is followed by the close button during the fade,
  // the dialog still ends with the first result.
  if (closing_) return;
  closing_ = true;
  // The overlay is hidden before done, so it is already gone when exec returns to ShowModalForm's
  // caller.
  AnimateAlpha(this, 0, [this, result](QWidget*) {
    HideGrayOut();
    done(result);
  });
}

void TfrmMessage::btnCloseClick() { FadeOutWith(2); }

void TfrmMessage::SuccessClose() { FadeOutWith(1); }

void TfrmMessage::btnLoginClick() {
  // No login attempt is made once a fade-out has begun.
  if (closing_) return;
  // A failed login shakes the window and leaves both texts in place for correction.
  if (LoginUser(edtLogin->text(), edtPassword->text())) {
    SuccessClose();
  } else {
    AnimateShake(this);
  }
}

void TfrmMessage::edtLoginEnter() {
  QString caption;
  SetKeyboardLayout(kLanguageRussian, caption);
  lblLocale->setText(caption);
}

void TfrmMessage::edtPasswordEnter() {
  QString caption;
  SetKeyboardLayout(kLanguageEnglish, caption);
  lblLocale->setText(caption);
}

void TfrmMessage::lblInfoMouseDown() {
  // The preview face cannot be dragged by its title.
  if (fMsgType != msgtPreview) DragActiveForm();
}

void TfrmMessage::FormKeyDown(int& key) {
  // These are raw key codes. 27 closes on every face. 13 acts by page: it closes the error page
  // with 2, confirms the question with 1 and tries the login.
  constexpr int kEsc = 27, kEnter = 13;
  if (key == kEsc) {
    btnCloseClick();
  } else if (key == kEnter) {
    TabSheet* page = pcMessage->ActivePage();
    if (page == tsError) {
      btnCloseClick();
    } else if (page == tsButton) {
      SuccessClose();
    } else if (page == tsLogin) {
      btnLoginClick();
    }
  }
}

void TfrmMessage::keyPressEvent(QKeyEvent* event) {
  // Esc and Enter are the key preview's; the dialog's own handling would close a second time.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void TfrmMessage::closeEvent(QCloseEvent* event) {
  // The window manager's close fades out like the close button, so the overlay goes too.
  event->ignore();
  btnCloseClick();
}

// Anything Qt routes to reject fades out with result 2 instead of hiding at once.
void TfrmMessage::reject() { btnCloseClick(); }

bool TfrmMessage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblInfo && event->type() == QEvent::MouseButtonPress) {
    // ShowingErrors returns a callable, which is invoked at once here; the press is then passed
    // on, not consumed.
    ShowingErrors([this] { lblInfoMouseDown(); })();
  }
  return QDialog::eventFilter(watched, event);
}
