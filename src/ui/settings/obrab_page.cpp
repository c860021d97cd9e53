/*
 * Builds the treatments page from two identical groups made by CreateGroup. The acaricide group is
 * stored under "Akar" and the deratisation group under "Dera". Their controls are copied into the
 * page's members, and Akar() and Dera() rebuild an ObrabGroup from those members for code that
 * loads or reads a group as a whole.
 */
#include "ui/settings/obrab_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/widgets/bgr_color.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/toggle_button.h"
#include "ui/settings/group_heading.h"
#include "ui/settings/number_key_filters.h"

namespace {

// Same group colour as the settings page.
constexpr quint32 kGroupColor = 16448250;

// The label takes the given column and the 140-pixel edit takes the next one, so every edit uses
// two grid columns.
Edit* AddEdit(QWidget* group, QGridLayout* grid, int row, int column, const QString& name, const QString& label) {
  grid->addWidget(new QLabel(label, group), row, column);
  auto* edit = new Edit(group);
  edit->setObjectName(name);
  edit->setFixedWidth(140);
  grid->addWidget(edit, row, column + 1);
  return edit;
}

// Both toggles of one group get the same group index: 1 for the acaricide group and 2 for the
// deratisation group.
ToggleButton* AddToggle(QWidget* group, const QString& name, const QString& caption, int groupIndex) {
  auto* button = new ToggleButton(group);
  button->setObjectName(name);
  button->setText(caption);
  button->setFixedSize(68, 30);
  button->SetGroupIndex(groupIndex);
  return button;
}

}  // namespace

ObrabPage::ObrabPage(QWidget* tsObrab) : QObject(tsObrab) {
  auto* layout = new QVBoxLayout(tsObrab);
  layout->setContentsMargins(3, 3, 3, 3);
  const ObrabGroup akar = CreateGroup(tsObrab, QStringLiteral("Akar"),
                                      QStringLiteral("Отчёт о выполнении  плана акарицидных обработок"), 1);
  const ObrabGroup dera = CreateGroup(tsObrab, QStringLiteral("Dera"),
                                      QStringLiteral("Отчёт о выполнении  плана дератизационных обработок"), 2);
  layout->addWidget(akar.Group);
  layout->addWidget(dera.Group);
  layout->addStretch();

  // The members are filled from the groups so that Akar() and Dera() can return them later. A
  // member left unset would return null there.
  gbObrabAkar = akar.Group;
  edtObrabAkarPlan = akar.Plan;
  edtObrabAkarObrab = akar.Obrab;
  edtObrabAkarNeOb = akar.NeOb;
  edtObrabAkarKolOb = akar.KolOb;
  edtObrabAkarSumma = akar.Summa;
  btnObrabAkarKemDa = akar.KemDa;
  btnObrabAkarKemNet = akar.KemNet;
  gbObrabDera = dera.Group;
  edtObrabDeraPlan = dera.Plan;
  edtObrabDeraObrab = dera.Obrab;
  edtObrabDeraNeOb = dera.NeOb;
  edtObrabDeraKolOb = dera.KolOb;
  edtObrabDeraSumma = dera.Summa;
  btnObrabDeraKemDa = dera.KemDa;
  btnObrabDeraKemNet = dera.KemNet;
  // CreateGroup chains the tab order only within one group; this line links the acaricide group's
  // last toggle to the deratisation group's first edit.
  QWidget::setTabOrder(akar.KemNet, dera.Plan);
}

