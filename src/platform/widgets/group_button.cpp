/*
 * Finds a button's group on each call by scanning its parent's direct GroupButton children for the
 * same non-zero index, so no member list is stored. SetDown and nextCheckState call
 * ReleaseOtherMembers after a button goes down, which keeps at most one member down.
 */
#include "platform/widgets/group_button.h"

GroupButton::GroupButton(QWidget* parent, bool staysDownAlone)
    : QAbstractButton(parent), staysDownAlone_(staysDownAlone) {
  setCheckable(true);
}

QList<GroupButton*> GroupButton::OtherMembers() const {
  QList<GroupButton*> members;
  // Index 0 or no parent means no group, and the list stays empty.
  if (groupIndex_ == 0 || !parentWidget()) return members;
  for (GroupButton* button :
       parentWidget()->findChildren<GroupButton*>(Qt::FindDirectChildrenOnly)) {
    if (button != this && button->groupIndex_ == groupIndex_) members.append(button);
  }
  return members;
}

void GroupButton::ReleaseOtherMembers() {
  for (GroupButton* button : OtherMembers()) {
    if (button->isChecked()) button->setChecked(false);
  }
}

void GroupButton::SetGroupIndex(int index) {
  groupIndex_ = index;
  if (isChecked()) ReleaseOtherMembers();
}

void GroupButton::SetAllowAllUp(bool allow) {
  allowAllUp_ = allow;
  // The flag is copied into each member, since each button checks only its own.
  for (GroupButton* button : OtherMembers()) button->allowAllUp_ = allow;
}

void GroupButton::SetDown(bool down) {
  // A lone button that cannot stay down is always asked to go up.
  if (groupIndex_ == 0 && !staysDownAlone_) down = false;
  if (down == isChecked()) return;
  const bool grouped = groupIndex_ != 0 || !staysDownAlone_;
  // A down grouped button with AllowAllUp false ignores a request to go up.
  if (isChecked() && grouped && !allowAllUp_) return;
  setChecked(down);
  if (down) ReleaseOtherMembers();
}

void GroupButton::nextCheckState() {
  if (groupIndex_ == 0) {
    if (staysDownAlone_) setChecked(!isChecked());
    return;
  }
  if (isChecked()) {
    if (allowAllUp_) setChecked(false);
    return;
  }
  setChecked(true);
  ReleaseOtherMembers();
}
