// Entering, validating, saving and deleting cases in the main window, with real key and mouse
// events, against a register-server with the demo data. What was stored is read back with a
// retrieval of its own; what was sent is read from the server's request log.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <optional>

#include "main_window_fixture.h"
#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "platform/widgets/toggle_button.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_validation.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "window_test_main.h"

namespace {

double Day(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDateTime({year, month, day, hour, minute});
}

// A loopback port that is free at the moment.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(fd);
  return ok ? ntohs(address.sin_port) : 0;
}

CaseEditPages& Pages() { return *frmMain->caseEdit; }
DrawGrid* Grid() { return frmMain->caseList->dgList; }

// Types the text key by key, as a keyboard with the right layout would.
void Type(QWidget* widget, const QString& text) {
  widget->setFocus();
  for (const QChar c : text) {
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
  }
}

void Type(ComboBox* combo, const QString& text) { Type(combo->lineEdit(), text); }

// Replaces the edit's text as a user would: select all, delete, type.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  Type(edit, text);
}

// Chooses the place kind with the keyboard (which runs the combo's change event).
void ChooseKind(int index) {
  ComboBox* combo = Pages().cbbMestoUkusa;
  combo->setFocus();
  if (combo->ItemIndex() == index) return;
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

// A surname no other case has.
QString UniqueSurname() {
  static const QString letters = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ");
  QString name = QStringLiteral("ТЕСТ");
  for (int i = 0; i < 8; ++i) name += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
  return name;
}

// The stored cases with that surname, each retrieved on its own.
std::vector<TSQLRecs> StoredCases(const QString& fam) {
  std::vector<TSQLRecs> cases;
  const auto table = Connection().RestClient->ExecuteList(FormatSQL("select id from Recs where Fam = ?", {fam}));
  if (!table) return cases;
  for (int row = 1; row <= table->RowCount(); ++row) {
    TSQLRecs r;
    if (Connection().RestClient->Retrieve(table->GetAsInt64(row, 0), r)) cases.push_back(r);
  }
  return cases;
}

// The stored case; ID 0 when the server has none.
TSQLRecs Stored(qint64 id) {
  TSQLRecs r;
  static_cast<void>(Connection().RestClient->Retrieve(id, r));
  return r;
}

// The lines the server logged from now on.
class RequestLog {
 public:
  explicit RequestLog(const RunningServer& server) : path_(server.LogPath()) { start_ = Lines().size(); }
  QStringList Since() const { return Lines().mid(start_); }
  QStringList Matching(const QString& part) const { return Since().filter(part); }

 private:
  QStringList Lines() const {
    std::ifstream file(path_);
    QStringList lines;
    for (std::string line; std::getline(file, line);) lines << QString::fromStdString(line);
    return lines;
  }
  std::string path_;
  qsizetype start_ = 0;
};

// Answers a modal window once it is shown, by a key or by clicking the named button, and keeps
// the texts it showed. Answers take turns, so that a window never has two answerers: each
// window goes to the oldest answer still waiting, and to a catch-all answer only when none
// waits.
class MessageAnswer {
 public:
  enum class Kind { Expected, CatchAll };

  explicit MessageAnswer(Qt::Key key, Kind kind = Kind::Expected) : key_(key), kind_(kind) { Start(); }
  explicit MessageAnswer(const QString& buttonName) : buttonName_(buttonName) { Start(); }
  ~MessageAnswer() { Waiting().removeOne(this); }
  MessageAnswer(const MessageAnswer&) = delete;
  MessageAnswer& operator=(const MessageAnswer&) = delete;

  bool Shown() const { return !texts_.isEmpty(); }
  bool Shows(const QString& text) const { return texts_.contains(text); }
  QString Texts() const { return texts_.join(QStringLiteral(" | ")); }

 private:
  static QList<MessageAnswer*>& Waiting() {
    static QList<MessageAnswer*> waiting;
    return waiting;
  }

  // A shown modal window that no answer has closed yet (the message window fades out).
  static QWidget* OpenWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return nullptr;
    if (modal == frmMessage && frmMessage->Closing()) return nullptr;
    return modal;
  }

  void Start() {
    if (kind_ == Kind::Expected) Waiting().append(this);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }

  bool MyTurn() const {
    return kind_ == Kind::CatchAll ? Waiting().isEmpty() : !Waiting().isEmpty() && Waiting().first() == this;
  }

  void Poll() {
    QWidget* modal = OpenWindow();
    if (!modal || !MyTurn()) return;
    Waiting().removeOne(this);
    if (kind_ == Kind::Expected) timer_.stop();
    for (const QLabel* label : modal->findChildren<QLabel*>()) texts_ << label->text();
    if (buttonName_.isEmpty()) {
      QTest::keyClick(modal, key_);
    } else if (auto* button = modal->findChild<QWidget*>(buttonName_)) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  QTimer timer_;
  Qt::Key key_ = Qt::Key_Escape;
  Kind kind_ = Kind::Expected;
  QString buttonName_;
  QStringList texts_;
};

// Opens the add pages with the Insert key on the list.
void OpenAdding() {
  QWidget* list = frmMain->caseList->dgList;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
}

// Fills every required field of a new case by typing; the surname is unique.
QString FillRequired() {
  CaseEditPages& p = Pages();
  const QString fam = UniqueSurname();
  Type(p.cbbFam, fam);
  // Typed without dots, as ddmmyyyy.
  Type(p.dedtDr, QStringLiteral("12041987"));
  Type(p.dedtDateNapad, QStringLiteral("01.05.2024"));
  Type(p.dedtTimeNapad, QStringLiteral("18:30"));
  // Leaving the attack date filled the visit date.
  Retype(p.dedtDateObr, QStringLiteral("02.05.2024"));
  Type(p.dedtDateIzvl, QStringLiteral("02.05.2024"));
  Type(p.dedtTimeIzvl, QStringLiteral("09:05"));
  Type(p.cbbRegion, QStringLiteral("заречный"));
  Type(p.cbbLocality, QStringLiteral("липки"));
  Type(p.cbbOblUkusa, QStringLiteral("рука"));
  return fam;
}

// Saves with the title bar's button.
void PressSave() { Click(frmMain->btnSave); }

// Presses Save and answers with Return the message it shows; whether that was the error
// "Ошибка!" with the text. `shown` gets the texts of the message.
bool SaveShowsError(const QString& text, QString& shown) {
  MessageAnswer answer(Qt::Key_Return);
  PressSave();
  // The answered message fades out.
  if (!WaitForTweens()) {
    shown = QStringLiteral("tweens still running");
    return false;
  }
  shown = answer.Texts();
  return answer.Shown() && answer.Shows(QStringLiteral("Ошибка!")) && answer.Shows(text);
}

// Selects the list row of the case.
bool SelectCase(qint64 id) {
  LoadCaseList();
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  if (!table) return false;
  const int row = table->RowFromID(id, true);
  if (row < 1) return false;
  Grid()->SetRow(row);
  return Grid()->Row() == row;
}

// A case of the user's MO, added directly.
qint64 AddCase(TSQLRecs& r) {
  r.MO = Settings().CurrentMO;
  return Connection().RestClient->Add(r);
}

// A case of the user's MO that passes validation as it is stored.
qint64 AddValidCase(const QString& fam, int mestoUkusa) {
  TSQLRecs r;
  r.Fam = fam;
  r.Dr = Day(1990, 1, 1);
  r.DateNapad = Day(2024, 5, 1, 10, 0);
  r.DateObr = Day(2024, 5, 1);
  r.DateIzvl = Day(2024, 5, 1, 11, 0);
  r.MestoUkusa = mestoUkusa;
  r.UkusRegion = r.UkusLocality = QStringLiteral("ЛЕСНОЙ");
  r.OblUkusa = QStringLiteral("НОГА");
  r.UkusStreet = QStringLiteral("СТАРАЯ");
  r.UkusHouse = QStringLiteral("10");
  r.UkusFlat = QStringLiteral("20");
  return AddCase(r);
}

// Opens the case of the list's cursor row for editing, with the Enter key on the list.
void OpenEditing(qint64 id) {
  QVERIFY(SelectCase(id));
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_Return);
  QCOMPARE(CurrentMode, quint8(cmdEdit));
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
}

