#pragma once
// Reading the period of a period frame as its date edits show it.

class DateTimeEdit;
class TfrOP;

struct PeriodDates {
  double Begin = 0;
  double End = 0;
};

// The first and last day the frame's edits show. An edit whose typed text is no date gets the
// invalid frame and the focus, and an EConvertError with a message for the user is raised, so
// no report runs on another day than the one shown.
PeriodDates ReadPeriodDates(const TfrOP& Frame);

// Frames the edit as invalid while its typed text is no date, in its usual colour otherwise.
void ShowPeriodDateValidity(DateTimeEdit* Edit);
