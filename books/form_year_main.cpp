/*
 * Runs the non-modal yearly planner: a grid over one year's schedule table, one row per day in
 * DATE order, beside the current day's planner slots and memo. Each move in the grid calls
 * ShowDay, which refills the boxes from the row and keeps a copy of what it showed. Leaving a slot
 * box writes that slot at once if it differs from the copy. The memo is edited in a mode that
 * holds the table on its day and disables the view buttons until the memo is saved or given up.
 * counter_, a second handle on the year's file, counts the day's position; events_, the
 * yearly-event table, is copied into the year on request; done closes all three.
 */
#include "books/form_year_main.h"

#include "books/form_date_add.h"
#include "books/form_year_month.h"
#include "books/yearly_events.h"

#include "common/data/locked_write.h"
#include "common/data/period_tables.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/form_kv_table_data.h"
#include "platform/clock.h"
#include "xbase/bulk_commit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

const QString kWindowKey = QStringLiteral("YearMain");
const QString kDate = QStringLiteral("DATE");
const QString kDayColumn = QStringLiteral("DATE_DAY");

// Columns of the year grid. DATE_DAY has no value of its own to show: its text is painted by
// WeekdayDelegate from the DATE cell of the same row.
const WindowColumns& kColumns = declareColumns({"FormYearMain", "KV<YYYY>.DBF", {
    {"DATE", "양력일자", 80}, {"LUNAR", "음력일자", 80},
    {"DATE_DAY", "요", 26, ColumnAlign::Center, {}, true}, {"STR1", "오늘의 행사 및 메모", 300}}});

// The weekday letter of the row's DATE, painted into the computed column.
class WeekdayDelegate : public QStyledItemDelegate {
public:
    WeekdayDelegate(const TableGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    // Only the DATE_DAY column is changed. The DATE column is looked up by field name on each
    // paint, not by position, so a reordered grid layout still finds it. A blank DATE gives an
    // empty cell instead of a weekday parsed from nothing.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVector<GridColumnDef>& columns = model_->columns();
        if (columns.value(index.column()).field != kDayColumn)
            return;
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == kDate) {
                const QString date = model_->cellText(index.row(), c);
                option->text = date.trimmed().isEmpty() ? QString() : WeekdayLetter(DotTextToDate(date));
                break;
            }
        option->displayAlignment = Qt::AlignCenter;
        option->backgroundBrush = colorFromWindowsValue(16444890);
    }

private:
    const TableGridModel* model_;
};

// Export headers are the four fixed columns, then a time and a text column for each slot, numbered
// with two digits: slot index 0 gives 시간01 and 일정01, and index 9 gives 시간10 and 일정10.
QList<ColumnPair> exportPairs()
{
    QList<ColumnPair> pairs = {{QStringLiteral("DATE"), QStringLiteral("양력일자")},
                               {QStringLiteral("LUNAR"), QStringLiteral("음력일자")},
                               {QStringLiteral("STR1"), QStringLiteral("중요행사")},
                               {QStringLiteral("MEMO1"), QStringLiteral("메모내용")}};
    for (int i = 0; i < kPlannerSlots; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        pairs.append({SlotTimeField(i), QStringLiteral("시간") + n});
        pairs.append({SlotTextField(i), QStringLiteral("일정") + n});
    }
    return pairs;
}

} // namespace

