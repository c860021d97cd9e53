/*
 * Builds the period strip as a 60-high bar filled with StripColor. One row holds a stretching
 * basis combo, then a caption, the begin date, a caption, the end date and two quick-period
 * buttons. The date edits recheck their frame colour through ShowPeriodDateValidity on every
 * change and exit. The quick buttons set both dates from Now(), and SetDefaultPeriod sets a
 * year-to-date period on any pair of edits.
 */
#include "ui/period_frame/period_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "platform/format/clock.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/speed_button.h"
#include "ui/period_frame/period_dates.h"

namespace {

constexpr int kStripHeight = 60;
constexpr int kDateEditWidth = 125;
constexpr int kMaxBasisLength = 28;
const QColor StripColor(128, 128, 128);

QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(PixelFont(QStringLiteral("Tahoma"), 19));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

DateTimeEdit* MakeDateEdit(QWidget* parent, const char* name) {
  auto* edit = new DateTimeEdit(parent);
  edit->setObjectName(name);
  edit->SetEditType(DateTimeEditType::Date);
  edit->setFixedWidth(kDateEditWidth);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->SetFrameColor(PeriodDateFrameColor);
  edit->SetFrameHotColor(PeriodDateFrameColor);
  // The frame is rechecked on both exit and change, so it takes the invalid colour while typing
  // and returns once the text is a date again.
  QObject::connect(edit, &DateTimeEdit::Exited, edit, [edit] { ShowPeriodDateValidity(edit); });
  QObject::connect(edit, &DateTimeEdit::Changed, edit, [edit] { ShowPeriodDateValidity(edit); });
  return edit;
}

SpeedButton* MakeQuickButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new SpeedButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setFixedSize(130, 40);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, Qt::white);
  button->setPalette(palette);
  return button;
}

}  // namespace

TfrOP::TfrOP(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kStripHeight);
  cbbOPSelector = new ComboBox(this);
  cbbOPSelector->setObjectName("cbbOPSelector");
  cbbOPSelector->SetStyle(ComboStyle::DropDownList);
  cbbOPSelector->SetCharCase(CharCase::Upper);
  cbbOPSelector->SetMaxLength(kMaxBasisLength);
  cbbOPSelector->SetTabOnEnter(true);
  lblS = MakeCaption(this, "lblS", QStringLiteral("с"));
  dedtBegin = MakeDateEdit(this, "dedtBegin");
  lblPO = MakeCaption(this, "lblPO", QStringLiteral("по"));
  dedtEnd = MakeDateEdit(this, "dedtEnd");
  btnToday = MakeQuickButton(this, "btnToday", QStringLiteral("Сегодня"));
  btnWeek = MakeQuickButton(this, "btnWeek", QStringLiteral("Неделю"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 10, 0);
  // Only the combo has a stretch factor, so it takes the width the fixed-size edits and buttons
  // leave.
  layout->addWidget(cbbOPSelector, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{lblS, dedtBegin, lblPO, dedtEnd, btnToday, btnWeek})
    layout->addWidget(w);

  connect(btnToday, &SpeedButton::clicked, this, ShowingErrors([this] { btnTodayClick(); }));
  connect(btnWeek, &SpeedButton::clicked, this, ShowingErrors([this] { btnWeekClick(); }));
}

void TfrOP::btnTodayClick() {
  // Dates are doubles counting days, so whole-number steps move by days.
  const double now = QDateTimeToDateTime(Now());
  dedtBegin->SetDate(now);
  dedtEnd->SetDate(now);
}

void TfrOP::btnWeekClick() {
  const double now = QDateTimeToDateTime(Now());
  // With today as day D, the period runs from D−7 to D, 8 days counting both ends.
  dedtBegin->SetDate(now - 7);
  dedtEnd->SetDate(now);
}

void TfrOP::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The whole strip is filled on each paint; the white captions and button texts are drawn on this
  // fill.
  painter.fillRect(rect(), StripColor);
}

void SetDefaultPeriod(DateTimeEdit* Begin, DateTimeEdit* End) {
  const QDateTime now = Now();
  // Begin becomes 1 January of now's year, built by EncodeDateTime.
  Begin->SetDate(EncodeDateTime({now.date().year(), 1, 1}));
  End->SetDate(QDateTimeToDateTime(now));
}
