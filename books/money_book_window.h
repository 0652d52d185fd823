// What the four money books (cash, bank, loan, card) share: a grid over the book's
// table, the entry group whose caption names the state ("자료조회", "신규입력",
// "자료수정"), the bound value boxes and memo, the navigator and the row counter, the
// commands new, change, delete, find, sort, save, cancel and close on the key map,
// the grid's pop-up menu (font, layout reset, and per book the Excel entries), the
// order kept in KVSTRING.INI where the book keeps it, and the one-name filter of the
// bank, loan and card books. A book is this class with its look (BookLook, as data)
// and the few steps it does otherwise (virtual hooks): opening its table, blanking
// the entry, what a save or delete sets off (a balance run), Enter and the starred
// captions of its boxes.
//
// Saves go through the entry group; a book's own checks run before it (the cash
// book's day). The window opens its table when shown and closes it when it closes;
// the object lives for the run.
//
//     class FormLentMain : public MoneyBookWindow { ... };   // look + hooks
#pragma once

#include "books/master_pick_window.h"
#include "books/shown_rows.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"
#include "common/windows/find_dialog.h"
#include "common/windows/sort_dialog.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class WriteUnit;
class TableNavigator;
class TxEdit;
struct WindowColumns;
struct WindowFields;

// A grid pop-up entry: its text and action (none: shown disabled); an empty text is a
// separator.
struct BookMenuEntry {
    QString text;
    std::function<void()> action;
};

struct BookLook {
    QString objectName;        // "FormCoinMain"
    QString title;             // the window caption
    QString key;               // the place and grid-layout key, "CoinMain"
    int top = 120;
    int left = 12;
    const WindowColumns* columns = nullptr;
    const WindowFields* fields = nullptr;   // value boxes, check boxes and the memo "Memo09"
    QMap<QString, QString> checkCaptions;   // check box control -> caption
    QString keyColumn;         // the grid column painted light blue
    FindSetup find;
    bool findShowsState = true; // the entry group says "자료찾기" while the find dialog is open
    QVector<SortItem> sortItems;
    QString sortKey;           // the sort dialog's place
    int sortTop = 300;
    int sortLeft = 450;
    bool keepsOrder = false;   // SORT of section `key` in KVSTRING.INI
    QString masterField;       // the field of the one-name filter ("KVB03"), empty: none
    int masterPad = 0;         // a picked name filled to this width in its box (0: trimmed)
    // The book's table (full commit, no rebuild), and the pick window of its master
    // names (PickMasterWith<FormBankSeek>): true with the chosen name.
    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> open;
    std::function<bool(QWidget* parent, QString& name)> pick;
};

// A master pick window shown over `parent`: true with the chosen name.
template <class SeekWindow>
bool PickMasterWith(QWidget* parent, QString& name)
{
    SeekWindow seek(parent);
    if (seek.exec() != QDialog::Accepted)
        return false;
    name = seek.ChosenName;
    return true;
}

// Off a row gone from the view: to the next shown row, or the last.
[[nodiscard]] xb::Status MoveToNextShown(QtTable& table);

// After a save: a row that left the view (moved out of the one-name filter) gives
// way to the next shown row, or the last one.
[[nodiscard]] xb::Status FollowView(QtTable& table, ShownRows& shown);

class MoneyBookWindow : public PlacedDialog {
    Q_OBJECT
public:
    ~MoneyBookWindow() override;

    QtTable& table() { return table_; }
    EntryGroup* group() const { return group_; }

    // The reports of the book (filled where they are built); a report button is usable
    // while the user may print and its report is given. The argument is the report's
    // number ("91" ... "97").
    std::function<void(const QString& report)> onReport;

    // The name of the one-name filter in force, empty when none.
    QString filterName() const { return filterName_; }

    void done(int result) override;

protected:
    explicit MoneyBookWindow(BookLook look, QWidget* parent = nullptr);

