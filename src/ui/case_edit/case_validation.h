#pragma once
// Validation of the case edit pages: frames green when a control passed, red when it failed,
// silver when it is optional and empty; the required controls have a light blue background.

#include <QList>
#include <QString>
#include <QtGlobal>

class CaseEditPages;
class QWidget;
class TabSheet;

// Colours as 0x00BBGGRR numbers.
inline constexpr quint32 ValidFrameColor = 65408;
inline constexpr quint32 NeutralFrameColor = 12632256;
inline constexpr quint32 InvalidFrameColor = 1381887;
inline constexpr quint32 RequiredBackColor = 16765600;

// Built once by BuildControlLists.
extern QList<QWidget*> RequiredControls;
extern QList<QWidget*> OptionalControls;
// The object name of the first control that failed in the last validation; empty if none.
extern QString FirstInvalidControl;

// The lists of the pages; the pages build them when they are created.
void BuildControlLists(const CaseEditPages& pages);
// The two groups ValidateCase validates, in their order.
QList<QWidget*> PersonalGroup(const CaseEditPages& pages);
QList<QWidget*> PlaceGroup(const CaseEditPages& pages);

// Background, also while focused, of the framed controls of the list.
void SetControlColors(const QList<QWidget*>& Controls, quint32 Color);
// Frame and hot frame of a framed control; other kinds are left alone.
void SetFrameColor(QWidget* Control, quint32 Color);
void SetFrameColors(const QList<QWidget*>& Controls, quint32 Color);
// Validates and paints every control of the list; true when none failed.
bool ValidateControls(const QList<QWidget*>& Controls, bool AllowFuture);

// Validates both pages of the main window, and fails an attack time that cannot be read; on a
// failure says so (naming the field whose date or time could not be read), brings the page of
// the first failing control to the front and focuses that control.
bool ValidateCase();
// Brings the tab sheet of pcMain to the front.
void ShowInvalidPage(TabSheet* Sheet);
