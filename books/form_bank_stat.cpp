/*
 * Shows and saves the two bank-book settings: radio buttons in a group box choose per-bank or
 * overall balances, and a check box turns the automatic run on. The constructor loads the current
 * values. confirm writes them through WriteBankSettings.
 */
#include "books/form_bank_stat.h"

#include "books/bank_settings.h"
#include "common/data/qt_table.h"
#include "common/widgets/window_parts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nq {

FormBankStat::FormBankStat(QWidget* parent) : PlacedDialog(QStringLiteral("BankStat"), 260, 400, parent)
{
    setWindowTitle(QStringLiteral(" 예금관리(환경설정)"));
    auto* mode = new QGroupBox(this);
    perBank_ = new QRadioButton(QStringLiteral("거래은행구분"), mode);
    overall_ = new QRadioButton(QStringLiteral("구분안함"), mode);
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->addWidget(perBank_);
    modeRow->addWidget(overall_);
    auto_ = new QCheckBox(QStringLiteral("2. 거래정보 입력시 자동으로 잔액계산을 합니다."), this);
    auto* ok = windowButton(QStringLiteral("확인[Esc]"), this);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("1.예금관리의 잔액을 거래은행별로 계산하거나"), this));
    layout->addWidget(new QLabel(QStringLiteral("거래은행구분없이 계산할 수 있습니다."), this));
    layout->addWidget(mode);
    layout->addWidget(auto_);
    layout->addWidget(ok, 0, Qt::AlignRight);
    applyFormColor(this);
    (IsBankBalancePerBank() ? perBank_ : overall_)->setChecked(true);
    auto_->setChecked(IsBankBalanceAuto());
}

void FormBankStat::confirm()
{
    // accept runs only when ShowTableError reports success, so a failed write keeps the dialog
    // open.
    if (ShowTableError(WriteBankSettings(perBank_->isChecked(), auto_->isChecked())))
        accept();
}

void FormBankStat::keyPressEvent(QKeyEvent* event)
{
    // Esc confirms rather than cancels, so every key that closes the dialog goes through the write
    // first.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F12:
        confirm();
        return;
    default:
        PlacedDialog::keyPressEvent(event);
    }
}

} // namespace nq
