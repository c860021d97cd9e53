/*
 * Paints a fixed 300 by 122 logo in paintEvent. On the left is a green outlined shield with a
 * white tick figure inside it. To its right are a large bold name and a smaller caption that
 * wraps.
 */
#include "ui/main_window/project_logo.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/widgets/fonts.h"

// The fixed size equals sizeHint, so layouts never stretch a drawing whose coordinates are
// absolute.
ProjectLogo::ProjectLogo(QWidget* parent) : QWidget(parent) { setFixedSize(300, 122); }

void ProjectLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  // Shield.
  QPainterPath shield;
  shield.moveTo(16, 14);
  shield.lineTo(96, 14);
  shield.lineTo(96, 62);
  // The two curves mirror each other about x = 56 and meet at 56,112, the tip of the shield.
  shield.cubicTo(96, 88, 74, 104, 56, 112);
  shield.cubicTo(38, 104, 16, 88, 16, 62);
  shield.closeSubpath();
  painter.fillPath(shield, QColor(46, 125, 50));
  painter.setPen(QPen(QColor(27, 94, 32), 3));
  painter.drawPath(shield);

  // Tick: body, head and eight legs.
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  for (int side : {-1, 1}) {
    for (int i = 0; i < 4; ++i) {
      const QPointF hip(56 + side * 8, 50 + i * 9);
      // The legs mirror about x = 56. For side 1 and i = 0, the hip is 64,50 and the leg ends at
      // 80,42. For i = 3 it runs from 64,77 to 80,81, so the four legs fan from upward to
      // downward.
      painter.drawLine(hip, hip + QPointF(side * 16, i * 4 - 8));
    }
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(56, 66), 13, 19);
  painter.drawEllipse(QPointF(56, 40), 6, 6);
  painter.setBrush(QColor(46, 125, 50));
  painter.drawEllipse(QPointF(56, 70), 6, 9);

  // Name.
  painter.setFont(PixelFont(QStringLiteral("Tahoma"), 34, true));
  painter.setPen(QColor(27, 94, 32));
  painter.drawText(QRect(108, 30, 192, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ОРВИСТА"));
  painter.setFont(PixelFont(QStringLiteral("Tahoma"), 13));
  painter.setPen(QColor(80, 80, 80));
  painter.drawText(QRect(110, 72, 190, 36), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("регистр укусов клещами"));
}
