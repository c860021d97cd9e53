#pragma once
// A one-line edit with a coloured frame, upper-case input and a key-press filter.

#include <QChar>
#include <QLineEdit>
#include <functional>

#include "platform/widgets/framed_control.h"
#include "platform/widgets/upper_case.h"

class Edit : public QLineEdit, public FramedControl {
  Q_OBJECT

 public:
  // Sees every typed character before the edit does (Backspace and Enter included, the
  // shortcuts' control characters not); setting it to code 0 drops the key, another character
  // is inserted instead of the typed one.
  using KeyPressFilter = std::function<void(QChar& key)>;

  explicit Edit(QWidget* parent = nullptr);

  CharCase GetCharCase() const { return charCase_; }
  void SetCharCase(CharCase charCase);
  void SetKeyPressFilter(KeyPressFilter filter) { keyPressFilter_ = std::move(filter); }

  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }
  void Clear() { clear(); }

 signals:
  // The edit received the focus.
  void Entered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void FrameWidthChanged() override;

 private:
  CharCase charCase_ = CharCase::Normal;
  KeyPressFilter keyPressFilter_;
};
