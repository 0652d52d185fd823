/*
 * Runs a modal month calendar with spin boxes for year and month, a six-week grid of clickable day
 * cells, and labels for the chosen date, its lunar date and the lunar year's name and animal.
 * Every change goes through setCurrentDate, whether it comes from a spin box, a click or an arrow
 * key. setCurrentDate clamps the date to kFirstYear..kLastYear and redraws everything in
 * showMonth. showMonth writes the spin boxes with their signals blocked, so a redraw never
 * re-enters the handlers. A double-click, Enter or the confirm button accepts the dialog, and
 * PickDate then reads the date back as text.
 */
#include "common/windows/form_kv_calendar.h"

#include "common/text/lunar.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nq {
namespace {

// Added to the lunar year from ConvertLunarDate before it is shown, so a lunar year 2024 is
// displayed as 4357.
constexpr int kKoreanEraOffset = 2333;

QString cellStyle(const char* background, const char* textColor)
{
    // The disabled rule greys the days of the neighbouring months, since showMonth disables
    // exactly those cells.
    return QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid #c0c0c0; }"
                          "QLabel:disabled { color: #a0a0a0; }")
        .arg(QLatin1String(background), QLatin1String(textColor));
}

} // namespace

CalendarDayCell::CalendarDayCell(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(32, 24);
}

void CalendarDayCell::mousePressEvent(QMouseEvent* event)
{
    // Only the left button runs the callback, and an unset callback is skipped; the event still
    // goes on to QLabel afterwards.
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
    QLabel::mousePressEvent(event);
}

void CalendarDayCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers a press before the double-click, so a double-click has already run onClick once
    // by the time onDoubleClick runs.
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
    QLabel::mouseDoubleClickEvent(event);
}

FormKVCalendar::FormKVCalendar(QWidget* parent) : PlacedDialog(QStringLiteral("xCalendar"), 120, 12, parent)
{
    setWindowTitle(QStringLiteral(" 달력"));
    year_ = new QSpinBox(this);
    // These are the same bounds setCurrentDate clamps to, so the year box cannot offer a year
    // outside the range.
    year_->setRange(kFirstYear, kLastYear);
    month_ = new QSpinBox(this);
    month_->setRange(0, 13);   // 13 and 0 turn over into the next and the previous year
    dateLabel_ = new QLabel(this);
    dateLabel_->setStyleSheet(QStringLiteral("color: blue;"));
    lunarLabel_ = new QLabel(this);
    yearNameLabel_ = new QLabel(this);
    // These handlers run only on changes made by the user, because showMonth blocks both boxes
    // while it writes them.
    connect(year_, &QSpinBox::valueChanged, this, &FormKVCalendar::yearChosen);
    connect(month_, &QSpinBox::valueChanged, this, &FormKVCalendar::monthChosen);

    // The month grid holds the focus, so the arrow keys reach the dialog, not a box.
    days_ = new QWidget(this);
    days_->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(days_);
    grid->setSpacing(1);
    // The week starts on Sunday, matching firstShownDay; Sunday's heading is red and Saturday's
    // blue, the same colours showMonth gives those columns' day numbers.
    const char* headings[7] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int column = 0; column < 7; ++column) {
        auto* heading = new QLabel(QString::fromUtf8(headings[column]), this);
        heading->setAlignment(Qt::AlignCenter);
        if (column == 0)
            heading->setStyleSheet(QStringLiteral("color: red;"));
        else if (column == 6)
            heading->setStyleSheet(QStringLiteral("color: blue;"));
        grid->addWidget(heading, 0, column);
    }
    // Cells are numbered 1..42 to match dayCell(i); row 0 holds the headings, so cell 9 lands in
    // row 2, column 1.
    for (int i = 1; i <= 42; ++i) {
        auto* cell = new CalendarDayCell(this);
        cell->onClick = [this, i] { dayClicked(i); };
        cell->onDoubleClick = [this, i] {
            // The click handler runs first, so current_ holds the double-clicked day when accept
            // lets PickDate read it.
            dayClicked(i);
            accept();
        };
        cells_[std::size_t(i - 1)] = cell;
        grid->addWidget(cell, 1 + (i - 1) / 7, (i - 1) % 7);
    }

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("    선택[F12]"),
                                                    QStringLiteral("    취소[Esc]"), [this] { accept(); });
    buttons.confirm->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(year_);
    top->addWidget(new QLabel(QStringLiteral("년"), this));
    top->addWidget(month_);
    top->addWidget(new QLabel(QStringLiteral("월"), this));
    top->addStretch();
    top->addWidget(dateLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lunarLabel_);
    layout->addWidget(yearNameLabel_);
    layout->addWidget(days_);
    layout->addLayout(buttons.row);

    // Fills the labels and the grid before the dialog is first shown.
    setCurrentDate(nq::currentDate());
    setFocusProxy(days_);
}

void FormKVCalendar::setCurrentDate(const QDate& date)
{
    const QDate first(kFirstYear, 1, 1);
    const QDate last(kLastYear, 12, 31);
    // An invalid date falls back to today; a valid one is clamped, so pressing Left on 1900-01-01
    // stays on that day instead of leaving the range.
    current_ = date.isValid() ? std::clamp(date, first, last) : nq::currentDate();
    showMonth();
}

QString FormKVCalendar::CurrentDateText() const
{
    return current_.toString(QStringLiteral("yyyy.MM.dd"));
}

QString FormKVCalendar::ConvertDate(const QString& date, bool& leap, const QString& mode) const
{
    return ConvertLunarDate(date, leap, mode);
}

