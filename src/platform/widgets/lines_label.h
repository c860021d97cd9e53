#pragma once
// A label for texts whose lines are broken by a line feed and a carriage return together (LF CR
// or CR LF). It keeps the text as given, and shows each line from its first character: a plain
// label shows the carriage return as a blank at the start or end of a line.

#include <QLabel>
#include <QString>

class LinesLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as it is shown: every LF CR and CR LF pair is one line break.
  static QString ShownText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