quint32 Frame(const char* name) {
  auto* framed = dynamic_cast<FramedControl*>(frmMain->findChild<QWidget*>(QLatin1String(name)));
  return framed ? ColorToBgr(framed->FrameColor()) : 0;
}

QString FocusedName() {
  QWidget* focus = frmMain->focusWidget();
  // The line edit inside a combo box stands for the combo.
  if (focus && qobject_cast<ComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
  return focus ? focus->objectName() : QString();
}

}  // namespace

class CaseWorkflowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void newCaseStoresEveryField();
  void editKeepsCreatedClearsChildrenAndLongNames();
  void attackTimeAndVisitDate_data();
  void attackTimeAndVisitDate();
  void placeKindsDecideAddressFields_data();
  void placeKindsDecideAddressFields();
  void validation_data();
  void validation();
  void deletion_data();
  void deletion();
  void serverStoppedDuringSave();
  void failedUpdateKeepsThePages();
  void serverStoppedBeforeFetching_data();
  void serverStoppedBeforeFetching();

 private:
  void OpenOnOwnServer(std::unique_ptr<RunningServer>& server);

  std::unique_ptr<MainWindowFixture> fixture_;
  // Closes a message no test step waits for, so that a failure cannot hang the run.
  std::unique_ptr<MessageAnswer> unexpectedMessage_;
};

void CaseWorkflowTest::init() {
  // A fixed day, so the demo's dates lie in the past and tomorrow is known.
  SetNow([] { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)); });
  fixture_ = std::make_unique<MainWindowFixture>();
  unexpectedMessage_ = std::make_unique<MessageAnswer>(Qt::Key_Escape, MessageAnswer::Kind::CatchAll);
}

void CaseWorkflowTest::cleanup() {
  const bool unexpected = unexpectedMessage_->Shown();
  const QString texts = unexpectedMessage_->Texts();
  unexpectedMessage_.reset();
  QVERIFY2(!unexpected, qPrintable("unexpected message: " + texts + "; first invalid: " + FirstInvalidControl));
  fixture_.reset();
  SetNow({});
  SetErrorDisplay({});
}

