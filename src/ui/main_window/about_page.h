#pragma once
// The about page: the program's logo, contact blocks with mail links and the title line.

class QLabel;
class QWidget;

// Builds the page into `tsAbout` and returns its title line lblPO.
QLabel* BuildAboutPage(QWidget* tsAbout);
