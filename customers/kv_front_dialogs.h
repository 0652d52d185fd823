// The dialogs the consultation window opens on KVFRONT.DBF: the quick search (F5)
// and the sort order (F6) on the shared dialogs, the multi-select with its remembered
// conditions (F11, KVFRONT.INI), the bulk delete by date range, the report-layout
// setting, and the row handler of the Excel import. Typed and stored values enter
// filters only as quoted literals.
//
//     QuickSearchDialog seek(KVFrontSeekSetup(baseFilter), this);
//     if (seek.exec() == QDialog::Accepted) table_.goInView(seek.chosenRecord());
#pragma once

#include "common/windows/condition_dialog.h"
#include "common/windows/form_excel2_dbf.h"
#include "common/windows/quick_search_dialog.h"
#include "common/windows/sort_dialog.h"

class QLineEdit;
class QRadioButton;

namespace nq {

class QtTable;
class TxEdit;

inline constexpr const char* kSeekBlank = "찾을 자료가 공백입니다. 다시 입력하세요";

// The search filter of item 0..3 ("1. 고객정보+전화번호+상담제목", "2. 상담일자",
// "3. 상 담 자", "4. 상담내용") for the typed text; empty when the text is blank.
QString ConsultationSearchFilter(int item, const QString& text);
// The search looks only inside the list's base filter while one is in force (empty:
// none), also when it selects nothing.
QuickSearchSetup KVFrontSeekSetup(const QString& baseFilter);

QVector<SortItem> KVFrontSortItems();

// The multi-select rows in their screen order, and the expression of the conditions
// stored in KVFRONT.INI, in the order 01, 03, 04, 05, 06, 11, 88, 07, 09.
ConditionSetup KVFrontScopeSetup();
QString KVFrontScopeExpression();

// " 일괄삭제": the consultations of a date range, in the window's view (its filter
// stays in force), after a question that names how many there are.
class FormKVFrontComp : public PlacedDialog {
public:
    FormKVFrontComp(QtTable& table, const QString& baseFilter, QWidget* window, QWidget* parent = nullptr);
    TxEdit* fromEdit() const { return from_; }
    TxEdit* toEdit() const { return to_; }
    int deletedCount() const { return deleted_; }

protected:
    void confirm() override;

private:
    QtTable& table_;
    QString baseFilter_;
    QWidget* window_;
    TxEdit* from_;
    TxEdit* to_;
    int deleted_ = 0;
};

// " 환경설정": the layout of the list report (RFORM of KVFRONT.INI) and this PC's
// receipt printer (RECEIPTPORT: a device path or a file; empty prints receipts
// through the print engine).
class FormKVFrontSet : public PlacedDialog {
public:
    explicit FormKVFrontSet(QWidget* parent = nullptr);
    QRadioButton* choice(int index) const { return choices_[index]; }
    QLineEdit* receiptPort() const { return port_; }

protected:
    void confirm() override;

private:
    QRadioButton* choices_[2] = {};
    QLineEdit* port_;
};

// The import's row handler over the window's data set (in date order).
class KVFrontImport {
public:
    explicit KVFrontImport(QtTable& table) : table_(table) {}
    // Cells 0..17 in the column order of the consultation export; result "E" for a
    // row without date and time, "D" for a consultation that is there already and
    // stays, "N" for one stored, a refusal (RefusedRow) for a date that names no day,
    // a time the day lacks (a time is stored whole: "9:05" as 09:05), a phone no
    // phone can be, a customer number wider than its field or a failing write. A
    // text longer than its field is stored cut, the cut named in the summary. A blank
    // done day is stored as the window stores its box left empty ("    .  .  ").
    void importRow(const QString& policy, const ImportCells& cells, QString& result);
    // "init" empties the shared table: only with the delete and administrator rights.
    static bool allowInit();

private:
    QtTable& table_;
};

} // namespace nq
