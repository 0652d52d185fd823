/*
 * Adds a summary filter to the general range dialog FormKVScope92, which builds the rest. A
 * caption-and-box row and a hint are slotted into the base's vertical layout. The day and month
 * boxes get key handlers that send Enter to the summary box. confirm stores the trimmed summary
 * and then lets the base finish.
 */
#include "books/form_kv_scope91.h"

#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "common/windows/tx_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

FormKVScope91::FormKVScope91(QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope91"), 330, 360, QStringLiteral("해당일자 범위지정"), parent)
{
    setWindowTitle(QStringLiteral(" 예금관리 범위설정"));
    summary_ = valueBox(QStringLiteral("xEditKVB02"), QString(), this);
    summary_->setMaxLength(12);
    auto* row = new QHBoxLayout;
    row->addWidget(clickableCaption(QStringLiteral("*적   요"), this, [this] { pickSummary(); }));
    row->addWidget(summary_, 1);
    auto* hint = new QLabel(QStringLiteral("적요를 공백으로 하면 전체적요를 대상으로 합니다."), this);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Index 1 puts the summary row right after the base's first item, and the hint goes just below
    // it.
    layout->insertLayout(1, row);
    layout->insertWidget(2, hint);

    for (TxEdit* edit : {dayEdit(), monthEdit()})
        edit->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                summary_->setFocus();
                // Setting key to 0 swallows Enter, so the box's usual Enter handling does not run
                // after the jump.
                key = 0;
            }
        });
    summary_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Only a blank summary opens the list. Enter in a filled box passes through untouched.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && summary_->text().trimmed().isEmpty()) {
            pickSummary();
            confirmButton()->setFocus();
            key = 0;
        }
    });
}

void FormKVScope91::pickSummary()
{
    TxTable pick;
    // The text changes only when a value is picked from list "KVB022"; a cancelled pick leaves the
    // box as it was.
    if (pick.PickValue(QStringLiteral("KVB022"), this))
        summary_->setText(pick.Value);
}

void FormKVScope91::confirm()
{
    // SummaryFilter is set before the base confirm, so it is already in place whatever that
    // confirm goes on to do.
    SummaryFilter = summary_->text().trimmed();
    FormKVScope92::confirm();
}

} // namespace nq
