/*
 * Decodes UTF-8 with a fresh decoder for each call, so no state carries between texts.
 */
#include "platform/rest/utf8_text.h"

#include <QStringDecoder>

QString Utf8Text(std::string_view bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
