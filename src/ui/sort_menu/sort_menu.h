#pragma once
// The sort menu: a small window under the sort button whose four buttons order the case list.

#include <QPointer>
#include <QString>
#include <QWidget>

class Panel;
class QLabel;
class SpeedButton;

class TfrmMenuSort : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Border = 4;
  static constexpr int ClientWidth = 241;
  static constexpr int ClientHeight = 169;
  // The pixels of this colour (the border and beside the pointer) let the window behind show.
  static constexpr QRgb TransparentColor = 0xC800C8;

  // Hidden with alpha-blend value 0 until first toggled; over the middle of the parent.
  explicit TfrmMenuSort(QWidget* parent = nullptr);

  // The button of a tag 0 to 3; nothing for another.
  SpeedButton* OrderButton(int tag) const;

  QLabel* imgBG = nullptr;
  Panel* pnlHolder = nullptr;
  SpeedButton* btnOrderByNumber = nullptr;
  SpeedButton* btnOrderByFIO = nullptr;
  SpeedButton* btnOrderByOUFIO = nullptr;
  SpeedButton* btnOrderByDNFIO = nullptr;
  // The tag of the button of the order the list was last loaded in; a click puts its button
  // down before the list is loaded.
  int listedTag = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void btnOrderByClick(SpeedButton* sender);
  void pnlHolderMouseLeave();
};

// The one sort menu, created at start-up after the main window, which owns it.
extern QPointer<TfrmMenuSort> frmMenuSort;

// The ORDER BY template of each button, by tag.
extern const QString SortTemplates[4];

// Puts the pointer image "menu_tr" into imgBG and shapes the window to the pointer and the panel.
void LoadSortMenuImage(TfrmMenuSort* form);
// Shows the menu under btnSort when it is hidden (alpha-blend value 0), hides it otherwise;
// btnSort stays down while the menu is shown.
void ToggleSortMenu();
// Reverses the list's order onto the template of the tag, marks its button, hides the menu and
// reloads the list; when the reload fails, the order and its marks stay as they were.
void SortListBy(int Tag);
// The button's glyph: "sort_up" while the list's clause ends with " ASC", else "sort_down".
void SetSortIcon(SpeedButton* Button);
