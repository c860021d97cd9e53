#pragma once
// The program's number and date format settings, initialised from the user's locale.

#include <QChar>
#include <QLocale>

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct FormatSettings {
  QChar DecimalSeparator = u',';
  QChar DateSeparator = u'.';
  QChar TimeSeparator = u':';
  DateOrder Order = DateOrder::DayMonthYear;
  // A one- or two-digit year is read as the year within this many years up to and
  // including the reference year that ends in those digits; 0 reads it in the current century.
  int TwoDigitYearCenturyWindow = 50;
  // The year the window counts back from; 0 means the current year.
  int ReferenceYear = 0;
  // The operating system's date parsing.
  QLocale Locale = QLocale::c();

  static FormatSettings FromLocale(const QLocale& locale);
  // Russian settings: "," and dd.mm.yyyy.
  static FormatSettings Russian();

  int CurrentYear() const;
};

// The program's settings; start-up initialises them from the system locale.
FormatSettings& AppFormatSettings();