    // ---- the book's steps ----
    // By default the look's table.
    virtual xb::Status openTable();
    // F2: the boxes of a new entry (the group is in its new state already). By default
    // today in the date box, 0 in the amounts, the other boxes and the memo empty.
    virtual void clearEntry();
    // A book's test before the save (false: nothing is saved; the book has spoken).
    virtual bool checkEntry() { return true; }
    // What a save or delete moves with it (the running balances), written through
    // the save's unit under the table's file lock: the row and its balances are
    // stored together or not at all. `touched` holds every place of the row the
    // change concerns: as this PC read it, as it was stored under the save's lock
    // (another PC may have moved it meanwhile) and as written (not after a delete);
    // a new row has only the last. The table stands on the row written (after a
    // delete, on the row deleted); it may be left anywhere.
    struct RowKey {
        bool valid = false;   // false: no row (a new entry)
        QString date;         // as stored
        QString master;       // as stored
    };
    virtual xb::Status runBalances(const QVector<RowKey>& touched, WriteUnit& unit)
    {
        (void)touched;
        (void)unit;
        return {};
    }
    // Under the save's lock, after the bound fields: what the book works out of them
    // in the row as it is stored now (the cash book's VAT). By default nothing.
    virtual xb::Status writeWorkedOut(QtTable& table) { (void)table; return {}; }
    virtual QString deleteQuestion() const;
    // Enter in a value box; true when the book acted on it (the key is then used up).
    // By default: the calendar in the empty date box, the pick in the empty master box.
    virtual bool enterPressed(TxEdit* box);
    // A click on a starred caption: the calendar of the date, the pick of the master.
    virtual void captionClicked(const QString& control);
    // The row's date and master name as a save or delete concerns them.
    virtual RowKey rowKey() const;
    // After the state changed (colours and the book's own buttons).
    virtual void stateChangedHook() {}
    // After the boxes showed the current row (while viewing).
    virtual void recordShown() {}
    // The pick window of the one-name filter and the master box: true with the chosen name.
    bool pickMaster(QString& name) { return look_.pick && look_.pick(this, name); }

    // ---- what the book builds on ----
    // A command of the list row (usable while viewing, when `right` allows).
    QPushButton* addCommand(int key, const QString& caption, std::function<void()> action,
                            std::function<bool()> right = {});
    // A command of the entry (usable only while a row is entered or changed).
    QPushButton* addEntryCommand(int key, const QString& caption, std::function<void()> action);
    // A report button: usable while viewing, when the user may print and onReport is given.
    QPushButton* addReportCommand(int key, const QString& caption, const QString& report);
    // Buttons above the grid (the cash book's month row).
    QHBoxLayout* topRow() const { return topRow_; }
    QGridLayout* entryLayout() const { return entryLayout_; }
    void setMenu(const QVector<BookMenuEntry>& entries);
    TxEdit* box(const QString& control) const;
    QCheckBox* checkBox(const QString& control) const;
    QPlainTextEdit* memo() const { return memo_; }
    TableGridView* grid() const { return grid_; }

    // Enter in the date box "xEditKVB01" while it holds only the empty mask.
    static bool isBlankDateBox(TxEdit* edit);
    // The calendar; the chosen "YYYY.MM.DD" into the box.
    void pickDateInto(TxEdit* edit, QWidget* parent);
    // Shows the current row in the boxes (while viewing) and the counter.
    void showRecord();
    void showRecNo();
    // The one-name filter: the pick, then the query; lifting it forgets the name too.
    void filterToOne();
    void liftFilter();
    // The one-name clause of the book's reports: the name of the filter in force (none
    // when no name is).
    QStringList reportClauses() const;
    // The record the grid and the boxes show, where a report's print from the current
    // record starts; 0 on none.
    std::uint32_t currentRecord() const { return table_.eof() ? 0 : table_.recNo(); }
    // Runs `work` with the window's controls off (a long run), then shows the row.
    void afterRun(const xb::Status& status);

    void showEvent(QShowEvent* event) override;
    void confirm() override {}

    QtTable table_;
    BookLook look_;

private:
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void find();
    void chooseOrder();
    void markColumns();

    TableGridView* grid_ = nullptr;
    TableNavigator* navigator_ = nullptr;
    QGroupBox* box_ = nullptr;
    QGridLayout* entryLayout_ = nullptr;
    QHBoxLayout* topRow_ = nullptr;
    QHBoxLayout* commandRow_ = nullptr;
    EntryGroup* group_ = nullptr;
    KeyMap* keys_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLabel* counter_ = nullptr;
    ShownRows shown_{table_};
    QMenu* menu_ = nullptr;
    QMap<QString, TxEdit*> boxes_;
    QMap<QString, QCheckBox*> checks_;
    QVector<TxEdit*> edits_;
    QPushButton* close_ = nullptr;
    QString filterName_;
};

} // namespace nq