FormYearMain::FormYearMain(QWidget* parent) : PlacedDialog(kWindowKey, 120, 12, parent)
{
    setWindowTitle(QStringLiteral(" 일정계획관리"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    grid_ = new TableGridView(year_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridYear"));
    grid_->setItemDelegate(new WeekdayDelegate(grid_->gridModel(), grid_));
    auto* navigator = new TableNavigator(year_, this);

    keys_ = new KeyMap(this, commandButton);
    // The year buttons pass no date, so OpenYear opens the new year at its first row rather than
    // seeking a day.
    auto* prior = keys_->add(0, QStringLiteral("이전해"), [this] { moveYear(ShownYear - 1); });
    auto* next = keys_->add(0, QStringLiteral("다음해"), [this] { moveYear(ShownYear + 1); });
    auto* thisYear = keys_->add(0, QStringLiteral("올해"), [this] { moveYear(currentDate().year()); });
    auto* calendar = keys_->add(0, QStringLiteral("달력"), [this] { pickDate(); });
    prior->setObjectName(QStringLiteral("SpeedButtonPriorMonth"));
    next->setObjectName(QStringLiteral("SpeedButtonNextMonth"));
    thisYear->setObjectName(QStringLiteral("SpeedButtonMonth"));
    calendar->setObjectName(QStringLiteral("SpeedButtonCalendar"));
    auto* addDay = keys_->add(Qt::Key_F2, QStringLiteral("일자추가[F2]"), [this] { addDate(); });
    auto* delDay = keys_->add(Qt::Key_F4, QStringLiteral("일자삭제[F4]"), [this] { deleteDate(); });
    auto* yearly = keys_->add(0, QStringLiteral("행사등록"), [this] { CopyYearlyEvents(); });
    auto* monthly = keys_->add(0, QStringLiteral("월간행사"), [this] { monthlyEvent(); });
    memoSave_ = keys_->add(0, QStringLiteral("메모저장"), [this] { saveMemo(); });
    // Esc gives up the memo being typed (asking first), else closes the window.
    memoCancel_ = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소"), [this] { std::ignore = leaveMemo(); });
    auto* excel = keys_->add(0, QStringLiteral("엑셀저장"), [this] { exportYear(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });
    addDay->setObjectName(QStringLiteral("BitBtnAddDate"));
    delDay->setObjectName(QStringLiteral("BitBtnDelDate"));
    yearly->setObjectName(QStringLiteral("BitBtnYearData"));
    monthly->setObjectName(QStringLiteral("BitBtnMonth"));
    memoSave_->setObjectName(QStringLiteral("BitBtnMemoOK"));
    memoCancel_->setObjectName(QStringLiteral("BitBtnMemoCancel"));
    excel->setObjectName(QStringLiteral("BitBtnExcel"));
    close->setObjectName(QStringLiteral("BitBtnClose"));
    // Every button here is disabled for the length of a memo edit and enabled again after it. The
    // two memo buttons are left out because they are switched the opposite way. Close is in this
    // list, so during an edit the only enabled Esc button is memoCancel_.
    viewButtons_ = {prior, next, thisYear, calendar, addDay, delDay, yearly, monthly, excel, close};

    yearLabel_ = new QLabel(this);
    yearLabel_->setObjectName(QStringLiteral("LabelYear"));
    todayLabel_ = new QLabel(this);
    todayLabel_->setObjectName(QStringLiteral("LabelToday"));
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));

    // The 30 slots in two columns of 15: number, time, text.
    auto* slotBox = new QGroupBox(this);
    auto* slotGrid = new QGridLayout(slotBox);
    slotGrid->setVerticalSpacing(1);
    for (int i = 0; i < kPlannerSlots; ++i) {
        // Slot i goes to row i % 15 and column group i / 15, each group three grid columns wide:
        // index 16 lands on row 1, with its label, time and text in grid columns 3, 4 and 5.
        const int row = i % 15;
        const int column = (i / 15) * 3;
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        TxEdit* time = valueBox(QStringLiteral("xEditH") + n, QStringLiteral("##:##"), slotBox);
        TxEdit* text = valueBox(QStringLiteral("xEditT") + n, QString(), slotBox);
        text->setMaxLength(40);
        time->setFixedWidth(52);
        text->setMinimumWidth(230);
        slotGrid->addWidget(new QLabel(QString::number(i + 1), slotBox), row, column, Qt::AlignRight);
        slotGrid->addWidget(time, row, column + 1);
        slotGrid->addWidget(text, row, column + 2);
        // The boxes are stored by slot index, the same index that ShowDay fills and that timeLeft
        // and textLeft write, so each box matches its stored slot.
        times_[std::size_t(i)] = time;
        texts_[std::size_t(i)] = text;
        // Leaving a box writes that one slot to the day row at once; slots have no save button.
        connect(time, &TxEdit::exited, this, [this, i] { timeLeft(i); });
        connect(text, &TxEdit::exited, this, [this, i] { textLeft(i); });
    }
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoYear"));
    // The filter catches the memo's focus-in to start a memo edit (see eventFilter).
    memo_->installEventFilter(this);
    // Typing into the memo that kept the focus after a save starts an edit too.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        // showing_ is set while ShowDay fills the memo, and setPlainText also emits textChanged;
        // without the guard, every day shown would start an edit.
        if (!showing_ && !memo_->isReadOnly())
            BeginMemoEdit();
    });

    auto* yearRow = new QHBoxLayout;
    for (QPushButton* b : {prior, next, thisYear, calendar})
        yearRow->addWidget(b);
    yearRow->addSpacing(20);
    yearRow->addWidget(new QLabel(QStringLiteral("년도"), this));
    yearRow->addWidget(yearLabel_);
    yearRow->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(yearRow);
    left->addWidget(grid_, 1);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(position_);
    navigation->addStretch();
    left->addLayout(navigation);
    auto* right = new QVBoxLayout;
    right->addWidget(todayLabel_);
    right->addWidget(slotBox);
    right->addWidget(memo_, 1);
    auto* memoButtons = new QHBoxLayout;
    memoButtons->addStretch();
    memoButtons->addWidget(memoSave_);
    memoButtons->addWidget(memoCancel_);
    right->addLayout(memoButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addDay, delDay, yearly, monthly, excel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1330, 700);

    // Both the grid and the navigator refresh the right side when the record moves. ShowDay does
    // nothing while a memo is edited, so the typed memo stays on screen.
    connect(grid_, &TableGridView::recordChanged, this, &FormYearMain::ShowDay);
    connect(navigator, &TableNavigator::moved, this, &FormYearMain::ShowDay);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 음력일자 다시계산 - 전체 일정의 음력일자를 다시 계산합니다"), this,
                    [this] { recomputeLunar(); })
        ->setObjectName(QStringLiteral("PopUpLunar"));
    menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); })
        ->setObjectName(QStringLiteral("PopUpFont"));
    menu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); })
        ->setObjectName(QStringLiteral("PopUpReset"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

FormYearMain::~FormYearMain() = default;

void FormYearMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    applyFormColor(this);
    // An open year table means the window is already set up. done closes every table, so a window
    // shown again after closing runs this setup again and reopens the current year.
    if (year_.isOpen())
        return;
    // The yearly-event table is opened first; if that fails, the year is not opened and the window
    // stays empty.
    if (!ShowTableError(OpenTableKVMS(GetDataFolder(), events_, true, false)))
        return;
    ShownYear = currentDate().year();
    OpenYear(DateToDotText(currentDate()));
    // Starts in the viewing state: view buttons enabled, memo buttons disabled.
    EndMemoEdit();
    grid_->loadLayout(kWindowKey);
}

void FormYearMain::closeEvent(QCloseEvent* event)
{
    // The title bar's ✕ while the memo is typed asks first; "no" keeps the memo.
    if (!leaveMemo()) {
        event->ignore();
        return;
    }
    PlacedDialog::closeEvent(event);
}

void FormYearMain::done(int result)
{
    if (memoEditing_)
        return;   // the memo is saved or left first
    if (!leaveSlotTyped())
        return;   // a time the box refuses stays typed, the window open
    if (year_.isOpen())
        grid_->saveLayout(kWindowKey);
    events_.close();
    year_.close();
    counter_.close();
    PlacedDialog::done(result);
}

void FormYearMain::OpenYear(const QString& date)
{
    WaitCursor wait;
    yearLabel_->setText(QString::number(ShownYear));
    QApplication::beep();
    const QString folder = GetDataFolder();
    // counter_ is closed before year_ is reopened and is opened again after it, on the same year's
    // file. It is left closed when the year cannot be opened or ordered.
    counter_.close();
    if (!ShowTableError(OpenTableScheduleYear(folder, year_, true, false, ShownYear)) ||
        !ShowTableError(year_.setOrder(kDate)))
        return;
    if (!IsBlank(date))
        ShowTableError(year_.seek(date).status());
    else
        ShowTableError(year_.goTop());
    // counter_ is a second handle on the same file, ordered like year_, so updatePosition can walk
    // it without moving the row shown.
    if (ShowTableError(OpenTableScheduleYear(folder, counter_, false, false, ShownYear)))
        ShowTableError(counter_.setOrder(kDate));
    ShowDay();
}

bool FormYearMain::hasDay() const
{
    // A day is shown only when the table is open, positioned on a row, and that row's DATE is not
    // blank. An empty new year sits at eof and has no day.
    return year_.isOpen() && !year_.eof() && !year_.trimmed(kDate).isEmpty();
}

void FormYearMain::ShowDay()
{
    if (!year_.isOpen() || memoEditing_)
        return;
    showing_ = true;
    const bool day = hasDay();
    const QString date = day ? year_.text(kDate) : QString();
    // DATE is dot text of the form YYYY.MM.DD, so characters 5-6 are the month and 8-9 the day: MM
    // 03 and DD 05 give 금일일정(03월05일).
    todayLabel_->setText(day ? QStringLiteral("금일일정(%1월%2일)").arg(date.mid(5, 2), date.mid(8, 2))
                             : QStringLiteral("금일일정"));
    // shownSlots_ keeps the slots as shown, with times normalized by SlotTime and texts trimmed.
    // timeLeft and textLeft compare typed values against this baseline and skip writes when
    // nothing changed.
    shownSlots_ = day ? ReadSlots(year_) : PlannerSlots{};
    for (int i = 0; i < kPlannerSlots; ++i) {
        PlannerSlot& p = shownSlots_[std::size_t(i)];
        p.time = SlotTime(p.time);
        p.text = p.text.trimmed();
        times_[std::size_t(i)]->setText(p.time);
        texts_[std::size_t(i)]->setText(p.text);
        // No day row (a new year): nothing to write the slots into.
        times_[std::size_t(i)]->setReadOnly(!day);
        texts_[std::size_t(i)]->setReadOnly(!day);
    }
    // shownMemo_ keeps the lines read from the row; it is the baseline passed to SaveDayMemo and
    // compared against in leaveMemo.
    shownMemo_ = day ? MemoLinesOf(year_) : QStringList();
    memo_->setPlainText(shownMemo_.join(u'\n'));
    memo_->setReadOnly(!day);
    updatePosition();
    showing_ = false;
}

void FormYearMain::updatePosition()
{
    if (!counter_.isOpen() || !hasDay()) {
        position_->setText(QStringLiteral("0 / 0"));
        return;
    }
    // Counts every row of counter_ from the top in DATE order and notes the count at the row whose
    // record number is year_'s. With the day third of forty rows, the label reads 3 / 40. A row
    // never met leaves 0 before the slash, and a failed skip ends the count early.
    const std::uint32_t current = year_.recNo();
    int n = 0;
    int at = 0;
    xb::Status s;
    for (s = counter_.goTop(); s && !counter_.eof(); s = counter_.skip()) {
        ++n;
        if (counter_.recNo() == current)
            at = n;
    }
    position_->setText(QStringLiteral("%1 / %2").arg(at).arg(n));
}

void FormYearMain::BeginMemoEdit()
{
    if (memoEditing_ || !hasDay())
        return;
    // memoEditing_ blocks ShowDay, recomputeLunar and done until EndMemoEdit clears it.
    memoEditing_ = true;
    // The memo belongs to the day it is typed for: nothing moves the day meanwhile.
    memoDay_ = year_.recNo();
    year_.hold();
    for (QPushButton* b : viewButtons_)
        b->setEnabled(false);
    memoSave_->setEnabled(true);
    memoCancel_->setEnabled(true);
}

void FormYearMain::EndMemoEdit()
{
    // The release is paired with the single hold taken in BeginMemoEdit. Called when not editing,
    // as in showEvent, it only resets the buttons.
    if (memoEditing_)
        year_.release();
    memoEditing_ = false;
    for (QPushButton* b : viewButtons_)
        b->setEnabled(true);
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
}

bool FormYearMain::eventFilter(QObject* watched, QEvent* event)
{
    // A read-only memo means there is no day row, so focusing it then starts no edit.
    if (watched == memo_ && event->type() == QEvent::FocusIn && !memo_->isReadOnly())
        BeginMemoEdit();
    return PlacedDialog::eventFilter(watched, event);
}

void FormYearMain::saveMemo()
{
    if (!memoEditing_ || !hasDay())
        return;
    // The edit is written to the day it began on, memoDay_, going back there first if the table
    // stands elsewhere.
    if (year_.recNo() != memoDay_ && !ShowTableError(year_.go(memoDay_)))
        return;
    // Only this seat's lines: another seat's line added meanwhile stays.
    if (!ShowTableError(SaveDayMemo(year_, shownMemo_, memo_->toPlainText()))) {
        if (year_.deleted()) {   // the day is gone: nothing to type for
            EndMemoEdit();
            ShowTableError(year_.goNearest());
            ShowDay();
        }
        return;   // otherwise still editing: the user may try again or leave it
    }
    EndMemoEdit();
    ShowDay();
}

void FormYearMain::cancelMemo()
{
    EndMemoEdit();
    ShowDay();
}

bool FormYearMain::leaveMemo()
{
    if (!memoEditing_)
        return true;
    // Only what was typed is worth the question.
    if (memo_->toPlainText() != shownMemo_.join(u'\n') && !AskCancelEntry())
        return false;
    // cancelMemo ends the edit and rereads the stored memo through ShowDay, dropping what was
    // typed.
    cancelMemo();
    // Off the memo: the focus coming back into it (as the question closes) would
    // begin another edit.
    grid_->setFocus();
    return true;
}

void FormYearMain::timeLeft(int slot)
{
    if (showing_ || !hasDay())
        return;
    // The time as leaving the box hands it on, whole: one the box refused (and tells)
    // is not written.
    if (times_[std::size_t(slot)]->finish().refused())
        return;
    const QString left = SlotTime(times_[std::size_t(slot)]->text());
    const QString text = texts_[std::size_t(slot)]->text();
    const PlannerSlot& shown = shownSlots_[std::size_t(slot)];
    if (left == shown.time && text.trimmed() == shown.text)
        return;   // nothing typed: nothing to write
    const xb::Result<PlannerSlots> sorted = SaveSlotTime(year_, slot, shown, left, text, &shownSlots_);
    if (!ShowTableError(sorted.status()))
        return;
    ShowDay();
    if (left == QString::fromLatin1(kEmptySlotTime))
        return;
    for (int i = 0; i < kPlannerSlots; ++i)
        if (times_[std::size_t(i)]->text() == left) {
            texts_[std::size_t(i)]->setFocus();
            return;
        }
}

void FormYearMain::textLeft(int slot)
{
    if (showing_ || !hasDay())
        return;
    const QString text = texts_[std::size_t(slot)]->text();
    // Text is compared trimmed against the baseline, so adding or removing only outer spaces
    // writes nothing.
    if (text.trimmed() == shownSlots_[std::size_t(slot)].text)
        return;
    const xb::Result<PlannerSlots> stored =
        SaveSlotText(year_, slot, shownSlots_[std::size_t(slot)], text, &shownSlots_);
    if (!ShowTableError(stored.status()))
        return;
    // If the stored slots equal the shown ones with only this text changed, the baseline is
    // updated without a redraw, which leaves the focus and caret where they are.
    PlannerSlots expected = shownSlots_;
    expected[std::size_t(slot)].text = text.trimmed();
    // Another seat's pairs moved this one: the day as it is stored now.
    if (*stored == expected)
        shownSlots_ = expected;
    else
        ShowDay();
}

bool FormYearMain::leaveSlotTyped()
{
    // Closing never runs the slot's leaving, so the slot the caret is still in is
    // written here as leaving it writes it: what was typed is not lost without a word.
    const QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < kPlannerSlots; ++i) {
        if (focus == texts_[std::size_t(i)]) {
            textLeft(i);
            return true;
        }
        if (focus != times_[std::size_t(i)])
            continue;
        // A time box is checked first, with the slot number in the message. A time it refuses
        // returns false, and done keeps the window open. The check is skipped when no day is
        // shown, since timeLeft then writes nothing.
        if (!showing_ && hasDay() && !CheckBox(*times_[std::size_t(i)], QStringLiteral("%1번 시각").arg(i + 1)))
            return false;
        timeLeft(i);
        return true;
    }
    return true;
}

