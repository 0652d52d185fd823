/*
 * The solar/lunar choice dialog, plus helpers that fill an empty box on Enter. ChooseDateMark runs
 * the dialog and returns its Result only when accepted. ChooseListValue does the same with a
 * TxTable pick list. ChooseOnEnter hooks a box's key handler so that Enter on an empty box calls
 * the chooser and writes the choice into the box.
 */
#include "owners/form_kv_stat_yang.h"

#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/tx_table.h"

#include <QRadioButton>
#include <QVBoxLayout>
#include <QPushButton>

namespace nq {

FormKVStatYang::FormKVStatYang(QWidget* parent) : PlacedDialog(QStringLiteral("xYang"), 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 양력/음력구분"));
    applyFormColor(this);
    solar_ = new QRadioButton(QStringLiteral("양력"), this);
    lunar_ = new QRadioButton(QStringLiteral("음력"), this);
    auto* unknown = new QRadioButton(QStringLiteral("모름"), this);
    solar_->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* b : {solar_, lunar_, unknown})
        layout->addWidget(b);
    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"),
                          [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormKVStatYang::confirm()
{
    // When neither solar nor lunar is checked, so "모름" is chosen, Result is two blanks.
    Result = solar_->isChecked() ? QStringLiteral("양") : lunar_->isChecked() ? QStringLiteral("음") : QStringLiteral("  ");
    accept();
}

bool ChooseDateMark(QWidget* parent, QString& mark)
{
    FormKVStatYang choice(parent);
    if (choice.exec() != QDialog::Accepted)
        return false;
    mark = choice.Result;
    return true;
}

void ChooseOnEnter(TxEdit* edit, const std::function<bool(QString&)>* chooser)
{
    // The chooser is read through the pointer at each key press, so a chooser assigned after
    // hooking still applies; the pointer must stay valid as long as the box can get keys.
    edit->setOnKeyDown([edit, chooser](int& key, Qt::KeyboardModifiers) {
        QString value;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit->text().trimmed().isEmpty() && *chooser &&
            (*chooser)(value)) {
            edit->setText(value);
            // The key is zeroed only after a choice was written; an empty chooser, a cancelled
            // choice or a filled box leaves Enter as it came.
            key = 0;
        }
    });
}

bool ChooseListValue(const QString& field, QWidget* parent, QString& value)
{
    TxTable pick;
    if (!pick.PickValue(field, parent))
        return false;
    value = pick.Value;
    return true;
}

} // namespace nq
