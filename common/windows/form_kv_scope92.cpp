/*
 * Asks for a date scope through three radio buttons, each of which calls choose when it becomes
 * checked; choose shows only the input or inputs of that kind and puts the focus there. Each
 * showing from code resets every input to today's date, with the period running from the first of
 * the month to today, sets ScopeKind back to Cancelled and applies the checked choice again.
 * ScopeKind stays Cancelled from that reset until confirm copies the checked kind and its texts
 * into ScopeKind, ScopeFrom and ScopeTo and accepts.
 */
#include "common/windows/form_kv_scope92.h"

#include "common/widgets/tx_edit.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

// Delegates with the place key "KVScope92", top 330, left 360 and the default group caption.
FormKVScope92::FormKVScope92(QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope92"), 330, 360, QStringLiteral("해당일자 범위지정"), parent)
{
}

FormKVScope92::FormKVScope92(const QString& placeKey, int top, int left, const QString& groupCaption, QWidget* parent)
    : PlacedDialog(placeKey, top, left, parent)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto* group = new QGroupBox(groupCaption, this);
    auto* grid = new QGridLayout(group);
    const QString labels[3] = {QStringLiteral("일  별"), QStringLiteral("월  별"), QStringLiteral("기간별")};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(labels[i], group);
        grid->addWidget(choices_[i], i, 0);
        // Button index 0..2 maps onto OneDay..Period (1..3); the toggled(false) of the button
        // being unchecked is ignored, so choose runs only for the newly checked one.
        connect(choices_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                choose(i + 1);
        });
    }
    auto makeEdit = [group](const QString& format) {
        auto* edit = new TxEdit(group);
        edit->setTextFormat(format);
        edit->setMinimumWidth(100);
        return edit;
    };
    // The day and period inputs take "yyyy.MM.dd"-shaped text and the month input "yyyy.MM", the
    // same shapes showEvent writes into them.
    day_ = makeEdit(QStringLiteral("9999.99.99"));
    month_ = makeEdit(QStringLiteral("9999.99"));
    from_ = makeEdit(QStringLiteral("9999.99.99"));
    to_ = makeEdit(QStringLiteral("9999.99.99"));
    grid->addWidget(day_, 0, 1);
    grid->addWidget(month_, 1, 1);
    grid->addWidget(from_, 2, 1);
    grid->addWidget(to_, 2, 2);

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]"),
                                                    [this] { confirm(); });
    confirm_ = buttons.confirm;
    cancel_ = buttons.cancel;
    // Enter in the day or the month input goes straight to the confirm button.
    for (TxEdit* edit : {day_, month_})
        edit->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                confirm_->setFocus();
                key = 0;
            }
        });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
    // A small dialog of its own size: never the stored size of a sizeable window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Checking the first button emits toggled, so choose(OneDay) runs here and only the day input
    // is visible from the start.
    choices_[0]->setChecked(true);
}

QRadioButton* FormKVScope92::choiceButton(int kind) const
{
    // Any kind outside 1..3, Cancelled included, gives null.
    return kind >= 1 && kind <= 3 ? choices_[kind - 1] : nullptr;
}

void FormKVScope92::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as a restore from minimized;
    // skipping them keeps dates the user already typed.
    if (!event->spontaneous()) {
        const QDate today = currentDate();
        day_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
        month_->setText(today.toString(QStringLiteral("yyyy.MM")));
        // On the 15th of a month, the period runs from day 01 to day 15 of that month.
        from_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
        to_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
        ScopeKind = Cancelled;
        // setChecked on a button that is already checked emits nothing, so the checked choice is
        // applied here to restore visibility and focus.
        for (int i = 0; i < 3; ++i)
            if (choices_[i]->isChecked())
                choose(i + 1);
    }
    PlacedDialog::showEvent(event);
}

void FormKVScope92::choose(int kind)
{
    day_->setVisible(kind == OneDay);
    month_->setVisible(kind == OneMonth);
    from_->setVisible(kind == Period);
    to_->setVisible(kind == Period);
    (kind == OneDay ? day_ : kind == OneMonth ? month_ : from_)->setFocus();
}

void FormKVScope92::confirm()
{
    // ScopeTo is written only in the period branch; after a day or month choice it keeps whatever
    // it held before, so it means something only when ScopeKind is Period.
    if (choices_[0]->isChecked()) {
        ScopeKind = OneDay;
        ScopeFrom = day_->text();
    } else if (choices_[1]->isChecked()) {
        ScopeKind = OneMonth;
        ScopeFrom = month_->text();
    } else {
        ScopeKind = Period;
        ScopeFrom = from_->text();
        ScopeTo = to_->text();
    }
    accept();
}

} // namespace nq
