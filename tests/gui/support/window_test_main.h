#pragma once
// The main routine of a window test program. It runs on the platform its environment names, else
// offscreen, so it also runs where ctest starts it or lists its tests without the tests'
// environment; and it registers the windows' fonts as the program does at start-up.
//
//   WINDOW_TEST_MAIN(MainWindowTest)

#include <QApplication>
#include <QTest>

#include "platform/widgets/fonts.h"

// Sets QT_QPA_PLATFORM to offscreen unless it is set; before the application object exists.
void UseOwnPlatform();

#define WINDOW_TEST_MAIN(TestObject)                \
  int main(int argc, char** argv) {                 \
    UseOwnPlatform();                               \
    QApplication app(argc, argv);                   \
    app.setAttribute(Qt::AA_Use96Dpi, true);        \
    RegisterFonts();                                \
    TestObject test;                                \
    QTEST_SET_MAIN_SOURCE_PATH                      \
    return QTest::qExec(&test, argc, argv);         \
  }
