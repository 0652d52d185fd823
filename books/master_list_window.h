// The list windows of the money books' master tables (" 은행자료" bank accounts,
// " 대출자료" loans, " 카드자료" cards): a grid, an entry group over every field
// ("자료조회", "신규입력", "자료수정", and "자료삭제" while the delete is asked), new,
// change, delete, save, cancel and close on the keys. Date boxes open the calendar
// from their starred caption, or on Enter while empty. A thin window per table gives
// its table and look.
#pragma once

#include "books/shown_rows.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QGroupBox;
class QLabel;

namespace nq {

class EntryGroup;
class TableGridView;
class TxEdit;
struct WindowColumns;
struct WindowFields;

struct ListLook {
    QString objectName;
    QString title;
    QString key;
    int top = 120;
    int left = 12;
    const WindowColumns* columns = nullptr;
    const WindowFields* fields = nullptr;
    QString saveCaption;    // "자료저장[F12]" or "저장[F12]"
    QString cancelCaption;  // "저장취소[Esc]" or "취소[Esc]"
    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> open;
};

class MasterListWindow : public PlacedDialog {
    Q_OBJECT
public:
    MasterListWindow(ListLook look, QWidget* parent);
    ~MasterListWindow() override;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void confirm() override {}

private:
    void showRecord();
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void pickDate(TxEdit* box);

    ListLook look_;
    QtTable table_;
    TableGridView* grid_ = nullptr;
    QGroupBox* box_ = nullptr;
    EntryGroup* group_ = nullptr;
    QLabel* counter_ = nullptr;
    ShownRows shown_{table_};
    QVector<TxEdit*> edits_;
};

class FormBankData : public MasterListWindow {
public:
    explicit FormBankData(QWidget* parent = nullptr);
};

class FormLentData : public MasterListWindow {
public:
    explicit FormLentData(QWidget* parent = nullptr);
};

class FormCardData : public MasterListWindow {
public:
    explicit FormCardData(QWidget* parent = nullptr);
};

} // namespace nq