void FormYearMain::moveYear(int year, const QString& date)
{
    ShownYear = year;
    OpenYear(date);
}

void FormYearMain::pickDate()
{
    QString date;
    // The picked date's first four characters give the year, and OpenYear then seeks that date in
    // it.
    if (PickDate(date, this))
        moveYear(date.left(4).toInt(), date);
}

void FormYearMain::addDate()
{
    if (!year_.isOpen())
        return;
    FormDateAdd add(this);
    add.Year = ShownYear;
    if (add.exec() != QDialog::Accepted)
        return;
    // A day the table has already is shown, not added twice.
    ShowTableError(AddPlannerDay(year_, QString::number(ShownYear) + u'.' + add.MonthDay));
    ShowDay();
}

void FormYearMain::deleteDate()
{
    if (!hasDay()) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return;
    }
    if (!AskYesNo(year_.text(kDate) + QStringLiteral("\r\r자료를 삭제하면 오늘의 행사와 메모등 관련자료가\r"
                                                     "모두 사라지게 됩니다.\r\r확실히 삭제하겠습니까 ?")))
        return;
    ShowTableError(DeleteLocked(year_));
    ShowDay();
}

void FormYearMain::CopyYearlyEvents()
{
    if (!year_.isOpen() || !events_.isOpen())
        return;
    YearlyCopyCount count;
    xb::Status failed;
    bool stopped = false;
    {
        // The row is remembered and controls are disabled so the grid does not follow the copy
        // through the table; both are restored afterwards.
        const std::uint32_t place = year_.recNo();
        year_.disableControls();
        {
            // One open year table, flushed once at the end; each line is a whole write.
            xb::BulkCommit bulk(year_.engine());
            RecordLoop loop(events_, QStringLiteral("연중행사 가져오는 중"));
            loop.freeze(this);
            loop.run([&](QtTable& t) {
                // Returning false at the first failed event stops the loop, so failed holds that
                // event's error.
                failed = CopyYearlyEvent(t, year_, ShownYear, count);
                return failed.ok();
            });
            stopped = loop.cancelled();
            // A later error replaces failed only when nothing failed before, so the first error is
            // the one shown. The same rule covers the flush and the return to the remembered row.
            if (xb::Status s = bulk.finish(); failed && !s)
                failed = s;
        }
        if (xb::Status s = year_.go(place); failed && !s)
            failed = s;
        year_.enableControls();
    }
    ShowTableError(failed);
    ShowDay();
    // The message is told the copy did not run through when the user cancelled or a write failed.
    ShowMessageOK(YearlyCopyMessage(count, stopped || !failed));
}

