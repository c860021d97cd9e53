#pragma once
// A flat button with a glyph and a caption that takes no focus. Outside a group (GroupIndex 0)
// it never stays down; in a group it does (see GroupButton). Disabled, its caption is engraved
// (grey over a white copy) and its glyph faded.

#include <QImage>

#include "platform/widgets/group_button.h"

class SpeedButton : public GroupButton {
  Q_OBJECT

 public:
  explicit SpeedButton(QWidget* parent = nullptr);

  QImage Glyph() const { return glyph_; }
  void SetGlyph(const QImage& glyph);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage glyph_;
};
