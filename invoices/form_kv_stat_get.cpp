/*
 * A placed dialog with a prompt label, one entry box and two buttons, sized once to fit its
 * contents. Each show that is not spontaneous copies the caller's three strings into the title,
 * prompt and box, so they must be set before exec. confirm writes the trimmed entry back and
 * accepts. Cancelling leaves EnteredText as the caller set it.
 */
#include "invoices/form_kv_stat_get.h"

#include "common/widgets/tx_edit.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

FormKVStatGet::FormKVStatGet(QWidget* parent) : PlacedDialog(QStringLiteral("KVStatGet"), 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVStatGet"));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("LabelPrompt"));
    entry_ = new TxEdit(this);
    entry_->setObjectName(QStringLiteral("xEditEntry"));
    entry_->setMinimumWidth(260);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(entry_);
    layout->addLayout(buttons.row);
    // A small dialog of one size: as large as its controls need, not the size kept
    // for sizeable windows.
    setFixedSize(sizeHint());
}

void FormKVStatGet::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // The caller's title gets a leading space, like the fixed titles of the other dialogs.
        setWindowTitle(QStringLiteral(" ") + TitleText);
        prompt_->setText(PromptText);
        // The box starts from EnteredText, so a caller can propose a value and a reused dialog
        // shows the last one confirmed.
        entry_->setText(EnteredText);
        entry_->setFocus();
    }
    PlacedDialog::showEvent(event);
}

void FormKVStatGet::confirm()
{
    EnteredText = entry_->text().trimmed();
    accept();
}

} // namespace nq
