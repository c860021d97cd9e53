/*
 * Builds the sort menu window and drives it. The four order buttons call SortListBy with their
 * tag. SortListBy rewrites the global OrderByClause from SortTemplates, marks the chosen button,
 * hides the menu through ToggleSortMenu and reloads the case list. ToggleSortMenu tells showing
 * from hiding by the window's opacity, so the menu starts at opacity 0 and only the tweens change
 * it. When a reload fails, ShowSortMarks restores the clause and glyphs saved before the click.
 */
#include "ui/sort_menu/sort_menu.h"

#include <QBitmap>
#include <QEvent>
#include <QLabel>
#include <QRegion>

#include "platform/widgets/background.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/query_conditions.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "utility/animations.h"
#include "utility/gray_out.h"
#include "utility/resources.h"

QPointer<TfrmMenuSort> frmMenuSort;

// Indexed by the buttons' tags 0 to 3; SortListBy passes the tag's template to ToggleSortOrder
// together with the current clause.
const QString SortTemplates[4] = {
    QStringLiteral(" ORDER BY r.id ?"),
    QStringLiteral(" ORDER BY fam ?, im ?, ot ?"),
    QStringLiteral(" ORDER BY OblUkusa ?, fam ?, im ?, ot ?"),
    QStringLiteral(" ORDER BY DateNapad ?, fam ?, im ?, ot ?"),
};

namespace {

constexpr int kSortButtonGroup = 100;
// Offsets of the menu's top below the main window's top, between which the show and hide tweens
// slide. For example, a main window at y = 50 puts the hidden menu at 165 and the shown one at
// 178.
constexpr int kHiddenOffset = 115;
constexpr int kShownOffset = 128;

SpeedButton* AddOrderButton(TfrmMenuSort* form, Panel* holder, const char* name, int tag, int top,
                            const QString& caption) {
  auto* button = new SpeedButton(holder);
  button->setObjectName(name);
  button->SetTag(tag);
  button->setText(caption);
  button->setFont(PixelFont(QStringLiteral("Tahoma"), 17));
  button->setGeometry(8, top, 225, 30);
  button->SetGroupIndex(kSortButtonGroup);
  // The tag is read back from the button when the click fires, and any error goes through
  // ShowingErrors.
  QObject::connect(button, &QAbstractButton::clicked, form, ShowingErrors([button] { SortListBy(button->Tag()); }));
  return button;
}

// The list's order and how the menu marks it.
struct SortMarks {
  QString clause;
  // One glyph per tag, so a failed reload can put back every button's mark.
  QImage glyphs[4];
};

// Snapshot of the current order, taken before SortListBy changes anything.
SortMarks ListedSortMarks(const TfrmMenuSort* menu) {
  SortMarks marks;
  marks.clause = OrderByClause;
  for (int tag = 0; tag < 4; ++tag) marks.glyphs[tag] = menu->OrderButton(tag)->Glyph();
  return marks;
}

// Puts down the button of listedTag, the order the list still shows, because the click has already
// put the clicked button down.
void ShowSortMarks(TfrmMenuSort* menu, const SortMarks& marks) {
  OrderByClause = marks.clause;
  for (int tag = 0; tag < 4; ++tag) menu->OrderButton(tag)->SetGlyph(marks.glyphs[tag]);
  menu->OrderButton(menu->listedTag)->SetDown(true);
}

}  // namespace

TfrmMenuSort::TfrmMenuSort(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmMenuSort");
  // The client area plus a Border-wide margin on each side: 249 by 177.
  setFixedSize(ClientWidth + 2 * Border, ClientHeight + 2 * Border);
  FillBackground(this, QColor::fromRgb(TransparentColor));

  imgBG = new QLabel(this);
  imgBG->setObjectName("imgBG");
  imgBG->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  imgBG->setAttribute(Qt::WA_TransparentForMouseEvents);
  pnlHolder = new Panel(this);
  pnlHolder->setObjectName("pnlHolder");
  pnlHolder->SetColor(QColor(128, 128, 128));
  // The filter catches the panel's Leave event, which hides the menu.
  pnlHolder->installEventFilter(this);

  btnOrderByNumber = AddOrderButton(this, pnlHolder, "btnOrderByNumber", 0, 6, QStringLiteral("По номеру записи"));
  btnOrderByFIO = AddOrderButton(this, pnlHolder, "btnOrderByFIO", 1, 42, QStringLiteral("По ФИО"));
  btnOrderByOUFIO = AddOrderButton(this, pnlHolder, "btnOrderByOUFIO", 2, 78, QStringLiteral("По области укуса, ФИО"));
  btnOrderByDNFIO = AddOrderButton(this, pnlHolder, "btnOrderByDNFIO", 3, 114, QStringLiteral("По дате укуса, ФИО"));
  btnOrderByNumber->SetDown(true);

  LoadSortMenuImage(this);
  // Opacity 0 is what makes the first ToggleSortMenu call show the menu.
  SetAlphaBlendValue(this, 0);
  if (parent) {
    const QRect area = parent->geometry();
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
  }
}

