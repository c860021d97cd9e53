#pragma once
// The modal message window: an error or warning text, the login, a question with one
// confirming button, and a preview face. Borderless; dims every screen behind it, fades in, and
// fades out before ShowModalForm returns.

#include <QDialog>

class Edit;
class KeyPreview;
class PageControl;
class Panel;
class QLabel;
class SpeedButton;
class TabSheet;

enum TMsgType { msgtError, msgtLogin, msgtButton, msgtPreview };

class TfrmMessage : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMessage(QWidget* parent = nullptr);

  // Shows the window modally with face msgt, title t and text m; 1 when it ended in success
  // (the confirming button, Enter on the question face, a login), 2 when it was closed. Returns
  // once the fade-out has ended and the overlay is gone.
  int ShowModalForm(TMsgType msgt, const QString& t, const QString& m);

  TMsgType MsgType() const { return fMsgType; }
  // True from the start of a fade-out until the window is hidden.
  bool Closing() const { return closing_; }

  Panel* pnlToC = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblLocale = nullptr;
  Panel* pnlCloseHolder = nullptr;
  SpeedButton* btnClose = nullptr;
  PageControl* pcMessage = nullptr;
  TabSheet* tsError = nullptr;
  QLabel* lblError = nullptr;
  TabSheet* tsLogin = nullptr;
  Panel* pnlLogin = nullptr;
  QLabel* lblLogin = nullptr;
  Edit* edtLogin = nullptr;
  Panel* pnlPassword = nullptr;
  QLabel* lblPassword = nullptr;
  Edit* edtPassword = nullptr;
  Panel* pnlEnter = nullptr;
  SpeedButton* btnLogin = nullptr;
  TabSheet* tsButton = nullptr;
  QLabel* lblMessage = nullptr;
  Panel* pnlSaveHolder = nullptr;
  SpeedButton* btnDelete = nullptr;

  void FormKeyDown(int& key);
  void btnCloseClick();
  void SuccessClose();
  void btnLoginClick();
  void edtLoginEnter();
  void edtPasswordEnter();
  void lblInfoMouseDown();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void FormCreate();
  void FormShow();
  void BuildHeader();
  void BuildErrorPage();
  void BuildLoginPage();
  void BuildButtonPage();
  // Fades out; the completion hides the overlay and ends the modal loop with `result`.
  void FadeOutWith(int result);

  TMsgType fMsgType = msgtError;
  bool closing_ = false;
  KeyPreview* keyPreview_ = nullptr;
};

// The window every message goes through; start-up replaces the first instance after login.
extern TfrmMessage* frmMessage;

// Creates a message window, owned by the program until FreeMessageWindows, into frmMessage.
void CreateMessageWindow();
// Deletes every message window created (the end of the program).
void FreeMessageWindows();

// The outer size of a face in device-independent pixels; an empty size for the preview face,
// which keeps the size it has.
QSize FaceSize(TMsgType msgt);
