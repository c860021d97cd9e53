/*
 * Builds the work page inside its tab: a grey strip holding the mark button, above the grid. On a
 * press, a record error shows under "Ошибка!", a press outside the morning window shows the
 * refusal text, and a written mark reloads the list. The page object is a child of the tab widget.
 */
#include "ui/work_page/work_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "ui/message_window/message_window.h"
#include "records/record_lookup.h"
#include "ui/work_page/work_mark_day.h"
#include "ui/work_page/work_marks.h"

WorkPage::WorkPage(QWidget* tsWork) : QObject(tsWork) {
  auto* layout = new QVBoxLayout(tsWork);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel3 = new Panel(tsWork);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedHeight(65);
  Panel3->SetColor(QColor(224, 224, 224));
  auto* strip = new QHBoxLayout(Panel3);
  strip->setContentsMargins(8, 7, 8, 8);
  btnMark = new SpeedButton(Panel3);
  btnMark->setObjectName("btnMark");
  btnMark->setText(QStringLiteral("Клещей в отчетный период не было"));
  btnMark->setFixedSize(447, 50);
  btnMark->setFont(PixelFont(QStringLiteral("Tahoma"), 23));
  strip->addWidget(btnMark);
  strip->addStretch();
  layout->addWidget(Panel3);

  dgWork = new DrawGrid(tsWork);
  dgWork->setObjectName("dgWork");
  dgWork->setFrameShape(QFrame::NoFrame);
  dgWork->setFont(PixelFont(QStringLiteral("Tahoma"), 16));
  // LoadWorkList binds each loaded table through this adapter via Adapter().
  adapter_ = new TSQLTableToGrid(dgWork);
  layout->addWidget(dgWork, 1);

  connect(btnMark, &SpeedButton::clicked, this, ShowingErrors([this] { btnMarkClick(); }));
}

void WorkPage::btnMarkClick() {
  bool marked = false;
  try {
    // Only record errors are caught here; any other exception reaches the handler that
    // ShowingErrors wraps around the click.
    marked = SetWorkMark();
  } catch (const ERecordError& error) {
    frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), QString::fromUtf8(error.what()));
    return;
  }
  if (!marked) {
    frmMessage->ShowModalForm(msgtError, MarkRefusedTitle, MarkRefusedText);
    return;
  }
  // Reloads under the year chosen on the settings page, so the new mark shows.
  LoadWorkList();
}
