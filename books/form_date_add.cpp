/*
 * Builds the dialog that asks for a month and a day to add to the planner, with both boxes preset
 * to today's. confirm passes Year and the two typed texts to PlannerDate. An empty result means
 * the year has no such day: a message is shown and focus goes back to the month box. Otherwise the
 * "MM.DD" tail of the date goes to MonthDay and the dialog closes accepted.
 */
#include "books/form_date_add.h"

#include "books/planner_days.h"

#include "common/settings/messages.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

FormDateAdd::FormDateAdd(QWidget* parent) : PlacedDialog(QStringLiteral("DateAdd"), 300, 400, parent)
{
    setWindowTitle(QStringLiteral(" 날짜추가"));
    applyFormColor(this);
    const QDate today = currentDate();
    month_ = valueBox(QStringLiteral("xEditMonth"), QStringLiteral("99"), this);
    day_ = valueBox(QStringLiteral("xEditDay"), QStringLiteral("99"), this);
    // "%02d" pads to two digits, so May shows as "05" and the 7th as "07".
    month_->setText(QString::asprintf("%02d", today.month()));
    day_->setText(QString::asprintf("%02d", today.day()));

    keys_ = new KeyMap(this, commandButton);
    auto* ok = keys_->add(Qt::Key_F12, QStringLiteral("확인[F12]"), [this] { confirm(); });
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });

    auto* fields = new QGridLayout;
    // The grid reads left to right as month box, "월", day box, "일": the month box sits in column
    // 0, before its caption.
    fields->addWidget(new QLabel(QStringLiteral("월"), this), 0, 1);
    fields->addWidget(month_, 0, 0);
    fields->addWidget(day_, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("일"), this), 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // With the focus proxy, focusing the dialog itself lands in the month box.
    setFocusProxy(month_);
    month_->setFocus();
}

void FormDateAdd::confirm()
{
    // The typed texts go in untrimmed; PlannerDate decides what counts as a valid day.
    const QString date = PlannerDate(Year, month_->text(), day_->text());
    if (date.isEmpty()) {
        ShowMessageOK(QStringLiteral("%1년에는 %2월 %3일이 없습니다.\r\r확인 후 다시 입력하십시오.")
                          .arg(Year)
                          .arg(month_->text().trimmed(), day_->text().trimmed()));
        month_->setFocus();
        return;
    }
    // mid(5) drops the first five characters: "2025.05.07" gives "05.07".
    MonthDay = date.mid(5);
    accept();
}

} // namespace nq
