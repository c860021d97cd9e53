/*
 * Lays out the about page on a white background. The top row holds the logo beside a contact
 * block, followed by the title label, a developer block and a closing city line, all in Tahoma at
 * pixel sizes. The title label is created empty and returned, so the caller can fill it. Mail
 * addresses become rich-text mailto links that the desktop opens.
 */
#include "ui/main_window/about_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/widgets/background.h"
#include "platform/widgets/fonts.h"
#include "ui/main_window/project_logo.h"

namespace {

// PixelFont sets the size in pixels rather than points, so the text keeps its size against the
// page's pixel geometry.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int pixels) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(PixelFont(QStringLiteral("Tahoma"), pixels));
  return label;
}

QLabel* NewMailLink(QWidget* parent, const char* name, const QString& address) {
  // %1 appears twice, so the address is both the link's target and its visible text.
  QLabel* link = NewLabel(parent, name, QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address), 17);
  link->setTextFormat(Qt::RichText);
  // TextBrowserInteraction with setOpenExternalLinks makes a click hand the mailto link to the
  // desktop instead of only emitting linkActivated.
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  link->setOpenExternalLinks(true);
  return link;
}

}  // namespace

QLabel* BuildAboutPage(QWidget* tsAbout) {
  FillBackground(tsAbout, Qt::white);

  auto* layout = new QVBoxLayout(tsAbout);
  layout->setContentsMargins(30, 30, 30, 20);
  layout->setSpacing(12);

  auto* top = new QHBoxLayout();
  top->setSpacing(30);
  auto* logo = new ProjectLogo(tsAbout);
  logo->setObjectName(QStringLiteral("imgVeltor"));
  // The logo keeps its own size, centered; the address column takes the rest of the row.
  top->addWidget(logo, 0, Qt::AlignCenter);
  auto* address = new QVBoxLayout();
  QLabel* lblAddress = NewLabel(tsAbout, "lblAddress",
                                QStringLiteral("Служба сопровождения регионального регистра\n"
                                               "ул. Примерная, 1, г. Энск, 000000\n"
                                               "Тел.: +7 000 000-00-00\n"
                                               "E-mail:"),
                                17);
  lblAddress->setWordWrap(true);
  address->addWidget(lblAddress);
  address->addWidget(NewMailLink(tsAbout, "lblAddressMail", QStringLiteral("support@example.org")));
  // The stretch keeps the two labels together at the top of the column.
  address->addStretch();
  top->addLayout(address, 1);
  layout->addLayout(top);

  // The label is created empty; its text comes from the caller through the returned pointer.
  QLabel* lblPO = NewLabel(tsAbout, "lblPO", QString(), 27);
  lblPO->setAlignment(Qt::AlignCenter);
  // The fixed height holds the row's height while the text is still empty.
  lblPO->setFixedHeight(48);
  layout->addWidget(lblPO);

  QLabel* lblDeveloper = NewLabel(tsAbout, "lblDeveloper",
                                  QStringLiteral("Разработчик: группа разработки регистра\n"
                                                 "Тел.: +7 000 000-00-01, мессенджер: +7 000 000-00-02\n"
                                                 "E-mail:"),
                                  17);
  lblDeveloper->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblDeveloper);
  QLabel* developerMail = NewMailLink(tsAbout, "lblDeveloperMail", QStringLiteral("developers@example.org"));
  developerMail->setAlignment(Qt::AlignCenter);
  layout->addWidget(developerMail);
  // The stretch pushes the city line down to the bottom of the page.
  layout->addStretch(1);

  QLabel* lblCity = NewLabel(tsAbout, "lblCity", QStringLiteral("г. Энск, 2024"), 17);
  lblCity->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblCity);
  return lblPO;
}
