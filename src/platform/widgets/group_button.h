#pragma once
// A button that can stay down, alone or as a member of a group: buttons of one parent with the
// same GroupIndex (not 0) form a group in which at most one is down; with AllowAllUp false the
// down button of a group cannot be released (neither by a click nor by program) until another
// member goes down. Tag carries a number for the button's handler.

#include <QAbstractButton>

class GroupButton : public QAbstractButton {
  Q_OBJECT

 public:
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  // Applies to every member of the button's group.
  void SetAllowAllUp(bool allow);

  bool Down() const { return isChecked(); }
  void SetDown(bool down);

 protected:
  // staysDownAlone: whether the button can stay down outside a group (GroupIndex 0).
  GroupButton(QWidget* parent, bool staysDownAlone);

  void nextCheckState() override;

 private:
  QList<GroupButton*> OtherMembers() const;
  void ReleaseOtherMembers();

  const bool staysDownAlone_;
  int tag_ = 0;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
};
