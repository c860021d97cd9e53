#pragma once
// The program's logo, drawn: a shield with a stylised tick and the program's name.

#include <QWidget>

class ProjectLogo : public QWidget {
  Q_OBJECT

 public:
  explicit ProjectLogo(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {300, 122}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
