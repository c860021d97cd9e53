#pragma once
// The error of a report or export that cannot be built: a refused select, a result too large
// for a sheet, a workbook that cannot be saved. Its message names the report or the file.

#include <QString>
#include <stdexcept>

class EReportError : public std::runtime_error {
 public:
  explicit EReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
