// FormKVCalendar: the month calendar from which a user picks a date, showing the
// Korean lunar date, year name and animal of the chosen day. The conversion itself is
// the plain function ConvertLunarDate (common/lunar.h); no window is needed for it.
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QDate>
#include <QLabel>
#include <array>
#include <functional>

class QPushButton;
class QSpinBox;

namespace nq {

// One day of the month grid: a label that can be clicked and double-clicked.
class CalendarDayCell : public QLabel {
public:
    explicit CalendarDayCell(QWidget* parent);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class FormKVCalendar : public PlacedDialog {
public:
    static constexpr int kFirstYear = 1900;   // every day of these years has a lunar date
    static constexpr int kLastYear = 2100;

    explicit FormKVCalendar(QWidget* parent = nullptr);

    QDate currentDate() const { return current_; }
    void setCurrentDate(const QDate& date);
    // The current date "YYYY.MM.DD".
    QString CurrentDateText() const;

    // Solar to lunar with mode "N", lunar to solar otherwise (see ConvertLunarDate).
    QString ConvertDate(const QString& date, bool& leap, const QString& mode) const;

    QSpinBox* yearBox() const { return year_; }
    QSpinBox* monthBox() const { return month_; }
    QLabel* dateLabel() const { return dateLabel_; }
    QLabel* lunarLabel() const { return lunarLabel_; }
    QLabel* yearNameLabel() const { return yearNameLabel_; }
    // Cell i of 1..42 (six weeks, Sunday to Saturday).
    CalendarDayCell* dayCell(int i) const { return cells_[std::size_t(i - 1)]; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMonth();
    void yearChosen(int year);
    void monthChosen(int month);
    void dayClicked(int cell);
    QDate firstShownDay() const;

    QDate current_;
    QSpinBox* year_;
    QSpinBox* month_;
    QLabel* dateLabel_;
    QLabel* lunarLabel_;
    QLabel* yearNameLabel_;
    QWidget* days_;
    std::array<CalendarDayCell*, 42> cells_{};
};

// Shows the calendar modally. On OK the text receives the chosen date "YYYY.MM.DD"
// and the result is true; on cancel the caller's text is left as it was.
bool PickDate(QString& date, QWidget* parent = nullptr);

} // namespace nq
