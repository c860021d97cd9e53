#pragma once
// The statistical reports of the statistics page. BuildStatReport opens the report's template,
// sends one select for the user's MO and period, lets the report's branch fill the sheet from
// the result, draws the closing borders and saves the workbook in the export folder.
//
// A report of its own is a branch: the select part that comes before " WHERE " and the routine
// that fills the template from the result. Each report's file declares a function returning
// its branch (`StatReportBranch OperativeReportBranch();`), and BuildStatReport picks the
// branch by the report number.

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/rest/sql_record.h"
#include "platform/rest/result_table.h"
#include "platform/xls/workbook.h"
#include "reports/report_error.h"

class TSQLRestClientURI;

// The state of one build, shared by the frame and the branch; nothing outlives the call.
struct StatReportState {
  QString ReportName;
  // The period of the call, for branches that send selects of their own, and the client the
  // report's selects go through.
  int Kind = 0;
  TDateTime DateBegin = 0;
  TDateTime DateEnd = 0;
  TSQLRestClientURI* Client = nullptr;
  std::unique_ptr<xls::Workbook> Workbook;
  // The current sheet: sheet 1 unless the branch switches it with UseSheet.
  xls::Worksheet* Sheet = nullptr;
  // The result of the report's select; row 0 holds the column names.
  std::unique_ptr<TSQLTableJSON> Table;
  // The current result row, from 1.
  int Row = 0;
  // The Children value of the current result row.
  int ChildFlag = 0;
  // The last sheet row of the closing borders; 0 until the branch sets it.
  int LastRow = 0;
  // The fill colour of the block being added.
  int FillColour = 0;
  // Set by a branch that found nothing to report: no file is saved.
  bool NoData = false;

  // Rows of the result, not counting the names.
  int RowCount() const { return Table ? Table->RowCount() : 0; }
  // Makes sheet Number (from 1) current; raises EReportError when the template lacks it.
  void UseSheet(int Number);
  // Cell (Row, Column) of the current sheet, both from 1.
  xls::Range Cell(int Row, int Column) const;
  // Stores Text in that cell as it stands; raises EReportError naming What (the field and what
  // it belongs to) when the text is longer than a cell holds.
  void PutText(int Row, int Column, const QString& Text, const QString& What) const;
  // Raises EReportError naming the kind of place (its identifier as the result gives it) when
  // Column lies beyond the sheet.
  void CheckPlaceColumn(qint64 Column, const QString& PlaceKind) const;

  // The value of column Field in the current result row as text; empty when the result has
  // no such column or no such row.
  QString FieldText(std::string_view Field) const;
  // Whether that text equals Text exactly (case and length included).
  bool FieldEquals(std::string_view Field, const QString& Text) const;
  // The leading integer of that text (LeadingInteger); 0 when it is absent.
  int FieldInteger(std::string_view Field) const;
  // The text as a real number with "." as the decimal separator; 0 when it is no number.
  double FieldReal(std::string_view Field) const;
};

struct StatReportBranch {
  // The select up to its conditions; the frame appends " WHERE " and the MO and period
  // conditions.
  QString SelectPart;
  // Fills the template from State.Table (which may hold no rows), sets LastRow and, when
  // there is nothing to report, NoData.
  std::function<void(StatReportState& State)> Fill;
  // Records without case dates (stocks, treatments): every period kind selects them by their
  // creation time.
  bool PeriodByCreation = false;
};

// Builds report number Tag (1-5, 12, 13; 10 is handed to BuildWorkReport) for the period kind Kind
// (0 entry date, 1 bite date, 2 visit date) from DateBegin to the end of DateEnd. FileName
// becomes the full name of the saved workbook, or stays empty when there is nothing to report
// or the template could not be opened (whose message has been shown). Local sends the select
// through Connection().LocalRest. Raises EReportError when the server refuses the select,
// the template lacks a sheet the report needs, or the workbook cannot be saved.
void BuildStatReport(bool Local, int Tag, int Kind, TDateTime DateBegin, TDateTime DateEnd, QString& FileName);

// The full select of a report (select part, conditions and ordering) as BuildStatReport sends it.
QString StatReportSQL(int Tag, const StatReportBranch& Branch, int Kind, TDateTime DateBegin, TDateTime DateEnd);