void CaseWorkflowTest::newCaseStoresEveryField() {
  OpenAdding();
  CaseEditPages& p = Pages();
  const QString fam = FillRequired();
  Type(p.cbbIm, QStringLiteral("пётр"));
  Type(p.cbbOt, QStringLiteral("сергеевич"));
  Click(p.btnSexM);
  Type(p.dedtDateImmunog, QStringLiteral("03.05.2024"));
  Type(p.dedtDateVakzin, QStringLiteral("01.04.2023"));
  for (ToggleButton* toggle : {p.btnLabIFAKlesh, p.btnLabPCRHuman, p.btnZabolKBKlesh, p.btnZabolGAKlesh, p.btnZabolKVE,
                               p.btnZabolME}) {
    Click(toggle);
  }
  ChooseKind(0);
  Type(p.cbbMestoName, QStringLiteral("бор"));
  Type(p.cbbStreet, QStringLiteral("лесная"));
  Type(p.edtHouse, QStringLiteral("12а"));
  Type(p.edtFlat, QStringLiteral("3"));
  Type(p.mComment, QStringLiteral("  \n x \t"));
  const qint64 before = Connection().RestClient->ServerTimestamp();
  PressSave();

  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  const std::vector<TSQLRecs> stored = StoredCases(fam);
  QCOMPARE(stored.size(), size_t(1));
  const TSQLRecs& r = stored[0];
  QCOMPARE(r.MO, Settings().CurrentMO);
  QCOMPARE(r.Fam, fam);
  QCOMPARE(r.Im, QStringLiteral("ПЁТР"));
  QCOMPARE(r.Ot, QStringLiteral("СЕРГЕЕВИЧ"));
  QCOMPARE(r.Sex, SexMale);
  QCOMPARE(r.Dr, Day(1987, 4, 12));
  QCOMPARE(r.Children, QString());
  QCOMPARE(r.DateNapad, Day(2024, 5, 1, 18, 30));
  QCOMPARE(r.DateObr, Day(2024, 5, 2));
  QCOMPARE(r.DateIzvl, Day(2024, 5, 2, 9, 5));
  QCOMPARE(r.DateImmunog, Day(2024, 5, 3));
  QCOMPARE(r.DateVakzin, Day(2023, 4, 1));
  const QString yes = FlagYes;
  const QString no = FlagNo;
  QCOMPARE(r.LabIFAKlesh, yes);
  QCOMPARE(r.LabPCRKlesh, no);
  QCOMPARE(r.LabIFAHuman, no);
  QCOMPARE(r.LabPCRHuman, yes);
  QCOMPARE(r.ZabolKVEKlesh, no);
  QCOMPARE(r.ZabolKBKlesh, yes);
  QCOMPARE(r.ZabolMEKlesh, no);
  QCOMPARE(r.ZabolGAKlesh, yes);
  QCOMPARE(r.ZabolKVE, yes);
  QCOMPARE(r.ZabolKB, no);
  QCOMPARE(r.ZabolME, yes);
  QCOMPARE(r.ZabolGA, no);
  QCOMPARE(r.MestoUkusa, 1);
  QCOMPARE(r.MestoName, QStringLiteral("БОР"));
  QCOMPARE(r.UkusRegion, QStringLiteral("ЗАРЕЧНЫЙ"));
  QCOMPARE(r.UkusLocality, QStringLiteral("ЛИПКИ"));
  QCOMPARE(r.UkusStreet, QStringLiteral("ЛЕСНАЯ"));
  QCOMPARE(r.UkusHouse, QStringLiteral("12а"));
  QCOMPARE(r.UkusFlat, QStringLiteral("3"));
  QCOMPARE(r.OblUkusa, QStringLiteral("РУКА"));
  QCOMPARE(r.Comment, QStringLiteral("X"));
  QVERIFY(r.Created >= before);
  // The new case is the list's cursor row.
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  QVERIFY(table);
  QCOMPARE(Grid()->Row(), table->RowFromID(r.ID));

  // A second case right after: nothing of the first stays on the pages.
  OpenAdding();
  for (ToggleButton* toggle : p.YesNoToggles()) QVERIFY2(!toggle->Down(), qPrintable(toggle->objectName()));
  QVERIFY(p.btnSexW->Down());
  QCOMPARE(p.cbbMestoName->Text(), QString());
  QCOMPARE(p.cbbFam->Text(), QString());
  QCOMPARE(p.cbbMestoUkusa->ItemIndex(), 9);
  QCOMPARE(Frame("dedtDr"), NeutralFrameColor);
}

