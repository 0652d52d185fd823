// FormKVSMSExcel: reads mobile numbers (column A) and names (column B) from the
// first sheet of an Excel workbook (.xlsx or .xls) for a group send. Every row of
// the sheet, the first one included, becomes a row of Rows in sheet order (the
// phone laid out as a phone box lays it out, a cell without a digit trimmed; each
// text cut to 255 bytes, a name cut named); the vendor window takes the rows with a
// phone and caps them at the list's capacity. A row whose phone or name is a
// formula without its result, or whose phone's digits no phone can be (1012345678,
// a mobile number whose leading zero the sheet dropped), is left out, and the rows
// left out are named; a phone box's bare prefix ("01", as a new customer's mobile is
// stored) is no phone, its row kept without one. A phone kept as a number under a format that shows its zero
// ("000-0000-0000") is read as the sheet shows it. An
// unreadable workbook is told and leaves the window ready for another choice.
//
//     FormKVSMSExcel import(this);
//     import.exec();
//     if (import.Loaded) engine.importRows(import.Rows);
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QPair>
#include <QVector>

class QPushButton;
class QTableView;

namespace nq {

class TextRowsModel;

inline constexpr const char* kSmsWorkbookUnreadable = "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.";

class FormKVSMSExcel : public PlacedDialog {
public:
    explicit FormKVSMSExcel(QWidget* parent = nullptr);

    QVector<QPair<QString, QString>> Rows;   // (phone, name), row 1 first
    bool Loaded = false;

    // Reads the workbook into the grid and Rows and closes with Loaded set; an
    // unreadable one shows its message and the window stays open.
    bool load(const QString& path);

protected:
    void confirm() override { chooseWorkbook(); }
    void reject() override;

private:
    void chooseWorkbook();

    TextRowsModel* model_;
    QTableView* view_;
    QPushButton* open_;
    QPushButton* cancel_;
};

} // namespace nq
