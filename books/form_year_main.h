// FormYearMain: the day planner (" 일정계획관리"), one year table TIME\KV<YYYY>.DBF at a
// time: the day list (solar and lunar date, weekday, the memo's summary), and for the
// current day 30 time slots with their texts and the memo. Created at start-up and
// kept for the whole run; each showing starts at this year and today, with the year
// table and the yearly events (KVMS.DBF) open until the window closes.
//
// A slot is written when it is left (a time re-sorts the slots and the focus follows
// the time to its text); the memo is written by "메모저장" (planner_days.h: only this
// seat's lines are applied to the memo as stored now). While the year has no day row
// the slots and the memo take no input. Esc and the title bar's ✕ give up a memo
// being typed only after the cancel question. The yearly events are copied into the year
// and the lunar dates computed again as long loops that can be stopped.
//
// Controls: "DBGridYear", "LabelYear", "LabelToday", "LabelPosition", "xEditH01"..
// "xEditH30", "xEditT01".."xEditT30", "MemoYear", the buttons by caption.
#pragma once

#include "books/planner_days.h"

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <QStringList>

#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;
class TxEdit;

class FormYearMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormYearMain(QWidget* parent = nullptr);
    ~FormYearMain() override;

    int ShownYear = 0;

    QtTable& yearTable() { return year_; }
    QtTable& events() { return events_; }
    bool memoEditing() const { return memoEditing_; }

    void OpenYear(const QString& date);
    void ShowDay();
    void BeginMemoEdit();
    void EndMemoEdit();
    // "행사등록": the yearly events copied into the shown year, with the closing message.
    void CopyYearlyEvents();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override {}

private:
    void moveYear(int year, const QString& date = {});
    void pickDate();
    void addDate();
    void deleteDate();
    void monthlyEvent();
    void saveMemo();
    void cancelMemo();
    // Gives up the memo being typed: asks first when something was typed (the cancel
    // question; "no" keeps the memo, false). True when no memo is typed (any more).
    bool leaveMemo();
    void exportYear();
    void recomputeLunar();
    void timeLeft(int slot);
    void textLeft(int slot);
    bool leaveSlotTyped();
    void updatePosition();
    bool hasDay() const;

    QtTable year_;
    QtTable counter_;   // a second handle on the year table: the position label
    QtTable events_;
    TableGridView* grid_;
    KeyMap* keys_;
    QLabel* yearLabel_;
    QLabel* todayLabel_;
    QLabel* position_;
    std::array<TxEdit*, kPlannerSlots> times_{};
    std::array<TxEdit*, kPlannerSlots> texts_{};
    PlannerSlots shownSlots_;
    QPlainTextEdit* memo_;
    QStringList shownMemo_;
    bool memoEditing_ = false;
    std::uint32_t memoDay_ = 0;   // the day row the memo is typed for
    bool showing_ = false;   // ShowDay is filling the boxes
    QList<QPushButton*> viewButtons_;
    QPushButton* memoSave_;
    QPushButton* memoCancel_;
};

} // namespace nq
