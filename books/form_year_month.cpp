/*
 * Builds the monthly event dialog and writes its entry. The day box and the text box feed confirm,
 * which passes the caller's YearText and open YearTable to PutMonthlyEvent under a wait cursor.
 * Refused input is shown, and the focus goes back to the box at fault. Any other failure goes
 * through ShowTableError, and only success closes the dialog with OK. Both public fields must be
 * set before the dialog runs.
 */
#include "books/form_year_month.h"

#include "books/planner_days.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


namespace nq {

FormYearMonth::FormYearMonth(QWidget* parent) : PlacedDialog(QStringLiteral("YearMonth"), 300, 360, parent)
{
    setWindowTitle(QStringLiteral(" 월간행사등록"));
    applyFormColor(this);
    day_ = valueBox(QStringLiteral("xEditDay"), QStringLiteral("99"), this);
    text_ = valueBox(QStringLiteral("xEditCont"), QString(), this);
    text_->setMaxLength(20);
    text_->setMinimumWidth(180);

    keys_ = new KeyMap(this, commandButton);
    auto* ok = keys_->add(Qt::Key_F12, QStringLiteral("확인[F12]"), [this] { confirm(); });
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("행사일자"), this), 0, 0);
    fields->addWidget(day_, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(QStringLiteral("기념내용"), this), 1, 0);
    fields->addWidget(text_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    for (const char* line : {"매월 같은 날짜에 행해지는 행사내역을", "등록 할 수 있습니다.",
                             "행사일자가 매월 말일인 경우 행사일자", "를 '32'로 입력하면 자동환산됩니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Focus given to the dialog itself is passed on to the day box.
    setFocusProxy(day_);
    day_->setFocus();
}

void FormYearMonth::confirm()
{
    // With no table, or a closed one, F12 writes nothing and the dialog stays open.
    if (!YearTable || !YearTable->isOpen())
        return;
    xb::Status s;
    {
        WaitCursor wait;
        // A YearText that is not a number reaches the write as toInt's 0.
        s = PutMonthlyEvent(*YearTable, YearText.trimmed().toInt(), day_->text(), text_->text());
    }
    if (s.kind() == xb::ErrorKind::BadInput) {
        ShowMessageOK(QString::fromStdString(s.message()));
        (s.message() == kMonthlyDayRange ? day_ : text_)->setFocus();
        return;
    }
    // On a failed write the dialog stays open, so the entry can be tried again.
    if (ShowTableError(s))
        accept();
}

} // namespace nq
