#pragma once
// The demo user's main window for the report tests: the clock stands at 15 March 2026 10:20,
// the templates come from `dataDir`, the reports go to an export folder of the fixture's own,
// and the errors the error display is given are kept instead of shown.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "main_window_fixture.h"

class ReportWindowFixture {
 public:
  explicit ReportWindowFixture(const QString& dataDir);
  ~ReportWindowFixture();
  ReportWindowFixture(const ReportWindowFixture&) = delete;
  ReportWindowFixture& operator=(const ReportWindowFixture&) = delete;

  QStringList errors;

 private:
  std::unique_ptr<MainWindowFixture> window_;
  QTemporaryDir exportFolder_;
};
