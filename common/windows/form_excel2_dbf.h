// FormExcel2DBF: loads a workbook's first sheet into a grid and hands every data row
// to the caller's importer, which writes it into its table; FormExcel2Stat asks how
// rows that exist already are treated.
//
//     FormExcel2DBF excel;
//     excel.Title = "표준 엑셀포맷을 지원합니다.";
//     excel.Table = &customers;
//     excel.OnImportRow = [&](const QString& policy, const ImportCells& cells, QString& result) {
//         if (cells[0].trimmed().isEmpty()) { result = "E"; return; }   // blank
//         ... "D" for a duplicate not stored, anything else when stored
//     };
//     excel.exec();
//
// Row 0 of the sheet is its header line and is not imported (it comes with every row's
// cells, to name a refused cell by); cells 0 to 99 are the sheet's columns A to CV,
// cell 100 stays empty. Refusals name a cell by row, column letter and the header's
// caption: "엑셀 2행: S열(총포인트) ..." (ImportCellName).
//
// Every import takes a row's cells through the routines below, so that a cell is
// stored as the sheet shows it or its row refused by name, never changed without a
// word: a text cell longer than its field is stored cut at a whole character and the
// summary names the cut (ImportedTextCell); a phone, post code, time, date or number
// is stored whole of its kind or its row is refused.
#pragma once

#include "common/widgets/placed_dialog.h"
#include "common/widgets/text_rows_model.h"
#include "xbase/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nq {

class QtTable;

// A row's cells; the sheet's header line rides along, so that a refusal can name a
// cell by its column and the caption over it.
struct ImportCells : std::array<QString, 101> {
    QStringList header;
    // The sheet column each cell was read from when an import reads its cells where
    // the header line names them; empty: cell i is column i.
    QList<int> columns;
    // The cuts ImportedTextCell made in the row, each naming its cell and the text
    // kept; shared by the copies of the row an import makes. The summary names them
    // when the row is stored.
    std::shared_ptr<QStringList> cuts = std::make_shared<QStringList>();
};
// policy "skip", "over" or "init"; result "E" blank row, "D" duplicate not stored,
// RefusedRow(why) a row that is not stored for a reason of its own (a key wider than
// its field, a record another seat holds, a failing write), anything else stored.
using ImportRowHook = std::function<void(const QString& policy, const ImportCells& cells, QString& result)>;

// The result of a refused row, carrying the reason the summary names it with.
QString RefusedRow(const QString& why);

// A cell as every refusal names it: its column letters and the sheet's caption over
// it, "S열(총포인트)" (only "S열" under a blank caption).
QString ImportCellName(const ImportCells& cells, std::size_t cell);

// A key cell that the key field cannot hold whole: the refusal naming the cell, or
// empty when it fits. `value` is the cell as the key takes it (trimmed, made a date).
// A cut key would be another record's key.
QString KeyTooWide(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                   const QString& value);
// The reason alone, for a cell that is not a key: empty when it fits.
QString CellTooWide(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                    const QString& value);

// A text cell as it goes into the text field `field`: `value` (the cell as the import
// takes it: trimmed, joined) as it is when the field holds it, the blanks after it not
// counted; else cut at a whole character to the field's width (never through a
// Korean character), the cut noted in the row (cells.cuts) naming the cell and the
// text kept (FittedText). The row still goes in; keys are refused instead (KeyTooWide).
QString ImportedTextCell(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                         const QString& value);

// A row's date cell as an import stores it (ImportedDate: "YYYY.MM.DD", or empty
// for a blank cell); a cell that names no day fails with the reason, naming its cell.
xb::Result<QString> ImportedDateCell(const ImportCells& cells, std::size_t cell);

// A row's number cell as an import stores it in `field` (a numeric field, or a text
// field that holds a number): the whole number the cell states, 0 for a cell without
// any digit (blank, "없음", "-"). The cell reads as the reader gives a number cell (all
// its digits, its exact fraction) or as a plain number typed into a text cell: a sign,
// digits in one run or grouped in threes by commas ("-1,500"), blanks around. A cell
// that states no whole number the field can hold fails with the reason, naming its
// cell, and is never stored as another number: digits among other marks ("12만",
// "△1,500", "(1,500)", "1.000.000", full-width digits), wider than the field (a sign
// taking a place), with a fraction (the fields hold whole numbers), or written with
// an exponent ("1.5E+3": a spreadsheet writes a number that way when its column is
// too narrow, keeping only some of its digits, so the number it was cannot be known).
xb::Result<long long> ImportedNumberCell(const QtTable& table, const QString& field, const ImportCells& cells,
                                         std::size_t cell);

// A row's phone cell as an import stores it in `field`: laid out and fitted to the
// field with every digit kept (PhoneNumberInField); a text that is no single number
// (ReadPhoneNumber: words, an extension, a fourth group), digits no phone can be
// (PhoneDigitsFault: a number of nine digits or more without its leading zero, as a
// spreadsheet keeps a typed 01012345678 when the column shows no zeros, too few or
// too many digits) or a phone the field cannot hold whole fails with the reason,
// naming its cell, and is never stored as another number nor cut. A phone box's bare
// prefix, with or without its dash ("01" as a new entry's mobile box stores it, "010-"),
// and an empty cell are taken as they are.
xb::Result<QString> ImportedPhoneCell(const QtTable& table, const QString& field, const ImportCells& cells,
                                      std::size_t cell);
