/*
 * Opens named images from the ":/png/" resources, lower-casing the name, and decodes them as PNG,
 * throwing on a missing or undecodable resource.
 */
#include "utility/resources.h"

#include <QFile>

std::unique_ptr<QIODevice> GetResourceStream(const QString& name) {
  auto stream = std::make_unique<QFile>(QStringLiteral(":/png/") + name.toLower());
  // An empty name is refused whatever opening gave.
  if (name.isEmpty() || !stream->open(QIODevice::ReadOnly)) {
    throw EResNotFound("Resource " + name.toStdString() + " not found");
  }
  return stream;
}

QImage LoadPngResource(const QString& name) {
  const std::unique_ptr<QIODevice> stream = GetResourceStream(name);
  QImage image;
  if (!image.loadFromData(stream->readAll(), "PNG")) {
    throw EInvalidGraphic("Resource " + name.toStdString() + " is not a valid PNG image");
  }
  return image;
}
