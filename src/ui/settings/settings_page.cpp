/*
 * Builds the settings page from top to bottom: the reporting-year group, the six stock edits in a
 * two-by-three grid, a stretch, and a row of buttons. Only btnUpdateRZ is shown and connected, and
 * clicking it runs FixRegionNames under a wait cursor.
 */
#include "ui/settings/settings_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/wait_cursor.h"
#include "ui/cleanup/region_cleanup.h"
#include "ui/settings/group_heading.h"
#include "ui/settings/number_key_filters.h"

namespace {

// Same group colour as the treatments page.
constexpr quint32 kGroupColor = 16448250;

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFixedSize(257, 49);
  return button;
}

}  // namespace

SettingsPage::SettingsPage(QWidget* tsSetting) : QObject(tsSetting) {
  auto* layout = new QVBoxLayout(tsSetting);
  layout->setContentsMargins(3, 3, 3, 3);

  gbYear = new Panel(tsSetting);
  gbYear->setObjectName("gbYear");
  gbYear->SetColor(ColorFromBgr(kGroupColor));
  auto* yearLayout = new QHBoxLayout(gbYear);
  lblCurrentYear = new QLabel(QStringLiteral("Отчетный период"), gbYear);
  lblCurrentYear->setObjectName("lblCurrentYear");
  cbbCurrentYear = new ComboBox(gbYear);
  cbbCurrentYear->setObjectName("cbbCurrentYear");
  // DropDownList style lets the user only pick an existing item from the combo, not type one.
  cbbCurrentYear->SetStyle(ComboStyle::DropDownList);
  cbbCurrentYear->setMinimumWidth(160);
  yearLayout->addWidget(lblCurrentYear);
  yearLayout->addWidget(cbbCurrentYear);
  yearLayout->addStretch();
  layout->addWidget(gbYear);

  gbRemaining = new Panel(tsSetting);
  gbRemaining->setObjectName("gbRemaining");
  gbRemaining->SetColor(ColorFromBgr(kGroupColor));
  auto* remainingLayout = new QVBoxLayout(gbRemaining);
  lblRemaining = CreateGroupHeading(gbRemaining, "lblRemaining", QStringLiteral("Наличие противоклещевых средств"));
  remainingLayout->addWidget(lblRemaining);
  auto* grid = new QGridLayout();
  remainingLayout->addLayout(grid);
  // Each entry holds the address of the member pointer that receives the new edit, so the loop
  // fills the members through the table.
  struct StockEdit {
    Edit** edit;
    const char* name;
    const char16_t* label;
  };
  // Tab order: row by row, MO then pharmacy.
  const StockEdit stocks[] = {
      {&edtRemainingIGMO, "edtRemainingIGMO", u"Иммуноглобулин в ЛПО, мл"},
      {&edtRemainingIGAO, "edtRemainingIGAO", u"Иммуноглобулин в аптеке, мл"},
      {&edtRemainingYOMO, "edtRemainingYOMO", u"Йодантипирина в ЛПО, табл"},
      {&edtRemainingYOAO, "edtRemainingYOAO", u"Йодантипирина в аптеке, табл"},
      {&edtRemainingANMO, "edtRemainingANMO", u"Антибиотики в ЛПО, табл"},
      {&edtRemainingANAO, "edtRemainingANAO", u"Антибиотики в аптеке, табл"},
  };
  // The bound 6 matches the six table entries.
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(QString::fromUtf16(stocks[i].label), gbRemaining);
    Edit* edit = new Edit(gbRemaining);
    edit->setObjectName(stocks[i].name);
    edit->setFixedWidth(120);
    // Each stock edit takes whole numbers only and stops at 7 characters.
    BindRemainingKeyFilter(edit, RemainingMaxLength);
    *stocks[i].edit = edit;
    const int row = i / 2;
    // Example: entry 3 goes to row 1, column 2, with its edit in column 3. Even entries (ЛПО) fill
    // columns 0 and 1, and odd entries (аптека) fill columns 2 and 3.
    const int column = (i % 2) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
  }
  // Empty column 4 takes the spare width, so the grid keeps its natural width on the left.
  grid->setColumnStretch(4, 1);
  layout->addWidget(gbRemaining);
  layout->addStretch();

  auto* buttons = new QHBoxLayout();
  btnUpdateRZ = AddButton(tsSetting, "btnUpdateRZ", QStringLiteral("Изменить место укуса"));
  btnAddUser = AddButton(tsSetting, "btnAddUser", QStringLiteral("Добавить пользователя"));
  btnWorkMarking = AddButton(tsSetting, "btnWorkMarking", QStringLiteral("Обновить работы"));
  // The two hidden buttons are created but have no click handler here.
  btnAddUser->hide();
  btnWorkMarking->hide();
  buttons->addWidget(btnUpdateRZ);
  buttons->addWidget(btnAddUser);
  buttons->addWidget(btnWorkMarking);
  buttons->addStretch();
  layout->addLayout(buttons);

  // This puts btnUpdateRZ before the year combo in the tab order, and the loop then chains the six
  // edits in table order after the combo.
  QWidget::setTabOrder(btnUpdateRZ, cbbCurrentYear);
  QWidget* previous = cbbCurrentYear;
  for (Edit* edit : {edtRemainingIGMO, edtRemainingIGAO, edtRemainingYOMO, edtRemainingYOAO, edtRemainingANMO,
                     edtRemainingANAO}) {
    QWidget::setTabOrder(previous, edit);
    previous = edit;
  }

  connect(btnUpdateRZ, &QPushButton::clicked, this, ShowingErrors([this] { btnUpdateRZClick(); }));
}

void SettingsPage::btnUpdateRZClick() {
  // The wait cursor lasts until FixRegionNames returns or raises.
  WaitCursor hourglass;
  FixRegionNames();
}