void FormYearMain::monthlyEvent()
{
    if (!year_.isOpen())
        return;
    const std::uint32_t place = year_.recNo();
    FormYearMonth month(this);
    month.YearText = yearLabel_->text();
    month.YearTable = &year_;
    // The remembered day is restored only when the monthly window is accepted; ShowDay runs either
    // way.
    if (month.exec() == QDialog::Accepted)
        ShowTableError(year_.go(place));   // back to the day the user was on
    ShowDay();
}

void FormYearMain::recomputeLunar()
{
    // Refused during a memo edit, since the loop walks year_ over every row while the table is
    // held on one day.
    if (!year_.isOpen() || memoEditing_)
        return;
    xb::Status failed;
    {
        xb::BulkCommit bulk(year_.engine());
        RecordLoop loop(year_, QStringLiteral("음력일자 계산중"));
        loop.freeze(this);
        loop.run([&](QtTable& t) {
            failed = RecomputeLunar(t);
            return failed.ok();
        });
        // As in CopyYearlyEvents, a flush error is kept only when no row failed before it.
        if (xb::Status s = bulk.finish(); failed && !s)
            failed = s;
    }
    ShowTableError(failed);
    ShowDay();
}

void FormYearMain::exportYear()
{
    if (!year_.isOpen())
        return;
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &year_;
    excel.ColumnPairs = exportPairs();
    excel.FormKey = kWindowKey;
    excel.exec();
}

} // namespace nq
