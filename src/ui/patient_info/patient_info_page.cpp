/*
 * Builds the info page's contents on the given widget: a frameless, read-only plain-text view and
 * a two-item copy menu opened by right-click. The menu items call CopySelectedInfo and CopyAllInfo
 * through the page.
 */
#include "ui/patient_info/patient_info_page.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/widgets/client_application.h"
#include "platform/widgets/fonts.h"
#include "ui/patient_info/patient_info_text.h"

// The QObject parent is the page widget, so this object is deleted with it; the layout is
// installed on that widget too.
PatientInfoPage::PatientInfoPage(QWidget* tsInfo) : QObject(tsInfo) {
  auto* layout = new QVBoxLayout(tsInfo);
  layout->setContentsMargins(10, 10, 10, 10);
  mInfo = new QTextEdit(tsInfo);
  mInfo->setObjectName("mInfo");
  mInfo->setReadOnly(true);
  mInfo->setAcceptRichText(false);
  mInfo->setFrameShape(QFrame::NoFrame);
  mInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mInfo->setLineWrapMode(QTextEdit::WidgetWidth);
  mInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mInfo->setFont(PixelFont(QStringLiteral("Tahoma"), 23));
  layout->addWidget(mInfo);

  pmContex = new QMenu(mInfo);
  pmContex->setObjectName("pmContex");
  miCopySelected = pmContex->addAction(QStringLiteral("Копировать"));
  miCopySelected->setObjectName("miCopySelected");
  miCopyAll = pmContex->addAction(QStringLiteral("Копировать все"));
  miCopyAll->setObjectName("miCopyAll");
  // The copy menu is the text's only context menu.
  mInfo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mInfo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { pmContex->popup(mInfo->viewport()->mapToGlobal(position)); });
  connect(miCopySelected, &QAction::triggered, this, ShowingErrors([this] { miCopySelectedClick(); }));
  connect(miCopyAll, &QAction::triggered, this, ShowingErrors([this] { miCopyAllClick(); }));
}

void PatientInfoPage::miCopySelectedClick() { CopySelectedInfo(*this); }

void PatientInfoPage::miCopyAllClick() { CopyAllInfo(*this); }
