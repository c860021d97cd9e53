/*
 * Sets the test clock, window, data and export folders and error capture in the constructor, and
 * undoes them in reverse order in the destructor.
 */
#include "report_window_fixture.h"

#include <QDateTime>

#include "platform/format/clock.h"
#include "platform/widgets/client_application.h"
#include "records/working_folders.h"

ReportWindowFixture::ReportWindowFixture(const QString& dataDir) {
  SetNow([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 20)); });
  window_ = std::make_unique<MainWindowFixture>();
  Folders().DataDir = dataDir;
  Folders().ExportDir = exportFolder_.path() + u'/';
  SetErrorDisplay([this](const QString& message) { errors << message; });
}

ReportWindowFixture::~ReportWindowFixture() {
  // The error display is cleared first because its lambda captures this and would otherwise write
  // into errors after the fixture is gone.
  SetErrorDisplay({});
  window_.reset();
  SetNow({});
}
