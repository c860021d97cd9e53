/*
 * Runs GoogleTest window tests, choosing the platform before QApplication exists and registering
 * fonts after.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "window_test_main.h"

int main(int argc, char** argv) {
  UseOwnPlatform();
  QApplication app(argc, argv);
  RegisterFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