void CaseWorkflowTest::editKeepsCreatedClearsChildrenAndLongNames() {
  const QString thirty = QStringLiteral("КОНСТАНТИНОПОЛЬСКИЙ-ЗАДУНАЙСКИ");
  TSQLRecs original;
  original.Fam = thirty;
  original.Im = UniqueSurname();
  original.Sex = QStringLiteral("?");
  original.Children = QStringLiteral("ДВОЕ");
  original.Dr = Day(1990, 1, 1);
  original.DateNapad = Day(2024, 5, 1, 10, 0);
  original.DateObr = Day(2024, 5, 1);
  original.DateIzvl = Day(2024, 5, 1, 11, 0);
  original.MestoUkusa = 3;
  original.UkusRegion = QStringLiteral("ЛЕСНОЙ");
  original.UkusLocality = QStringLiteral("ЛЕСНОЙ");
  original.UkusStreet = QStringLiteral("ПАРКОВАЯ");
  original.UkusHouse = QStringLiteral("5");
  original.OblUkusa = QStringLiteral("НОГА");
  original.Comment = QStringLiteral("ПРЕЖНИЙ");
  const qint64 id = AddCase(original);
  QVERIFY(id != 0);
  const TSQLRecs before = Stored(id);

  OpenEditing(id);
  CaseEditPages& p = Pages();
  QCOMPARE(p.cbbFam->Text(), thirty);
  QCOMPARE(p.cbbMestoUkusa->ItemIndex(), 2);
  QVERIFY(p.edtHouse->isHidden());
  p.mComment->moveCursor(QTextCursor::End);
  Type(p.mComment, QStringLiteral(" НОВЫЙ"));
  PressSave();

  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  const TSQLRecs after = Stored(id);
  QCOMPARE(after.Fam, thirty);
  QCOMPARE(after.Children, QString());
  QCOMPARE(after.Created, before.Created);
  QCOMPARE(after.Comment, QStringLiteral("ПРЕЖНИЙ НОВЫЙ"));
  // The sex pair showed what the last case left (female after opening the window).
  QCOMPARE(after.Sex, SexFemale);
  // The house of a street-only kind is not written: the stored one stays.
  QCOMPARE(after.UkusHouse, QStringLiteral("5"));
  QCOMPARE(after.DateNapad, original.DateNapad);
  QCOMPARE(after.DateIzvl, original.DateIzvl);
  QCOMPARE(after.MO, Settings().CurrentMO);
  // Still one case.
  QCOMPARE(StoredCases(thirty).size() >= 1, true);
  QCOMPARE(Connection().RestClient->ExecuteList(FormatSQL("select id from Recs where Im = ?", {original.Im}))->RowCount(),
           1);
}

void CaseWorkflowTest::attackTimeAndVisitDate_data() {
  QTest::addColumn<QString>("attackTime");
  QTest::addColumn<QString>("visitDate");
  QTest::addColumn<double>("storedAttack");
  QTest::addColumn<double>("storedVisit");
  QTest::newRow("attack at midnight") << "00:00" << "03.05.2024" << Day(2024, 5, 1) << Day(2024, 5, 3);
  QTest::newRow("no attack time") << "" << "03.05.2024" << Day(2024, 5, 1) << Day(2024, 5, 3);
  QTest::newRow("visit from the attack") << "21:10" << "" << Day(2024, 5, 1, 21, 10) << Day(2024, 5, 1);
  QTest::newRow("attack time as hhnn") << "1430" << "" << Day(2024, 5, 1, 14, 30) << Day(2024, 5, 1);
  QTest::newRow("attack time as hnn") << "930" << "" << Day(2024, 5, 1, 9, 30) << Day(2024, 5, 1);
}

void CaseWorkflowTest::attackTimeAndVisitDate() {
  QFETCH(QString, attackTime);
  QFETCH(QString, visitDate);
  QFETCH(double, storedAttack);
  QFETCH(double, storedVisit);
  OpenAdding();
  CaseEditPages& p = Pages();
  const QString fam = UniqueSurname();
  Type(p.cbbFam, fam);
  Type(p.dedtDr, QStringLiteral("12.04.1987"));
  if (!visitDate.isEmpty()) Type(p.dedtDateObr, visitDate);
  Type(p.dedtDateNapad, QStringLiteral("01.05.2024"));
  // Leaving the attack date with Tab.
  QTest::keyClick(p.dedtDateNapad, Qt::Key_Tab);
  QCOMPARE(p.dedtDateObr->text(), visitDate.isEmpty() ? QStringLiteral("01.05.2024") : visitDate);
  if (!attackTime.isEmpty()) Type(p.dedtTimeNapad, attackTime);
  Type(p.dedtDateIzvl, QStringLiteral("02.05.2024"));
  // Left, the time edit shows what it read.
  const DateTimeParts attack = DecodeDateTime(storedAttack);
  QCOMPARE(p.dedtTimeNapad->text(),
           attackTime.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(attack.Hour, 2, 10, QChar(u'0')).arg(attack.Minute, 2, 10, QChar(u'0')));
  Type(p.dedtTimeIzvl, QStringLiteral("09:05"));
  Type(p.cbbRegion, QStringLiteral("заречный"));
  Type(p.cbbLocality, QStringLiteral("липки"));
  Type(p.cbbOblUkusa, QStringLiteral("рука"));
  PressSave();
  const std::vector<TSQLRecs> stored = StoredCases(fam);
  QCOMPARE(stored.size(), size_t(1));
  QCOMPARE(stored[0].DateNapad, storedAttack);
  QCOMPARE(stored[0].DateObr, storedVisit);
}

void CaseWorkflowTest::placeKindsDecideAddressFields_data() {
  QTest::addColumn<int>("storedKind");  // -2: a new case; else the stored MestoUkusa of an edited case
  QTest::addColumn<int>("kind");        // the index chosen; -1 keeps the stored one
  QTest::addColumn<QString>("rows");    // shown rows: S street, H house, F flat
  QTest::addColumn<QString>("street");
  QTest::addColumn<QString>("house");
  QTest::addColumn<QString>("flat");
  // Typed on a new case: street "НОВАЯ", house "1", flat "2".
  QTest::newRow("new, kind 0") << -2 << 0 << "SHF" << "НОВАЯ" << "1" << "2";
  QTest::newRow("new, kind 2") << -2 << 2 << "S" << "НОВАЯ" << "" << "";
  QTest::newRow("new, kind 6") << -2 << 6 << "" << "" << "" << "";
  QTest::newRow("new, kind 7") << -2 << 7 << "SH" << "НОВАЯ" << "1" << "";
  QTest::newRow("new, kind 9") << -2 << 9 << "" << "" << "" << "";
  QTest::newRow("new, kind 10") << -2 << 10 << "S" << "НОВАЯ" << "" << "";
  // Edited: stored "СТАРАЯ", "10", "20", typed over with "НОВАЯ", "1", "2" while shown.
  QTest::newRow("edit, no kind") << 0 << -1 << "SHF" << "НОВАЯ" << "1" << "2";
  QTest::newRow("edit, kind 0 to 6") << 1 << 6 << "" << "СТАРАЯ" << "10" << "20";
}

