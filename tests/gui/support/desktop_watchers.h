#pragma once
// Stand-ins for what a window test cannot see: the desktop's file opener and plain message boxes.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// The desktop's opener for local files, replaced: it records what it was asked to open.
class FileOpener : public QObject {
  Q_OBJECT

 public:
  FileOpener();
  ~FileOpener() override;

  QStringList opened;

 public slots:
  void open(const QUrl& url);
};

// Answers every plain message box that opens while it lives and keeps its text and icon.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher();

  QStringList texts;
  QList<QMessageBox::Icon> icons;
  // When set, each box is photographed under this name and its number before it is answered.
  QString screenshotName;

 private:
  QTimer timer_;
};
