/*
 * Holds a date-time value as whole days plus the time of day as a fraction, and compares the text
 * with shownText_ to tell a shown value from typing. Show formats a value and remembers both;
 * DateTime returns value_ while the text is unchanged and parses it otherwise, so an untouched
 * edit keeps the part its text does not show. Commit, on leaving the edit, turns valid typing into
 * the value. The calendar popup is created on first use and sets the day, keeping the time of day.
 */
#include "platform/widgets/date_time_edit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "platform/format/clock.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/widgets/calendar_popup.h"
#include "platform/widgets/date_time_text.h"

namespace {

// Draws a 16x16 icon: an outline, a red header strip and three rows of four day marks.
QIcon CalendarIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(80, 80, 80));
  painter.drawRect(1, 2, 13, 12);
  painter.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      painter.fillRect(3 + column * 3, 7 + row * 2, 2, 1, QColor(80, 80, 80));
    }
  }
  return QIcon(pixmap);
}

// Truncates toward zero, so for -1.25 the whole days are -1.
double WholeDays(double value) { return std::trunc(value); }

// The time of day of the value to the millisecond, as EncodeDateTime makes it.
double TimeOfDay(double value) {
  const DateTimeParts parts = DecodeDateTime(value);
  // Encoding the parts on 1899-12-30 leaves only the fraction of a day, e.g. 12:00 gives 0.5.
  return EncodeDateTime({1899, 12, 30, parts.Hour, parts.Minute, parts.Second, parts.Millisecond});
}

}  // namespace

DateTimeEdit::DateTimeEdit(QWidget* parent) : QLineEdit(parent), FramedControl(this) {
  setFrame(false);
  setTextMargins(3, 1, 3, 1);
  calendarAction_ = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  calendarAction_->setToolTip(QStringLiteral("Календарь"));
  connect(calendarAction_, &QAction::triggered, this, &DateTimeEdit::ShowCalendar);
  ApplyColors();
}

void DateTimeEdit::SetEditType(DateTimeEditType type) {
  // Read before the type changes: text that still shows the value is reformatted in the new mode;
  // typed text is left as it is.
  const bool showsValue = !shownText_.isEmpty() && text() == shownText_;
  editType_ = type;
  calendarAction_->setVisible(type == DateTimeEditType::Date);
  if (showsValue) Show(value_);
}

QSize DateTimeEdit::minimumSizeHint() const {
  // Each sample is one digit longer than the shown form.
  const QString sample = editType_ == DateTimeEditType::Date ? QStringLiteral("00.00.00000") : QStringLiteral("00:000");
  const QMargins margins = textMargins();
  int width = fontMetrics().horizontalAdvance(sample) + margins.left() + margins.right() + 2 * FrameWidth() + 4;
  // A visible calendar action adds its icon size and 8 pixels of spacing.
  if (calendarAction_->isVisible()) width += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 8;
  QSize size = QLineEdit::minimumSizeHint();
  size.setWidth(std::max(size.width(), width));
  return size;
}

QSize DateTimeEdit::sizeHint() const {
  QSize size = QLineEdit::sizeHint();
  size.setWidth(std::max(size.width(), minimumSizeHint().width()));
  return size;
}

double DateTimeEdit::ReadText(const QString& text) const {
  // Blank text reads as 0, the empty value.
  if (text.trimmed().isEmpty()) return 0;
  double value = 0;
  if (editType_ == DateTimeEditType::Date) {
    if (!TryParseDateText(text, AppFormatSettings(), value)) {
      throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid date"));
    }
    return value;
  }
  if (!TryParseTimeText(text, AppFormatSettings(), value)) {
    throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid time"));
  }
  // A new time of day keeps the day of the value.
  return WholeDays(value_) + value;
}

double DateTimeEdit::DateTime() const {
  // Unchanged text returns the stored value with its hidden part; typed text is parsed, may throw,
  // and in date mode gives only the day.
  if (text() == shownText_) return value_;
  return ReadText(text());
}

void DateTimeEdit::SetDateTime(double value) { Show(value); }

double DateTimeEdit::Date() const { return WholeDays(DateTime()); }

void DateTimeEdit::SetDate(double value) {
  editType_ = DateTimeEditType::Date;
  calendarAction_->setVisible(true);
  Show(value);
}

double DateTimeEdit::Time() const { return TimeOfDay(DateTime()); }

void DateTimeEdit::SetTime(double value) {
  editType_ = DateTimeEditType::Time;
  calendarAction_->setVisible(false);
  Show(value);
}

void DateTimeEdit::Clear() {
  value_ = 0;
  shownText_.clear();
  clear();
}

void DateTimeEdit::Show(double value) {
  value_ = value;
  shownText_ = editType_ == DateTimeEditType::Date ? FormatDateText(value, AppFormatSettings())
                                                   : FormatTimeText(value, AppFormatSettings());
  setText(shownText_);
}

void DateTimeEdit::Commit() {
  // Unchanged text already is the shown value; there is nothing to read.
  if (text() == shownText_) return;
  if (text().trimmed().isEmpty()) {
    Clear();
    return;
  }
  try {
    // Valid text becomes the value and is reformatted, e.g. 0703 in time mode shows as 07:03 with
    // the settings' separator.
    Show(ReadText(text()));
  } catch (const EConvertError&) {
    // The text stays for the user to correct; reading the value reports it.
  }
}

void DateTimeEdit::ShowCalendar() {
  if (editType_ != DateTimeEditType::Date) return;
  // The popup is made once, and its signals are connected only then, so no handler is connected
  // twice.
  if (!calendar_) {
    calendar_ = new CalendarPopup(this);
    connect(calendar_, &CalendarPopup::DateChosen, this, [this](const QDate& date) {
      // Keeps the time of day only while the text still shows a value; after typing, or when
      // empty, the chosen day starts at 0.
      const double time = text() == shownText_ && !shownText_.isEmpty() ? TimeOfDay(value_) : 0;
      Show(double(DateToDays(date.year(), date.month(), date.day())) + time);
      emit Changed();
    });
    connect(calendar_, &CalendarPopup::TodayChosen, this, [this] {
      const QDate today = Now().date();
      Show(double(DateToDays(today.year(), today.month(), today.day())));
      emit Changed();
    });
    connect(calendar_, &CalendarPopup::ClearChosen, this, [this] {
      Clear();
      emit Changed();
    });
  }
  QDate selected;
  double value = 0;
  // Preselects the day of the text as it stands, not value_; text that is no date leaves selected
  // invalid, and ShowBelow then selects today.
  if (TryParseDateText(text(), AppFormatSettings(), value)) {
    const DateTimeParts parts = DecodeDateTime(value);
    selected = QDate(parts.Year, parts.Month, parts.Day);
  }
  calendar_->ShowBelow(this, selected);
}

void DateTimeEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  PaintFrame(this, rect());
}

void DateTimeEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The edit is left only for another control of its window, not for its own calendar nor
  // when the window loses the focus.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
      (calendar_ && calendar_->isVisible())) {
    return;
  }
  // Commit runs before Exited, so handlers of Exited read the committed value.
  Commit();
  emit Exited();
}

void DateTimeEdit::keyPressEvent(QKeyEvent* event) {
  // F4 or Alt+Down open the calendar in date mode only; otherwise the key goes to the line edit.
  const bool dropDown = event->key() == Qt::Key_F4 ||
                        (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
  if (dropDown && editType_ == DateTimeEditType::Date) {
    ShowCalendar();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
