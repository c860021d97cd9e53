#include "ui/period_frame/period_frame.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/speed_button.h"

TfrOP::TfrOP(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  cbbOPSelector = new ComboBox(this);
  cbbOPSelector->setObjectName("cbbOPSelector");
  lblS = new QLabel(this);
  lblS->setObjectName("lblS");
  dedtBegin = new DateTimeEdit(this);
  dedtBegin->setObjectName("dedtBegin");
  lblPO = new QLabel(this);
  lblPO->setObjectName("lblPO");
  dedtEnd = new DateTimeEdit(this);
  dedtEnd->setObjectName("dedtEnd");
  btnToday = new SpeedButton(this);
  btnToday->setObjectName("btnToday");
  btnWeek = new SpeedButton(this);
  btnWeek->setObjectName("btnWeek");
  for (QWidget* w : {static_cast<QWidget*>(cbbOPSelector), static_cast<QWidget*>(lblS),
                     static_cast<QWidget*>(dedtBegin), static_cast<QWidget*>(lblPO),
                     static_cast<QWidget*>(dedtEnd), static_cast<QWidget*>(btnToday),
                     static_cast<QWidget*>(btnWeek)})
    layout->addWidget(w);
}

void SetDefaultPeriod(DateTimeEdit*, DateTimeEdit*) {}