void CaseWorkflowTest::placeKindsDecideAddressFields() {
  QFETCH(int, storedKind);
  QFETCH(int, kind);
  QFETCH(QString, rows);
  QFETCH(QString, street);
  QFETCH(QString, house);
  QFETCH(QString, flat);
  CaseEditPages& p = Pages();
  QString fam;
  qint64 id = 0;
  if (storedKind == -2) {
    OpenAdding();
    fam = FillRequired();
  } else {
    fam = UniqueSurname();
    id = AddValidCase(fam, storedKind);
    QVERIFY(id != 0);
    OpenEditing(id);
    QCOMPARE(p.cbbMestoUkusa->ItemIndex(), storedKind - 1);
  }
  // Typed while every row is shown.
  if (p.cbbMestoUkusa->ItemIndex() != -1) ChooseKind(0);
  QVERIFY(!p.cbbStreet->isHidden() && !p.edtHouse->isHidden() && !p.edtFlat->isHidden());
  Retype(p.cbbStreet->lineEdit(), QStringLiteral("НОВАЯ"));
  Retype(p.edtHouse, QStringLiteral("1"));
  Retype(p.edtFlat, QStringLiteral("2"));
  if (kind >= 0) ChooseKind(kind);
  QCOMPARE(!p.cbbStreet->isHidden(), rows.contains('S'));
  QCOMPARE(!p.lblStreet->isHidden(), rows.contains('S'));
  QCOMPARE(!p.edtHouse->isHidden(), rows.contains('H'));
  QCOMPARE(!p.lblHouse->isHidden(), rows.contains('H'));
  QCOMPARE(!p.edtFlat->isHidden(), rows.contains('F'));
  QCOMPARE(!p.lblFlat->isHidden(), rows.contains('F'));
  if (kind == 7) {
    frmMain->pcMain->SetActivePage(frmMain->tsDataInfo);
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("case_place_kind_7"));
  }
  PressSave();
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  const std::vector<TSQLRecs> stored = StoredCases(fam);
  QCOMPARE(stored.size(), size_t(1));
  QCOMPARE(stored[0].MestoUkusa, kind >= 0 ? kind + 1 : storedKind);
  QCOMPARE(stored[0].UkusStreet, street);
  QCOMPARE(stored[0].UkusHouse, house);
  QCOMPARE(stored[0].UkusFlat, flat);
}

void CaseWorkflowTest::validation_data() {
  QTest::addColumn<QStringList>("changes");  // "control=text" typed over a filled new case
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("focused");
  QTest::addColumn<QStringList>("frames");  // "control=colour"
  QTest::addColumn<QString>("message");     // of a failed validation
  const QString green = QString::number(ValidFrameColor);
  const QString red = QString::number(InvalidFrameColor);
  const QString silver = QString::number(NeutralFrameColor);
  const QString wrong = QStringLiteral("Все поля должны быть верно заполнены");
  QTest::newRow("names optional")
      << QStringList{"cbbFam="} << true << "tsList" << ""
      << QStringList{"cbbFam=" + silver, "cbbIm=" + silver, "cbbOt=" + silver, "dedtDateImmunog=" + silver,
                     "dedtDr=" + green, "cbbStreet=" + silver, "cbbRegion=" + green} << wrong;
  QTest::newRow("removal time before birth date")
      << QStringList{"dedtTimeIzvl=00:00", "dedtDr="} << false << "tsDataPat" << "dedtTimeIzvl"
      << QStringList{"dedtTimeIzvl=" + red, "dedtDr=" + red, "dedtDateNapad=" + green, "cbbRegion=" + green} << wrong;
  QTest::newRow("birth in 1900") << QStringList{"dedtDr=31.12.1900"} << false << "tsDataPat" << "dedtDr"
                                 << QStringList{"dedtDr=" + red} << wrong;
  QTest::newRow("birth date no date") << QStringList{"dedtDr=31.13.1990"} << false << "tsDataPat" << "dedtDr"
                                      << QStringList{"dedtDr=" + red}
                                      << "В поле «Дата рождения» не удалось прочитать дату «31.13.1990». Введите её как "
                                         "15.05.2026 или 15052026.";
  QTest::newRow("attack time no time")
      << QStringList{"dedtTimeNapad=2561"} << false << "tsDataPat" << "dedtTimeNapad"
      << QStringList{"dedtTimeNapad=" + red, "dedtDr=" + green, "dedtTimeIzvl=" + green}
      << "В поле «Время нападения» не удалось прочитать время «2561». Введите его как 14:30 или 1430.";
  QTest::newRow("removal time no time")
      << QStringList{"dedtTimeIzvl=9:7:"} << false << "tsDataPat" << "dedtTimeIzvl"
      << QStringList{"dedtTimeIzvl=" + red, "dedtTimeNapad=" + silver}
      << "В поле «Время удаления» не удалось прочитать время «9:7:». Введите его как 14:30 или 1430.";
  QTest::newRow("visit tomorrow") << QStringList{"dedtDateObr=16.06.2024"} << false << "tsDataPat" << "dedtDateObr"
                                  << QStringList{"dedtDateObr=" + red} << wrong;
  QTest::newRow("visit today") << QStringList{"dedtDateObr=15.06.2024"} << true << "tsList" << ""
                               << QStringList{"dedtDateObr=" + green} << wrong;
  QTest::newRow("immunoglobulin in the future")
      << QStringList{"dedtDateImmunog=01.07.2024"} << false << "tsDataPat" << "dedtDateImmunog"
      << QStringList{"dedtDateImmunog=" + red, "dedtDateVakzin=" + silver} << wrong;
  QTest::newRow("only the place fails") << QStringList{"cbbLocality=", "cbbOblUkusa="} << false << "tsDataInfo"
                                        << "cbbLocality"
                                        << QStringList{"dedtDr=" + green, "cbbRegion=" + green,
                                                       "cbbLocality=" + red, "cbbOblUkusa=" + red,
                                                       "mComment=" + silver, "edtHouse=" + silver} << wrong;
  QTest::newRow("both groups fail") << QStringList{"cbbOblUkusa=", "dedtDateIzvl="} << false << "tsDataPat"
                                    << "dedtDateIzvl"
                                    << QStringList{"dedtDateIzvl=" + red, "cbbOblUkusa=" + red} << wrong;
  QTest::newRow("blank region") << QStringList{"cbbRegion= "} << true << "tsList" << ""
                                << QStringList{"cbbRegion=" + green} << wrong;
}