// Object names are built from the prefix, so "Akar" gives edtObrabAkarPlan and btnObrabAkarKemDa.
// These names match the page's member names.
ObrabGroup ObrabPage::CreateGroup(QWidget* page, const QString& prefix, const QString& heading, int groupIndex) {
  ObrabGroup g;
  g.Group = new Panel(page);
  g.Group->setObjectName(QStringLiteral("gbObrab") + prefix);
  g.Group->SetColor(ColorFromBgr(kGroupColor));
  auto* layout = new QVBoxLayout(g.Group);
  // The heading is created without a name and named afterwards from the prefix, for example
  // lblObrabAkar.
  QLabel* title = CreateGroupHeading(g.Group, "", heading);
  title->setObjectName(QStringLiteral("lblObrab") + prefix);
  layout->addWidget(title);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(12);
  layout->addLayout(grid);

  const QString name = QStringLiteral("edtObrab") + prefix;
  // Columns 0 and 1 hold Plan, Obrab and NeOb in rows 0 to 2. Columns 2 and 3 hold KolOb and
  // Summa, and row 2 of those columns holds the label for the toggles.
  g.Plan = AddEdit(g.Group, grid, 0, 0, name + QStringLiteral("Plan"), QStringLiteral("План, га"));
  g.Obrab = AddEdit(g.Group, grid, 1, 0, name + QStringLiteral("Obrab"), QStringLiteral("Обработано, га"));
  g.NeOb = AddEdit(g.Group, grid, 2, 0, name + QStringLiteral("NeOb"), QStringLiteral("Не обработано, га"));
  g.KolOb = AddEdit(g.Group, grid, 0, 2, name + QStringLiteral("KolOb"), QStringLiteral("Кол-во объектов"));
  g.Summa = AddEdit(g.Group, grid, 1, 2, name + QStringLiteral("Summa"), QStringLiteral("Сумма затрат, руб"));
  grid->addWidget(new QLabel(QStringLiteral("Собственными силами"), g.Group), 2, 2);
  const QString button = QStringLiteral("btnObrab") + prefix;
  g.KemDa = AddToggle(g.Group, button + QStringLiteral("KemDa"), QStringLiteral("Да"), groupIndex);
  g.KemNet = AddToggle(g.Group, button + QStringLiteral("KemNet"), QStringLiteral("Нет"), groupIndex);
  // Yes is down until LoadObrab shows the stored choice.
  g.KemDa->SetDown(true);
  auto* toggles = new QHBoxLayout();
  toggles->setSpacing(0);
  toggles->addWidget(g.KemDa);
  toggles->addWidget(g.KemNet);
  toggles->addStretch();
  grid->addLayout(toggles, 2, 3);
  // Column 4 is empty and takes all spare width, so columns 0 to 3 keep their natural widths on
  // the left.
  grid->setColumnStretch(4, 1);

  // The four real-valued edits stop at 10 characters; the object count, which takes whole numbers
  // only, stops at 4.
  for (Edit* edit : {g.Plan, g.Obrab, g.NeOb, g.Summa}) BindObrabKeyFilter(edit, RealMaxLength);
  BindRemainingKeyFilter(g.KolOb, CountMaxLength);
  // The tab order runs down the first column (Plan, Obrab, NeOb), then the second (KolOb, Summa),
  // then Yes and No.
  QWidget* previous = g.Plan;
  for (QWidget* next : {static_cast<QWidget*>(g.Obrab), static_cast<QWidget*>(g.NeOb),
                        static_cast<QWidget*>(g.KolOb), static_cast<QWidget*>(g.Summa),
                        static_cast<QWidget*>(g.KemDa), static_cast<QWidget*>(g.KemNet)}) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  }
  return g;
}

// The group is built from the current member pointers, so reassigning a member changes what this
// returns.
ObrabGroup ObrabPage::Akar() const {
  return {gbObrabAkar, edtObrabAkarPlan, edtObrabAkarObrab, edtObrabAkarNeOb, edtObrabAkarKolOb,
          edtObrabAkarSumma, btnObrabAkarKemDa, btnObrabAkarKemNet};
}

ObrabGroup ObrabPage::Dera() const {
  return {gbObrabDera, edtObrabDeraPlan, edtObrabDeraObrab, edtObrabDeraNeOb, edtObrabDeraKolOb,
          edtObrabDeraSumma, btnObrabDeraKemDa, btnObrabDeraKemNet};
}
