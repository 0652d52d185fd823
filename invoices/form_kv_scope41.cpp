/*
 * A placed dialog with three inputs and two buttons for the document to print. Each show that is
 * not spontaneous resets all three inputs and Confirmed, and confirm copies the inputs into the
 * public fields and accepts. DocNumber is read trimmed when shown but written back with the box
 * text as typed. A reused dialog therefore proposes the last confirmed number.
 */
#include "invoices/form_kv_scope41.h"

#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

FormKVScope41::FormKVScope41(QWidget* parent) : PlacedDialog(QStringLiteral("KVScope41"), 330, 360, parent)
{
    setObjectName(QStringLiteral("FormKVScope41"));
    setWindowTitle(QStringLiteral(" 발행설정"));
    number_ = new TxEdit(this);
    number_->setObjectName(QStringLiteral("xEditDocNumber"));
    number_->setMaxLength(10);
    number_->setInputMethodHints(Qt::ImhPreferLatin);
    date_ = new TxEdit(this);
    date_->setObjectName(QStringLiteral("xEditDocDate"));
    date_->setTextFormat(QStringLiteral("9999.99.99"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("ComboBoxDocKind"));
    kind_->addItems({QStringLiteral("영수"), QStringLiteral("청구")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("문서번호"), number_);
    form->addRow(QStringLiteral("작성일자"), date_);
    form->addRow(QStringLiteral("영수/청구"), kind_);
    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("진행[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
}

void FormKVScope41::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    number_->setText(DocNumber.trimmed());
    // Today is proposed at every opening, whatever date an earlier confirm kept.
    date_->setText(currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    kind_->setCurrentIndex(0);
    // Reset on each opening, so a dialog that was confirmed once and then closed with Esc reports
    // false. Only confirm sets it back to true.
    Confirmed = false;
    // Focus and a full selection on the number let the first keystroke replace the proposed
    // number.
    number_->setFocus();
    number_->selectAll();
}

void FormKVScope41::confirm()
{
    Confirmed = true;
    DocNumber = number_->text();
    DocDate = date_->text();
    // The combo's text, not its index, is handed back, so the caller receives one of the two
    // captions added above.
    DocKind = kind_->currentText();
    accept();
}

} // namespace nq