void CaseWorkflowTest::validation() {
  QFETCH(QStringList, changes);
  QFETCH(bool, valid);
  QFETCH(QString, page);
  QFETCH(QString, focused);
  QFETCH(QStringList, frames);
  QFETCH(QString, message);
  OpenAdding();
  const QString fam = FillRequired();
  for (const QString& change : changes) {
    const QString name = change.section('=', 0, 0);
    const QString text = change.section('=', 1);
    QWidget* control = frmMain->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    if (auto* combo = qobject_cast<ComboBox*>(control)) {
      Retype(combo->lineEdit(), text);
    } else if (auto* memo = qobject_cast<Memo*>(control)) {
      memo->clear();
      Type(memo, text);
    } else {
      Retype(qobject_cast<QLineEdit*>(control), text);
    }
  }
  const QString surname = Pages().cbbFam->Text();
  RequestLog log(MainWindowFixture::Server());
  MessageAnswer answer(Qt::Key_Escape);
  // Enter on either page saves like the title bar's button; a failure is told once.
  if (QTest::currentDataTag() == QByteArray("only the place fails")) {
    QTest::keyClick(Pages().cbbOblUkusa->lineEdit(), Qt::Key_Return);
  } else {
    PressSave();
  }
  QVERIFY(WaitForTweens());
  QVERIFY(!QApplication::activeModalWidget());

  QCOMPARE(answer.Shown(), !valid);
  if (!valid) {
    QVERIFY2(answer.Shows(QStringLiteral("Внимание")), qPrintable(answer.Texts()));
    QVERIFY2(answer.Shows(message), qPrintable(answer.Texts()));
    QVERIFY2(log.Since().isEmpty(), qPrintable(log.Since().join('\n')));
  }
  QCOMPARE(frmMain->pcMain->ActivePage()->objectName(), page);
  QCOMPARE(CurrentMode, quint8(cmdAdd));
  for (const QString& frame : frames) {
    QCOMPARE(QString::number(Frame(frame.section('=', 0, 0).toLatin1().constData())) + " " + frame.section('=', 0, 0),
             frame.section('=', 1) + " " + frame.section('=', 0, 0));
  }
  if (valid) {
    QVERIFY(surname.isEmpty() || StoredCases(surname).size() == 1);
    return;
  }
  QTRY_COMPARE(FocusedName(), focused);
  if (QTest::currentDataTag() == QByteArray("only the place fails") ||
      QTest::currentDataTag() == QByteArray("both groups fail")) {
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("case_invalid_") + page);
    frmMain->pcMain->SetActivePage(page == "tsDataPat" ? frmMain->tsDataInfo : frmMain->tsDataPat);
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("case_invalid_") + page + QStringLiteral("_other_page"));
  }
  // Nothing was stored, and what was typed is still there.
  QVERIFY(StoredCases(fam).empty());
  QCOMPARE(Pages().cbbFam->Text(), fam);
}

void CaseWorkflowTest::deletion_data() {
  QTest::addColumn<QString>("answer");  // "confirm", "close" (the window's close button), "esc"
  // "normal", "deleted elsewhere", "sorted", "empty", "refused" (a guest's, who may not delete)
  QTest::addColumn<QString>("list");
  QTest::addColumn<bool>("requests");   // DELETE .../blob and DELETE ... sent
  QTest::addColumn<bool>("stays");      // the case is still stored and listed
  QTest::newRow("confirmed") << "confirm" << "normal" << true << false;
  QTest::newRow("closed") << "close" << "normal" << false << true;
  QTest::newRow("esc") << "esc" << "normal" << false << true;
  QTest::newRow("deleted elsewhere") << "confirm" << "deleted elsewhere" << false << false;
  QTest::newRow("header-sorted list") << "confirm" << "sorted" << true << false;
  QTest::newRow("empty list") << "confirm" << "empty" << false << false;
  QTest::newRow("refused") << "confirm" << "refused" << true << true;
}

