#pragma once
// Reading the semicolon-separated reference files: the encoding from the byte-order mark
// (UTF-8, UTF-16 LE or BE), otherwise Windows-1251; lines split at CR LF, LF or CR; fields at
// every ";" with no quoting rules.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const QString& message);
};

QString DecodeTextFile(const QByteArray& bytes);
// Bytes in Windows-1251; a byte the code page does not define becomes U+FFFD.
QString DecodeWindows1251(const QByteArray& bytes);
// The file's lines; raises EFOpenError when it cannot be read.
QStringList ReadTextLines(const QString& fileName);
QStringList SplitLines(const QString& text);
QStringList SplitCsvFields(const QString& line);
// A text of two or more characters that begins and ends with a double quote loses both, and
// each doubled double quote inside becomes one; any other text stays as it is.
QString DequoteCsv(const QString& text);
