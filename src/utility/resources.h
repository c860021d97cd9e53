#pragma once
// The PNG images built into the program, looked up by name without regard to case:
// "sort_up", "sort_down", "sort_none", "menu_tr" and "sort_button".

#include <QImage>
#include <QIODevice>
#include <memory>
#include <stdexcept>

class EResNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new stream over the resource, open for reading; EResNotFound when there is none.
std::unique_ptr<QIODevice> GetResourceStream(const QString& name);
// A new image of the resource; EResNotFound, or EInvalidGraphic when it is no PNG image.
QImage LoadPngResource(const QString& name);
