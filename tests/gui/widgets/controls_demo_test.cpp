// A window built from the controls, as the program's windows use them, photographed on the
// screen: controls_demo.png and controls_demo_calendar.png in the build folder.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "platform/widgets/toggle_button.h"
#include "utility/form_helpers.h"
#include "utility/resources.h"
#include "event_waits.h"
#include "window_test_main.h"

namespace {

// Colours shared by the window and its checks. kValidFrame has the same value as kSaveColor, and
// kInvalidFrame has the same value as kCloseColor, so the photo checks below compare against the
// very values the controls were given.
const QColor kTitleColor = ColorFromBgr(15790320);
const QColor kCloseColor = ColorFromBgr(1381887);
const QColor kSaveColor = ColorFromBgr(65408);
const QColor kValidFrame = ColorFromBgr(65408);
const QColor kInvalidFrame = ColorFromBgr(1381887);
const QColor kNeutralFrame = ColorFromBgr(12632256);
const QColor kRequiredBack = ColorFromBgr(16765600);

// Sets the size in pixels rather than points. Text then keeps the same pixel height on any screen
// density, which keeps the photographs comparable between machines.
QFont Tahoma(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Creates a control owned by parent and gives it an object name. With a null parent, the control
// stays unowned until a layout reparents it.
template <typename Control>
Control* Named(QWidget* parent, const QString& name) {
  auto* control = new Control(parent);
  control->setObjectName(name);
  return control;
}

// Gives the plain and the hot frame the same colour. The frame then looks the same whether or not
// the mouse or focus is on the control, which is the hot case tested in frameAndBackgroundColours.
void Frame(FramedControl* control, const QColor& frame) {
  control->SetFrameColor(frame);
  control->SetFrameHotColor(frame);
}

QLabel* Caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(Tahoma(15));
  return label;
}

// Builds the window from the title bar down to a body panel that holds the page control (stretch
// 1) and the fixed-width sort menu. The public pointers are filled while building and stay null
// until the constructor has run TitleBar and FillPatientPage.
class DemoWindow : public QWidget {
 public:
  // With no system title bar, pnlTitle serves as the title. The window palette plus autofill
  // paints any gap between children in kTitleColor.
  DemoWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmDemo"));
    resize(900, 600);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kTitleColor);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TitleBar());
    auto* body = new Panel;
    body->SetColor(kNeutralFrame);
    auto* bodyLayout = new QHBoxLayout(body);
    // Leaves no top margin so the pages sit directly under the title bar.
    bodyLayout->setContentsMargins(5, 0, 5, 5);
    bodyLayout->addWidget(Pages(), 1);
    bodyLayout->addWidget(SortMenu());
    layout->addWidget(body, 1);
  }

  Panel* pnlTitle = nullptr;
  Panel* pnlSaveHolder = nullptr;
  ComboBox* cbbFam = nullptr;
  ComboBox* cbbRegion = nullptr;
  DateTimeEdit* dedtDr = nullptr;
  DateTimeEdit* dedtDateNapad = nullptr;
  Edit* edtHouse = nullptr;

 private:
  // Lays out a 65 px high bar: the caption takes the spare width, then a 190 px save holder and a
  // 176 px close holder. Each button is made a child of its holder before any layout exists.
  QWidget* TitleBar() {
    pnlTitle = Named<Panel>(nullptr, QStringLiteral("pnlTitle"));
    pnlTitle->SetColor(kTitleColor);
    pnlTitle->setFixedHeight(65);
    auto* lblInfo = new QLabel(QStringLiteral("Изменение данных"));
    lblInfo->setFont(Tahoma(30));
    pnlSaveHolder = Named<Panel>(nullptr, QStringLiteral("pnlSaveHolder"));
    pnlSaveHolder->SetColor(kSaveColor);
    pnlSaveHolder->setFixedWidth(190);
    auto* btnSave = Named<SpeedButton>(pnlSaveHolder, QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("Сохранить"));
    btnSave->setFont(Tahoma(22));
    btnSave->SetGlyph(LoadPngResource(QStringLiteral("sort_up")));
    auto* pnlCloseHolder = Named<Panel>(nullptr, QStringLiteral("pnlCloseHolder"));
    pnlCloseHolder->SetColor(kCloseColor);
    pnlCloseHolder->setFixedWidth(176);
    auto* btnClose = Named<SpeedButton>(pnlCloseHolder, QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Отмена"));
    btnClose->setFont(Tahoma(22));
    // Gives each holder a layout and puts its SpeedButton child into it. This relies on each
    // holder having exactly one SpeedButton child at this point.
    for (Panel* holder : {pnlSaveHolder, pnlCloseHolder}) {
      auto* holderLayout = new QHBoxLayout(holder);
      holderLayout->setContentsMargins(5, 5, 5, 5);
      holderLayout->addWidget(holder->findChild<SpeedButton*>());
    }
    auto* bar = new QHBoxLayout(pnlTitle);
    bar->setContentsMargins(10, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(lblInfo, 1);
    bar->addWidget(pnlSaveHolder);
    bar->addWidget(pnlCloseHolder);
    return pnlTitle;
  }

  // Adds four pages but hides the tabs of the first and last, so only two tabs show at the bottom.
  // pageTabsHideOneByOne shows that the first page added stays active even with its tab hidden.
  // That is why tsDataPat has to be made active here.
  QWidget* Pages() {
    auto* pcMain = Named<PageControl>(nullptr, QStringLiteral("pcMain"));
    pcMain->SetTabPosition(PageControl::TabPosition::Bottom);
    pcMain->SetTabHeight(30);
    pcMain->AddPage(QStringLiteral("tsList"), QStringLiteral("Список"))->SetTabVisible(false);
    TabSheet* tsDataPat = pcMain->AddPage(QStringLiteral("tsDataPat"), QStringLiteral("Сведения и даты"));
    pcMain->AddPage(QStringLiteral("tsDataInfo"), QStringLiteral("Территория и область укуса"));
    pcMain->AddPage(QStringLiteral("tsSetting"), QStringLiteral("Настройки"))->SetTabVisible(false);
    pcMain->SetActivePage(tsDataPat);
    FillPatientPage(tsDataPat);
    return pcMain;
  }

  // Builds the patient page's controls first and places them afterwards. Captions go in column 0,
  // and controls either take column 1 alone or span columns 1 and 2.
  void FillPatientPage(TabSheet* page) {
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(15, 15, 15, 15);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    cbbFam = Named<ComboBox>(page, QStringLiteral("cbbFam"));
    cbbFam->SetCharCase(CharCase::Upper);
    cbbFam->SetMaxLength(28);
    cbbFam->SetSorted(true);
    cbbFam->SetItems({QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров")});
    // The text is not one of the items and is set in lower case. The check in
    // photographTheDemoWindow expects "ИВАНОВА", so upper-casing also applies to text set from
    // code.
    cbbFam->SetText(QStringLiteral("Иванова"));
    Frame(cbbFam, kValidFrame);
    auto* cbbIm = Named<ComboBox>(page, QStringLiteral("cbbIm"));
    cbbIm->SetCharCase(CharCase::Upper);
    Frame(cbbIm, kNeutralFrame);
    cbbRegion = Named<ComboBox>(page, QStringLiteral("cbbRegion"));
    cbbRegion->SetCharCase(CharCase::Upper);
    // The only control with the invalid frame. Its top-left pixel is what the test waits for
    // before it trusts the screen.
    cbbRegion->SetColor(kRequiredBack);
    cbbRegion->SetFocusColor(kRequiredBack);
    Frame(cbbRegion, kInvalidFrame);
    auto* cbbMestoUkusa = Named<ComboBox>(page, QStringLiteral("cbbMestoUkusa"));
    cbbMestoUkusa->SetStyle(ComboStyle::DropDownList);
    cbbMestoUkusa->SetCharCase(CharCase::Upper);
    cbbMestoUkusa->SetItems({QStringLiteral("Лес"), QStringLiteral("Дача"), QStringLiteral("Город")});
    // The list is not sorted, so index 1 is "Дача" in the order given.
    cbbMestoUkusa->SetItemIndex(1);
    Frame(cbbMestoUkusa, kValidFrame);

    dedtDr = Named<DateTimeEdit>(page, QStringLiteral("dedtDr"));
    dedtDr->SetColor(kRequiredBack);
    dedtDr->SetFocusColor(kRequiredBack);
    // The date edit shows only the date. The test expects "12.04.1987" under the Russian settings
    // set before the window is built.
    SetDateOrClear(dedtDr, EncodeDateTime({1987, 4, 12}));
    Frame(dedtDr, kValidFrame);
    dedtDateNapad = Named<DateTimeEdit>(page, QStringLiteral("dedtDateNapad"));
    dedtDateNapad->SetColor(kRequiredBack);
    // Holds 18:30 as well. A date edit keeps the whole value but shows only the date, as
    // dateSetterKeepsTheWholeValue checks.
    SetDateOrClear(dedtDateNapad, EncodeDateTime({2024, 5, 1, 18, 30}));
    Frame(dedtDateNapad, kValidFrame);
    auto* dedtTimeNapad = Named<DateTimeEdit>(page, QStringLiteral("dedtTimeNapad"));
    dedtTimeNapad->SetTime(EncodeDateTime({2024, 5, 1, 18, 30}));
    Frame(dedtTimeNapad, kNeutralFrame);
    auto* dedtDateVakzin = Named<DateTimeEdit>(page, QStringLiteral("dedtDateVakzin"));
    // Passes 0, the value an empty date edit reads back as (emptyDateEditReadsZero).
    SetDateOrClear(dedtDateVakzin, 0);
    Frame(dedtDateVakzin, kNeutralFrame);

    edtHouse = Named<Edit>(page, QStringLiteral("edtHouse"));
    edtHouse->SetText(QStringLiteral("12а"));
    Frame(edtHouse, kNeutralFrame);
    auto* edtLogin = Named<Edit>(page, QStringLiteral("edtLogin"));
    edtLogin->SetCharCase(CharCase::Upper);
    edtLogin->SetText(QStringLiteral("врач"));
    // Unlike the other controls, the login edit has a 2 px frame. Its hot colour differs from its
    // plain one, so its frame changes under the mouse or focus.
    edtLogin->SetColor(ColorFromBgr(16056319));
    edtLogin->SetFocusColor(ColorFromBgr(16056319));
    edtLogin->SetFrameColor(kTitleColor);
    edtLogin->SetFrameHotColor(kNeutralFrame);
    edtLogin->SetFrameWidth(2);
    edtLogin->setAlignment(Qt::AlignCenter);
    edtLogin->setFont(Tahoma(24));

    auto* btnSexW = Named<ToggleButton>(page, QStringLiteral("btnSexW"));
    auto* btnSexM = Named<ToggleButton>(page, QStringLiteral("btnSexM"));
    btnSexW->setText(QStringLiteral("Женский"));
    btnSexM->setText(QStringLiteral("Мужской"));
    // Sharing group 1 and the same parent makes the two buttons an exclusive pair, as
    // exclusivePairKeepsOneDown shows. Women starts down.
    btnSexW->SetGroupIndex(1);
    btnSexM->SetGroupIndex(1);
    btnSexW->SetDown(true);
    auto* btnLabIFAKlesh = Named<ToggleButton>(page, QStringLiteral("btnLabIFAKlesh"));
    btnLabIFAKlesh->setText(QStringLiteral("ИФА клеща (?)"));
    btnLabIFAKlesh->setToolTip(QStringLiteral("Исслеводование клеща методом ИФА"));
    // Has no group index, so it toggles on its own; the PCR button stays up.
    btnLabIFAKlesh->SetDown(true);
    auto* btnLabPCRKlesh = Named<ToggleButton>(page, QStringLiteral("btnLabPCRKlesh"));
    btnLabPCRKlesh->setText(QStringLiteral("ПЦР клеща (?)"));

    auto* mComment = Named<Memo>(page, QStringLiteral("mComment"));
    mComment->SetCharCase(CharCase::Upper);
    mComment->SetText(QStringLiteral("Клещ удалён в травмпункте.\nНаправлен на исследование."));
    Frame(mComment, kNeutralFrame);

    // row is advanced on the last widget of each row, so every caption and its controls share one
    // row index.
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("Фамилия")), row, 0);
    grid->addWidget(cbbFam, row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Имя")), row, 0);
    grid->addWidget(cbbIm, row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Дата рождения")), row, 0);
    grid->addWidget(dedtDr, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Пол")), row, 0);
    grid->addWidget(btnSexW, row, 1);
    grid->addWidget(btnSexM, row++, 2);
    grid->addWidget(Caption(QStringLiteral("Дата нападения (?)")), row, 0);
    grid->addWidget(dedtDateNapad, row, 1);
    grid->addWidget(dedtTimeNapad, row++, 2);
    grid->addWidget(Caption(QStringLiteral("Дата вакцинации")), row, 0);
    grid->addWidget(dedtDateVakzin, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Лабораторное исследование")), row, 0);
    grid->addWidget(btnLabIFAKlesh, row, 1);
    grid->addWidget(btnLabPCRKlesh, row++, 2);
    grid->addWidget(Caption(QStringLiteral("Местность")), row, 0);
    grid->addWidget(cbbMestoUkusa, row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Район")), row, 0);
    grid->addWidget(cbbRegion, row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Дом")), row, 0);
    grid->addWidget(edtHouse, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Логин")), row, 0);
    grid->addWidget(edtLogin, row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Комментарий")), row, 0, Qt::AlignTop);
    grid->addWidget(mComment, row++, 1, 1, 2);
    // Gives the spare height to the last row, the comment memo.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
  }

  // Builds a 241 px column: a centred pointer image, then a 156 px panel whose four buttons are
  // placed by absolute geometry. Button n sits at y = 6 + 36n (6, 42, 78, 114) and is 30 high, so
  // the last one ends at 144, inside the panel. All four share group 100, so only one can be down.
  QWidget* SortMenu() {
    auto* holder = new QWidget;
    holder->setFixedWidth(241);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    auto* pointer = new QLabel;
    pointer->setPixmap(QPixmap::fromImage(LoadPngResource(QStringLiteral("menu_tr"))));
    column->addWidget(pointer, 0, Qt::AlignHCenter);
    auto* pnlHolder = Named<Panel>(nullptr, QStringLiteral("pnlHolder"));
    pnlHolder->SetColor(QColor(128, 128, 128));
    pnlHolder->setFixedHeight(156);
    const QStringList captions = {QStringLiteral("По номеру записи"), QStringLiteral("По ФИО"),
                                  QStringLiteral("По области укуса, ФИО"),
                                  QStringLiteral("По дате укуса, ФИО")};
    const QStringList glyphs = {QStringLiteral("sort_none"), QStringLiteral("sort_down"),
                                QStringLiteral("sort_none"), QStringLiteral("sort_up")};
    for (int tag = 0; tag < 4; ++tag) {
      auto* button = new SpeedButton(pnlHolder);
      button->SetTag(tag);
      button->SetGroupIndex(100);
      button->setText(captions[tag]);
      button->setFont(Tahoma(15));
      button->SetGlyph(LoadPngResource(glyphs[tag]));
      button->setGeometry(8, 6 + tag * 36, 225, 30);
    }
    // findChildren lists the buttons in creation order, so index 1 is the "По ФИО" button.
    pnlHolder->findChildren<SpeedButton*>().at(1)->SetDown(true);
    column->addWidget(pnlHolder);
    column->addStretch();
    return holder;
  }
};

// What the screen shows of the rectangle (in screen coordinates).
QImage Photograph(QWidget* window, const QRect& area) {
  // Grabs window id 0, the whole screen, in screen coordinates. The photo therefore shows what is
  // really on screen, overlaps included, not the widget's own rendering.
  return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Maps a point from control coordinates to screen coordinates, then makes it relative to the
// photo. For example, a control at screen (100, 200) with the area starting at (20, 20) turns
// point (0, 5) into photo pixel (80, 185).
QColor PixelOf(const QImage& photo, const QRect& area, QWidget* control, QPoint at) {
  return photo.pixelColor(control->mapToGlobal(at) - area.topLeft());
}

}  // namespace

class ControlsDemoTest : public QObject {
  Q_OBJECT

 private slots:
  void photographTheDemoWindow();
};

// Russian format settings must be in place before the window is built, because the date edits
// format their text when set. Moving the window to (20, 20) keeps it on screen.
void ControlsDemoTest::photographTheDemoWindow() {
  AppFormatSettings() = FormatSettings::Russian();
  DemoWindow window;
  window.move(20, 20);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Puts focus on a control that no pixel check below looks at, so no checked control shows focus
  // colours.
  window.edtHouse->setFocus();

  // The screen shows the window once the region's invalid frame is on it.
  const QRect area = window.frameGeometry();
  QImage photo;
  // Retakes the photo until the invalid frame appears, which means the window has reached the
  // screen. The result is discarded because the first QCOMPARE below repeats the check and reports
  // the actual colour on a timeout.
  static_cast<void>(WaitUntil([&] {
    photo = Photograph(&window, area);
    return PixelOf(photo, area, window.cbbRegion, {0, 0}) == kInvalidFrame;
  }));
  QVERIFY(photo.save(QStringLiteral(SCREENSHOT_DIR "/controls_demo.png")));

  QCOMPARE(PixelOf(photo, area, window.cbbRegion, {0, 0}), kInvalidFrame);
  QCOMPARE(PixelOf(photo, area, window.cbbFam, {0, 5}), kValidFrame);
  // A point just inside the frame, where the background colour is expected rather than the frame.
  QCOMPARE(PixelOf(photo, area, window.dedtDr, {2, 3}), kRequiredBack);
  QCOMPARE(PixelOf(photo, area, window.pnlSaveHolder, {2, 2}), kSaveColor);
  QCOMPARE(window.dedtDr->text(), QStringLiteral("12.04.1987"));
  QCOMPARE(window.cbbFam->Text(), QStringLiteral("ИВАНОВА"));

  // The popup named CalendarPopup is a child of the edit, as calendarButtonsSetTodayAndClear also
  // finds it.
  window.dedtDateNapad->setFocus();
  window.dedtDateNapad->ShowCalendar();
  auto* popup = window.dedtDateNapad->findChild<QWidget*>(QStringLiteral("CalendarPopup"));
  QVERIFY(popup);
  QVERIFY(QTest::qWaitForWindowExposed(popup));
  // The screen shows the calendar as it paints itself.
  const QRect withPopup = area.united(popup->frameGeometry());
  const QImage drawn = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto calendarOf = [&](const QImage& photo) {
    // popup->geometry() is in screen coordinates for a top-level popup, so subtracting the area's
    // corner gives its place in the photo.
    return photo.copy(QRect(popup->geometry().topLeft() - withPopup.topLeft(), drawn.size()))
        .convertToFormat(QImage::Format_RGB32);
  };
  QImage calendar;
  // Photographs again until the screen region matches the popup's own rendering pixel for pixel.
  QVERIFY2(WaitUntil([&] {
             calendar = Photograph(&window, withPopup);
             return calendarOf(calendar) == drawn;
           }),
           "the screen does not show the calendar");
  QVERIFY(calendar.save(QStringLiteral(SCREENSHOT_DIR "/controls_demo_calendar.png")));
  popup->hide();
}

// UseOwnPlatform is called before the application object exists, and the test object is created
// after it.
int main(int argc, char** argv) {
  UseOwnPlatform();
  ClientApplication app(argc, argv);
  ControlsDemoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "controls_demo_test.moc"