// The same for a text of a cell that `cellName` names, into a place of `width` bytes.
xb::Result<QString> ImportedPhoneText(const QString& text, int width, const QString& cellName);

// A row's post-code cell as an import stores it: five digits as they are ("06236"),
// six as the lot-number code "123-456", blank for a cell without a digit ("   -   ");
// any other text (fewer or more digits, words) fails with the reason, naming its cell.
xb::Result<QString> ImportedPostCodeCell(const ImportCells& cells, std::size_t cell);

// A row's time cell as an import stores it in a field of "HH:MM": a time cell
// ("09:05:00") or a time written as text ("9:05", "9.05", "9 05", "0905", "905", "9")
// as the whole time "09:05", blank for a blank cell ("  :  "); a time the day lacks
// (25:00, 9:75) or any other text fails with the reason, naming its cell. A leading
// double quote (how the consultation export keeps a time a text) is no part of it.
xb::Result<QString> ImportedTimeCell(const ImportCells& cells, std::size_t cell);

struct ImportCounts {
    int total = 0;      // data rows of the sheet (its header line not counted)
    int blanks = 0;
    int duplicates = 0;
    int refused = 0;
    QStringList refusals;   // "엑셀 <row>행: <reason>", one per refused row, its cells named as ImportCellName does
    QStringList cuts;       // "엑셀 <row>행: <cell> ...", one per cell a stored row holds cut (ImportedTextCell)
    int processed() const { return total - blanks - duplicates - refused; }
};

// Hands rows 1.. of the sheet to the hook and counts its answers; step(row) runs
// before each row. A row with a formula that carries no result (the reader's
// formulasWithoutResult) in one of the first `columns` columns, those the importer
// reads, is refused without reaching the hook: its blank or 0 is no value.
ImportCounts ImportSheetRows(const QList<QStringList>& rows, const QString& policy, const ImportRowHook& hook,
                             const std::function<void(int row)>& step = {},
                             const QHash<int, QList<int>>& formulasWithoutResult = {}, int columns = 100);

// Refused rows as the summary names them: the first ones a line each, then how many more.
QString NamedRefusalLines(const QStringList& refusals);

// What an import that RunAsOne gave up says: why, that nothing of the sheet was
// stored, and (where another seat held the table) that it can be run again.
QString NothingImportedText(const xb::Status& why, int rows);

// The summary the import ends with: five lines, and when rows were refused their
// count among the reasons and the first of them named with their sheet rows; then
// the cells stored cut, named with their sheet rows and the text kept.
QString ImportSummaryText(const ImportCounts& counts);

// The policy question: " 엑셀자료저장", three choices, the first preselected.
class FormExcel2Stat : public PlacedDialog {
public:
    explicit FormExcel2Stat(QWidget* parent = nullptr);

    // "skip", "over", "init" once chosen; "stop" when cancelled.
    QString Policy = QStringLiteral("stop");

    QRadioButton* choice(int index) const { return choices_[index]; } // 0..2
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void confirm() override;

private:
    QRadioButton* choices_[3] = {};
    QPushButton* choose_;
    QPushButton* cancel_;
};

class FormExcel2DBF : public PlacedDialog {
public:
    explicit FormExcel2DBF(QWidget* parent = nullptr);

    QString Title;
    // Told the sheet's header line (row 0) before its rows reach OnImportRow.
    std::function<void(const QStringList& header)> OnHeader;
    ImportRowHook OnImportRow;
    // Asked once "init" is chosen, before the question and before anything is emptied:
    // false refuses it (the hook has told the user why). Unset: "init" is allowed.
    std::function<bool()> OnAllowInit;
    QtTable* Table = nullptr;
    // The columns the importer reads (A and on, at most 100): a formula without its
    // result refuses its row only there.
    int ReadColumns = 100;
    // The rows as one unit with what the importer does after them (a balance run):
    // called with the row loop, it takes what the unit needs before the first row
    // (the table's file lock), runs the loop, then finishes, storing all of it or
    // none. Its failure stored nothing: the window says why and stays open, so that
    // the import can be run again. Unset: the rows alone, each stored as it comes.
    std::function<xb::Status(const std::function<void()>& rows)> RunAsOne;
    // What the progress bar says while RunAsOne finishes after the last row.
    QString FinishingText;

    // F2: asks for a workbook and loads its first sheet into the grid.
    void OpenWorkbook();
    // F12: asks for the policy and imports the rows.
    void ImportRows();

    const TextRowsModel& sheet() const { return rows_; }
    QLabel* titleLabel() const { return title_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* helpButton() const { return help_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void confirm() override { ImportRows(); }

private:
    // For "init": empties the table; false (after the message) when it is in use.
    bool emptyTable();

    bool shown_ = false;
    QLabel* title_;
    QTableView* grid_;
    TextRowsModel rows_;
    QHash<int, QList<int>> formulasWithoutResult_;   // of the sheet in the grid
    QProgressBar* progress_;
    QPushButton* open_;
    QPushButton* save_;
    QPushButton* close_;
    QPushButton* help_;
};

} // namespace nq
