/*
 * Paints the label's text with each line-break pair folded into one line feed, leaving the stored
 * text as it was.
 */
#include "platform/widgets/lines_label.h"

#include <QPainter>
#include <QStyle>

QString LinesLabel::ShownText(const QString& text) {
  QString shown = text;
  // For example "a\r\nb" becomes "a\nb"; a lone CR or LF is left as it is.
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

void LinesLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const int m = margin();
  const QRect area = contentsRect().adjusted(m, m, -m, -m);
  int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
  if (wordWrap()) flags |= Qt::TextWordWrap;
  // The style draws the shown text as plain text, with the label's alignment, wrap, palette and
  // enabled state.
  style()->drawItemText(&painter, area, flags, palette(), isEnabled(), ShownText(text()), foregroundRole());
}
