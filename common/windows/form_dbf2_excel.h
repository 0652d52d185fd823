// FormDBF2Excel: writes rows of a source into a workbook (.xlsx). The user picks, for
// each of the sheet columns A to AN, which column of the source goes there; the choice
// is remembered per source (FormKey) in DBF2XLS.INI of the settings folder.
//
//     FormDBF2Excel excel;
//     excel.Mode = "DBF";
//     excel.DataSet = &customers;
//     excel.ColumnPairs = {{"KVM01", "성명"}, {"KVM05", "전화"}};
//     excel.FormKey = "KVFront";
//     excel.exec();
//
// Modes: "DBF" a table's records (current order and filter) by ColumnPairs; "ADV" a
// grid (any item model) whose row 0 holds the captions; any other mode ("SDF") the
// row file of a report's Excel run. FileName, when given, saves there without asking.
#pragma once

#include "common/data/excel_export.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/text_rows_model.h"

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace nq {

class QtTable;

class FormDBF2Excel : public PlacedDialog {
public:
    explicit FormDBF2Excel(QWidget* parent = nullptr);
    ~FormDBF2Excel() override;

    QString Mode;
    QtTable* DataSet = nullptr;                // "DBF"
    QList<ColumnPair> ColumnPairs;             // "DBF": ends at the first blank field name (90 at most)
    QAbstractItemModel* SourceGrid = nullptr;  // "ADV"
    QString SourceFile;                        // "SDF"
    QString FormKey;                           // settings section; text from the first "." on is dropped
    QString FileName;                          // optional: the workbook's full name

    // Converts the source and saves the workbook (F6).
    void ExportToExcel();

    QComboBox* chooser(int index) const { return choosers_[index]; } // 0 = A .. 39 = AN
    QLabel* messageLine() const { return message_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    const TextRowsModel& convertedRows() const { return rows_; }
    QString savedFile() const { return savedFile_; } // the last workbook written

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepare();
    QString settingsSection() const;
    void loadChoices();
    void saveChoices();
    bool convert();
    void saveWorkbook();
    QString proposedFileName() const;

    std::unique_ptr<ExportSource> source_;
    QStringList captions_;
    bool prepared_ = false;
    QComboBox* choosers_[kExportChoosers] = {};
    QLabel* message_;
    QTableView* grid_;
    TextRowsModel rows_;
    QList<CellKind> kinds_;   // of the converted columns
    QPushButton* help_;
    QPushButton* save_;
    QPushButton* close_;
    QString savedFile_;
};

} // namespace nq