SpeedButton* TfrmMenuSort::OrderButton(int tag) const {
  switch (tag) {
    case 0: return btnOrderByNumber;
    case 1: return btnOrderByFIO;
    case 2: return btnOrderByOUFIO;
    case 3: return btnOrderByDNFIO;
    default: return nullptr;
  }
}

bool TfrmMenuSort::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlHolder && event->type() == QEvent::Leave) ShowingErrors([this] { pnlHolderMouseLeave(); })();
  return QWidget::eventFilter(watched, event);
}

void TfrmMenuSort::pnlHolderMouseLeave() {
  // Leaving the panel onto the pointer or the border is still inside the window, so the menu stays
  // open.
  if (IsMouseOutside(this)) ToggleSortMenu();
}

void LoadSortMenuImage(TfrmMenuSort* form) {
  const QImage pointer = LoadPngResource(QStringLiteral("menu_tr"));
  const int border = TfrmMenuSort::Border;
  form->imgBG->setPixmap(QPixmap::fromImage(pointer));
  form->imgBG->setGeometry(border, border, TfrmMenuSort::ClientWidth, pointer.height());
  form->pnlHolder->setGeometry(border, border + pointer.height(), TfrmMenuSort::ClientWidth,
                               TfrmMenuSort::ClientHeight - pointer.height());
  // The window is shaped to what is not of the transparent colour: the panel and the pointer.
  QRegion shape(form->pnlHolder->geometry());
  // The pointer is centred on the client area's width. For example, a 20-pixel pointer sits at x =
  // 4 + (241 - 20) / 2 = 114.
  const QPoint pointerAt(border + (TfrmMenuSort::ClientWidth - pointer.width()) / 2, border);
  // Only the pointer's opaque pixels join the window shape.
  shape += QRegion(QBitmap::fromImage(pointer.createAlphaMask())).translated(pointerAt);
  form->setMask(shape);
}

void ToggleSortMenu() {
  TfrmMenuSort* menu = frmMenuSort;
  SpeedButton* btnSort = frmMain->btnSort;
  const bool showing = AlphaBlendValue(menu) == 0;
  SetButtonPressed(btnSort, showing);
  // The button's left edge inside the command bar, counted from the main window's left edge
  // wherever the window stands.
  const QRect window = frmMain->geometry();
  // Centres the menu on the sort button, shifted 5 pixels right. For example, window x 100, button
  // x 300 and width 40 give 100 + 300 + 20 - 124 + 5 = 301.
  const int left = window.x() + btnSort->x() + btnSort->width() / 2 - menu->width() / 2 + 5;
  const int hiddenTop = window.y() + kHiddenOffset;
  const int shownTop = window.y() + kShownOffset;
  // A menu at either resting top keeps its height, so the slide starts from there. Any other top,
  // such as after the main window moved, starts from the hidden top.
  menu->move(left, menu->y() == hiddenTop || menu->y() == shownTop ? menu->y() : hiddenTop);
  if (showing) {
    menu->show();
    menu->raise();
    AnimateMove(menu, shownTop, 1);
    AnimateAlpha(menu, 255);
  } else {
    AnimateMove(menu, hiddenTop, 1);
    // The window is hidden only once the fade to 0 has finished.
    AnimateAlpha(menu, 0, [](QWidget* form) { form->hide(); });
  }
}

void SetSortIcon(SpeedButton* Button) {
  Button->SetGlyph(LoadPngResource(OrderByClause.endsWith(QStringLiteral(" ASC")) ? QStringLiteral("sort_up")
                                                                                   : QStringLiteral("sort_down")));
}

void SortListBy(int Tag) {
  TfrmMenuSort* menu = frmMenuSort;
  const SortMarks listed = ListedSortMarks(menu);
  const QImage none = LoadPngResource(QStringLiteral("sort_none"));
  // Every button loses its mark first, so afterwards only the clicked one shows a direction.
  for (int tag = 0; tag < 4; ++tag) menu->OrderButton(tag)->SetGlyph(none);
  // A tag outside 0 to 3 changes no clause, but the menu still hides and the list still reloads.
  if (SpeedButton* button = menu->OrderButton(Tag)) {
    OrderByClause = ToggleSortOrder(OrderByClause, SortTemplates[Tag]);
    SetSortIcon(button);
  }
  // Repainted at once so the new glyphs show before the reload.
  menu->pnlHolder->repaint();
  ToggleSortMenu();
  ReloadCaseListOrUndo([menu, listed] { ShowSortMarks(menu, listed); });
  // Set only after the reload, so an undo run during it still restores the button of the order
  // that was listed.
  if (menu->OrderButton(Tag)) menu->listedTag = Tag;
}
