/*
 * Upper case is kept by overriding each input handler rather than by a validator. The private
 * Cased turns a text into capitals only while charCase_ is Upper, and Text returns the plain text
 * as the area holds it.
 */
#pragma once
// A text area of several lines with a coloured frame and upper-case input.

#include <QPlainTextEdit>

#include "platform/widgets/framed_control.h"
#include "platform/widgets/upper_case.h"

class Memo : public QPlainTextEdit, public FramedControl {
  Q_OBJECT

 public:
  explicit Memo(QWidget* parent = nullptr);

  CharCase GetCharCase() const { return charCase_; }
  void SetCharCase(CharCase charCase);

  QString Text() const { return toPlainText(); }
  void SetText(const QString& text);
  void Clear() { clear(); }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void FrameWidthChanged() override;

 private:
  QString Cased(const QString& text) const;

  CharCase charCase_ = CharCase::Normal;
};