// The grid starts on the Sunday before the first of the month, a whole week before
// when the first is itself a Sunday.
QDate FormKVCalendar::firstShownDay() const
{
    const QDate first(current_.year(), current_.month(), 1);
    // QDate counts from 1 for Monday to 7 for Sunday; the modulo moves Sunday to 1 and shifts the
    // rest by one, so a Wednesday (3) becomes 4.
    const int weekday = first.dayOfWeek() % 7 + 1;   // 1 Sunday .. 7 Saturday
    // For example, a first that falls on a Wednesday gives weekday 4, so the grid starts three
    // days earlier on the Sunday; a first that is a Sunday gives offset 8, seven days earlier.
    const int offset = weekday == 1 ? 8 : weekday;
    return first.addDays(1 - offset);
}

void FormKVCalendar::showMonth()
{
    {
        // Without the blockers, setValue would fire yearChosen or monthChosen, which call
        // setCurrentDate and redraw again; the inner scope ends the blocking before the labels are
        // written.
        const QSignalBlocker blockYear(year_);
        const QSignalBlocker blockMonth(month_);
        year_->setValue(current_.year());
        month_->setValue(current_.month());
    }
    dateLabel_->setText(CurrentDateText());
    bool leap = false;
    // Mode N asks for the lunar date of the shown solar date; leap comes back true when the date
    // falls in a leap month.
    const QString lunarDate = ConvertLunarDate(CurrentDateText(), leap, QStringLiteral("N"));
    // The no-date answer clears both lunar labels.
    if (lunarDate == QLatin1String(kNoLunarDate)) {
        lunarLabel_->clear();
        yearNameLabel_->clear();
    } else {
        // The lunar date is read by position as year, month and day; for example, 2024.01.15 in a
        // normal month is shown as 4357년 01월 15일 (평달).
        lunarLabel_->setText(QStringLiteral("%1년 %2월 %3일 %4")
                                 .arg(lunarDate.left(4).toInt() + kKoreanEraOffset, 4, 10, QLatin1Char('0'))
                                 .arg(lunarDate.mid(5, 2), lunarDate.mid(8, 2),
                                      leap ? QStringLiteral("(윤달)") : QStringLiteral("(평달)")));
        yearNameLabel_->setText(YearName(lunarDate) + QStringLiteral(" / ") + AnimalName(lunarDate));
    }
    const QDate start = firstShownDay();
    for (int i = 1; i <= 42; ++i) {
        // Cell i shows start plus i-1 days, so the 42 cells cover six whole weeks, including the
        // tail of the previous month and the head of the next.
        const QDate day = start.addDays(i - 1);
        const int column = (i - 1) % 7;
        CalendarDayCell* cell = dayCell(i);
        cell->setText(QString::number(day.day()));
        const char* textColor = column == 0 ? "red" : column == 6 ? "blue" : "black";
        // Only the current date is yellow; the text colour follows the column, not the day's
        // month.
        cell->setStyleSheet(cellStyle(day == current_ ? "yellow" : "white", textColor));
        // Days of other months are disabled, which greys them and stops their clicks, so
        // dayClicked sees only days of the shown month.
        cell->setEnabled(day.month() == current_.month());
    }
}

void FormKVCalendar::yearChosen(int year)
{
    const QDate first(year, current_.month(), 1);
    // The day is kept but capped at the new month's length, so moving 2024-02-29 to 2023 gives
    // 2023-02-28.
    setCurrentDate(QDate(year, current_.month(), std::min(current_.day(), first.daysInMonth())));
}

void FormKVCalendar::monthChosen(int month)
{
    int year = current_.year();
    // The spin box's extra values 13 and 0 step into January of the next year and December of the
    // previous one.
    if (month == 13) {
        month = 1;
        ++year;
    } else if (month == 0) {
        month = 12;
        --year;
    }
    // Stepping past the range only redraws, which puts the month box back: pressing up from
    // December 2100 shows 13, and showMonth resets it to 12.
    if (year < kFirstYear || year > kLastYear) {
        showMonth();
        return;
    }
    const QDate first(year, month, 1);
    // The day is capped as in yearChosen, so January 31 moved to February 2023 becomes February
    // 28.
    setCurrentDate(QDate(year, month, std::min(current_.day(), first.daysInMonth())));
}

void FormKVCalendar::dayClicked(int cell)
{
    // The cell's text is its day number, combined here with the shown year and month; an invalid
    // result falls back to today.
    const QDate day(current_.year(), current_.month(), dayCell(cell)->text().toInt());
    setCurrentDate(day.isValid() ? day : nq::currentDate());
}

void FormKVCalendar::keyPressEvent(QKeyEvent* event)
{
    // Left and Right move one day and Up and Down one week; setCurrentDate clamps the date and
    // redraws the grid when the month changes. Other keys, such as Escape, go to PlacedDialog.
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentDate(current_.addDays(-1));
        return;
    case Qt::Key_Right:
        setCurrentDate(current_.addDays(1));
        return;
    case Qt::Key_Up:
        setCurrentDate(current_.addDays(-7));
        return;
    case Qt::Key_Down:
        setCurrentDate(current_.addDays(7));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        PlacedDialog::keyPressEvent(event);
    }
}

bool PickDate(QString& date, QWidget* parent)
{
    // The dialog lives on the stack for one modal run, so the date is read after exec returns and
    // before the dialog is destroyed.
    FormKVCalendar calendar(parent);
    if (calendar.exec() != QDialog::Accepted)
        return false;
    date = calendar.CurrentDateText();
    return true;
}

} // namespace nq
