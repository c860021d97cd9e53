/*
 * Turns the bytes of a reference file into lines of text, and lines into fields. ReadTextLines
 * reads the whole file at once. DecodeTextFile picks a decoder from the byte-order mark or falls
 * back to Windows-1251, and SplitLines cuts the result at any line-break convention.
 * SplitCsvFields and DequoteCsv then work on single lines.
 */
#include "records/csv_text.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

EFOpenError::EFOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString DecodeWindows1251(const QByteArray& bytes) {
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("The Windows-1251 code page is not available");
  }
  // Each byte yields at most three UTF-8 bytes, and so does each U+FFFD put in for an undefined
  // byte, so three times the input plus slack leaves enough room.
  QByteArray utf8(bytes.size() * 3 + 4, Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* out = utf8.data();
  size_t outLeft = static_cast<size_t>(utf8.size());
  while (inLeft > 0) {
    // A successful call converts everything that is left, so the loop repeats only after an error.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    // Any other error stops the conversion, keeping what has been written so far.
    if (errno != EILSEQ && errno != EINVAL) break;
    // An undefined byte: U+FFFD in its place.
    *out++ = '\xEF';
    *out++ = '\xBF';
    *out++ = '\xBD';
    outLeft -= 3;
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  // Cuts the buffer down to the bytes actually written.
  utf8.truncate(out - utf8.data());
  return QString::fromUtf8(utf8);
}

QString DecodeTextFile(const QByteArray& bytes) {
  // The mark is removed so that it does not become the first character of the header line.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    return decoder(bytes.mid(2));
  }
  // Without a mark the bytes are read as Windows-1251, even when they are UTF-8.
  return DecodeWindows1251(bytes);
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    // CR followed by LF counts as one break: "a\r\nb\rc\n" gives a, b and c, while "a\n\nb" gives
    // a, an empty line, and b.
    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Text after the last break forms a final line; a trailing break adds no empty line.
  if (start < size) lines.append(text.mid(start));
  return lines;
}

QStringList ReadTextLines(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EFOpenError(QStringLiteral("Cannot open file \"") + fileName + QStringLiteral("\". ") + file.errorString());
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw EFOpenError(QStringLiteral("Cannot read file \"") + fileName + QStringLiteral("\". ") + file.errorString());
  }
  return SplitLines(DecodeTextFile(bytes));
}

// Splits at every semicolon, including those inside quotes: x;"a;b" gives three fields.
QStringList SplitCsvFields(const QString& line) { return line.split(u';'); }

QString DequoteCsv(const QString& text) {
  if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"')) return text;
  QString inner = text.mid(1, text.size() - 2);
  inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return inner;
}
