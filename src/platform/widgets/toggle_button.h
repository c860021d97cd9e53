#pragma once
// A framed button that stays down when clicked: on its own (GroupIndex 0) each click toggles it,
// in a group it behaves as GroupButton says.

#include "platform/widgets/group_button.h"

class ToggleButton : public GroupButton {
  Q_OBJECT

 public:
  explicit ToggleButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