void CaseWorkflowTest::deletion() {
  QFETCH(QString, answer);
  QFETCH(QString, list);
  QFETCH(bool, requests);
  QFETCH(bool, stays);
  qint64 id = 0;
  QString fam;
  if (list == "empty" || list == "refused") {
    // An MO of its own and its user: of the users' group without cases, of the guests' group
    // (who may read but not delete) with one case.
    fixture_.reset();
    const QString login = QStringLiteral("ОТДЕЛЬНО") + UniqueSurname().right(6);
    {
      MainWindowFixture admin({.OpenWindow = false});
      TSQLRestClientURI& client = *Connection().RestClient;
      QVERIFY(client.SetUser(Connection().AdminName, Connection().AdminPassword));
      TSQLMO mo;
      mo.Name = mo.Login = login;
      mo.Actual = true;
      const qint64 moId = client.Add(mo);
      QVERIFY(moId != 0);
      TSQLAuthUser user;
      user.LogonName = user.DisplayName = login;
      user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa("OWN1"));
      user.GroupRights = list == "empty" ? 3 : 4;
      QVERIFY(client.Add(user) != 0);
      if (list == "refused") {
        TSQLRecs r;
        r.Fam = fam = UniqueSurname();
        r.DateNapad = Day(2024, 5, 1);
        r.MO = qint32(moId);
        id = client.Add(r);
        QVERIFY(id != 0);
      }
    }
    fixture_ = std::make_unique<MainWindowFixture>(MainWindowFixture::Options{.UserName = login, .Password = "OWN1"});
    if (list == "empty") QCOMPARE(Connection().CaseListTable->RowCount(), 0);
    if (list == "refused") QVERIFY(SelectCase(id));
  } else {
    TSQLRecs r;
    r.Fam = fam = UniqueSurname();
    r.DateNapad = Day(2024, 5, 1);
    id = AddCase(r);
    QVERIFY(id != 0);
    QVERIFY(SelectCase(id));
  }
  if (list == "sorted") {
    // The header click sorts the rows in the client; the cursor row's case is the one deleted.
    const int famColumn = 1;
    QTest::mouseClick(Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(Grid()->horizontalHeader()->sectionViewportPosition(famColumn) + 5, 5));
    const int row = Connection().CaseListTable->RowFromID(id, true);
    QVERIFY(row >= 1);
    Grid()->SetRow(row);
  }
  if (list == "deleted elsewhere") QVERIFY(Connection().RestClient->Delete(TSQLRecs().Table(), id));
  const int rowsBefore = Connection().CaseListTable->RowCount();
  QString error;
  SetErrorDisplay([&error](const QString& message) { error = message; });

  RequestLog log(MainWindowFixture::Server());
  std::optional<MessageAnswer> message;
  if (answer == "confirm") message.emplace(Qt::Key_Return);
  if (answer == "esc") message.emplace(Qt::Key_Escape);
  if (answer == "close") message.emplace(QStringLiteral("btnClose"));
  std::optional<MessageAnswer> refusal;
  if (list == "refused") refusal.emplace(Qt::Key_Escape);
  // The Delete key on the list; the message is asked once.
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_Delete);
  QVERIFY(WaitForTweens());
  QVERIFY(!QApplication::activeModalWidget());

  QVERIFY(message->Shown());
  QVERIFY2(message->Shows(QStringLiteral("Удаление записи")), qPrintable(message->Texts()));
  QVERIFY2(message->Shows(QStringLiteral("Вы действительно хотите удалить выбранную запись?")),
           qPrintable(message->Texts()));
  const QStringList deletes = log.Matching(QStringLiteral("DELETE "));
  if (requests) {
    QCOMPARE(deletes.size(), 2);
    QVERIFY2(deletes[0].contains(QStringLiteral("/root/Recs/%1/blob").arg(id)), qPrintable(deletes[0]));
    QVERIFY2(deletes[1].contains(QStringLiteral("/root/Recs/%1 ").arg(id)), qPrintable(deletes[1]));
  } else {
    QVERIFY2(deletes.isEmpty(), qPrintable(deletes.join('\n')));
  }
  if (list == "empty") {
    // No row to fetch: the conversion error is shown and nothing else happens.
    QVERIFY(!error.isEmpty());
    QCOMPARE(Connection().CaseListTable->RowCount(), 0);
    return;
  }
  if (list == "refused") {
    QVERIFY2(refusal->Shows(QStringLiteral("Ошибка!")), qPrintable(refusal->Texts()));
    QVERIFY2(refusal->Shows(QStringLiteral("Ошибка при удалении записи")), qPrintable(refusal->Texts()));
  }
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QCOMPARE(Stored(id).ID != 0, stays);
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  QCOMPARE(table->RowFromID(id, true) >= 1, stays);
  QCOMPARE(table->RowCount(), stays ? rowsBefore : rowsBefore - 1);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
}

