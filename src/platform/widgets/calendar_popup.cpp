/*
 * Builds a popup frame holding a calendar and two buttons, and places it under an anchor widget.
 * Every way of choosing (a click on a day, activating a day, either button) first hides the popup
 * and then emits its own signal, so handlers see the popup closed. ShowBelow selects the day and
 * shows it.
 */
#include "platform/widgets/calendar_popup.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

#include "platform/format/clock.h"

// Qt::Popup makes the frame close when the user clicks outside it; no signal of this class is
// emitted then.
CalendarPopup::CalendarPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("CalendarPopup"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("Calendar"));
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setGridVisible(true);
  // Russian month and day names, whatever the machine's locale; weeks start on Monday.
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  calendar_->setLocale(russian);
  calendar_->setFirstDayOfWeek(russian.firstDayOfWeek());
  // The month arrows are found by their Qt object names; when no child has a name, findChild
  // returns null and that hint is skipped.
  for (const auto& [name, hint] : {std::pair{"qt_calendar_prevmonth", "Предыдущий месяц"},
                                   std::pair{"qt_calendar_nextmonth", "Следующий месяц"}}) {
    if (auto* button = calendar_->findChild<QWidget*>(QLatin1String(name))) button->setToolTip(QString::fromUtf8(hint));
  }

  auto* today = new QPushButton(QStringLiteral("Сегодня"), this);
  today->setObjectName(QStringLiteral("btnToday"));
  auto* clear = new QPushButton(QStringLiteral("Очистить"), this);
  clear->setObjectName(QStringLiteral("btnClear"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(today);
  buttons->addStretch();
  buttons->addWidget(clear);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(calendar_);
  layout->addLayout(buttons);

  connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& date) {
    hide();
    emit DateChosen(date);
  });
  connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& date) {
    hide();
    emit DateChosen(date);
  });
  connect(today, &QPushButton::clicked, this, [this] {
    hide();
    emit TodayChosen();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    hide();
    emit ClearChosen();
  });
}

void CalendarPopup::ShowBelow(QWidget* anchor, const QDate& selected) {
  calendar_->setSelectedDate(selected.isValid() ? selected : Now().date());
  // adjustSize comes first, so the width() and height() read below are the popup's real size.
  adjustSize();
  QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
  if (const QScreen* screen = anchor->screen()) {
    const QRect area = screen->availableGeometry();
    // Flips above the anchor when the popup would pass the bottom of the free area; e.g. anchor
    // bottom at 1000, popup 250 high, area bottom 1079: 1250 > 1079, so it goes above.
    if (position.y() + height() > area.bottom()) {
      position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    // Keeps the left edge so the popup's right side stays within the screen's free area.
    position.setX(qBound(area.left(), position.x(), area.right() - width()));
  }
  move(position);
  show();
  // The calendar takes the focus so arrow keys and Enter act on days at once.
  calendar_->setFocus();
}