// The main window of ГБ1 on a server of the test's own, on a fixed port, so that a restarted
// server comes back where the client looks.
void CaseWorkflowTest::OpenOnOwnServer(std::unique_ptr<RunningServer>& server) {
  fixture_.reset();
  fixture_ = std::make_unique<MainWindowFixture>(MainWindowFixture::Options{.OpenWindow = false});
  FreeClientObjects();
  const int freePort = FreePort();
  QVERIFY(freePort != 0);
  server = std::make_unique<RunningServer>(ClientTestServerOptions(
      {.ExtraArguments = {"--seed-demo", "--port", std::to_string(freePort)}, .AllowExternal = false}));
  QVERIFY(ConnectTo(*server));
  QVERIFY(LoginUser(QStringLiteral("ГБ1"), QStringLiteral("GB1PASS")));
  fixture_->OpenWindow();
}

void CaseWorkflowTest::serverStoppedDuringSave() {
  std::unique_ptr<RunningServer> server;
  OpenOnOwnServer(server);
  if (QTest::currentTestFailed()) return;

  OpenAdding();
  const QString fam = FillRequired();
  Type(Pages().mComment, QStringLiteral("не потерять"));
  server->Stop();
  QString shown;
  QVERIFY2(SaveShowsError(QStringLiteral("Ошибка при добавления записи"), shown), qPrintable(shown));
  // The pages stay with everything typed.
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
  QCOMPARE(Pages().cbbFam->Text(), fam);
  QCOMPARE(Pages().mComment->Text(), QStringLiteral("НЕ ПОТЕРЯТЬ"));
  QCOMPARE(CurrentMode, quint8(cmdAdd));

  server->Restart();
  PressSave();
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  const std::vector<TSQLRecs> stored = StoredCases(fam);
  QCOMPARE(stored.size(), size_t(1));
  QCOMPARE(stored[0].Comment, QStringLiteral("НЕ ПОТЕРЯТЬ"));
  fixture_.reset();
}

void CaseWorkflowTest::failedUpdateKeepsThePages() {
  const QString fam = UniqueSurname();
  const qint64 id = AddValidCase(fam, 1);
  QVERIFY(id != 0);
  OpenEditing(id);
  CaseEditPages& p = Pages();
  Type(p.mComment, QStringLiteral("правка"));
  // Deleted by another user while the pages are open.
  QVERIFY(Connection().RestClient->Delete(TSQLRecs().Table(), id));
  QString shown;
  QVERIFY2(SaveShowsError(QStringLiteral("Ошибка при изменении записи"), shown), qPrintable(shown));
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
  QCOMPARE(p.mComment->Text(), QStringLiteral("ПРАВКА"));
  QCOMPARE(p.cbbFam->Text(), fam);
  QVERIFY(StoredCases(fam).empty());
}

void CaseWorkflowTest::serverStoppedBeforeFetching_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QStringList>("titles");  // of the messages shown, in order
  const QString error = QStringLiteral("Ошибка!");
  QTest::newRow("edit") << "btnEdit" << QStringList{error};
  QTest::newRow("information") << "btnInfo" << QStringList{error};
  QTest::newRow("delete") << "Delete" << QStringList{QStringLiteral("Удаление записи"), error};
}

// The selected case cannot be fetched: the error face says so, and the window stays on the list
// as it was, in the list state.
void CaseWorkflowTest::serverStoppedBeforeFetching() {
  QFETCH(QString, command);
  QFETCH(QStringList, titles);
  std::unique_ptr<RunningServer> server;
  OpenOnOwnServer(server);
  if (QTest::currentTestFailed()) return;
  QVERIFY(WaitForTweens());
  const TSQLTableJSON* list = Connection().CaseListTable.get();
  QVERIFY(list && list->RowCount() > 2);
  const int rows = list->RowCount();
  Grid()->SetRow(2);
  Grid()->setFocus();

  server->Stop();
  {
    std::vector<std::unique_ptr<MessageAnswer>> answers;
    for (qsizetype i = 0; i < titles.size(); ++i) answers.push_back(std::make_unique<MessageAnswer>(Qt::Key_Return));
    if (command == "Delete") {
      QTest::sendKeyEvent(QTest::Click, Grid(), Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    } else {
      Click(frmMain->findChild<QWidget*>(command));
    }
    QVERIFY(WaitUntil([] { return !QApplication::activeModalWidget(); }));
    QVERIFY(WaitForTweens());
    for (qsizetype i = 0; i < titles.size(); ++i) {
      QVERIFY2(answers[i]->Shows(titles[i]), qPrintable(titles[i] + " not in " + answers[i]->Texts()));
    }
  }
  QCOMPARE(frmMessage->lblError->text(), QStringLiteral("Ошибка при чтении записи с сервера"));
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  QVERIFY(!frmMain->tsDataPat->TabVisible() && !frmMain->tsInfo->TabVisible());
  QCOMPARE(frmMain->btnClose->text(), QStringLiteral("Закрыть"));
  QCOMPARE(Connection().CaseListTable.get(), list);
  QCOMPARE(Grid()->Row(), 2);

  server->Restart();
  QVERIFY(SelectCase(list->GetAsInt64(2, list->FieldIndexID())));
  QCOMPARE(Connection().CaseListTable->RowCount(), rows);
  fixture_.reset();
}

WINDOW_TEST_MAIN(CaseWorkflowTest)
#include "case_workflow_test.moc"
