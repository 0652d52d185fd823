#include "customers/form_nq_g_out_add.h"

#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// The kind is stored in NQS08: the box holds no more than its bytes.
int kindWidth()
{
    for (const xb::FieldDef& field : nqsFields())
        if (field.name == "NQS08")
            return field.width;
    return 0;
}

} // namespace

StockRowDialog::StockRowDialog(const QString& placeKey, int top, int left, const QString& dateCaption,
                               const QString& timeCaption, const QString& quantityCaption, QWidget* parent)
    : PlacedDialog(placeKey, top, left, parent), dateCaption_(dateCaption), timeCaption_(timeCaption), quantityCaption_(quantityCaption)
{
    date_ = new TxEdit(this);
    date_->setObjectName(QStringLiteral("xEditDate"));
    date_->setTextFormat(QStringLiteral("9999.99.99"));
    date_->suggest(DateToDotText(currentDate()));
    date_->setDateRequired(true);   // the rows count the stock in the order of their days
    time_ = new TxEdit(this);
    time_->setObjectName(QStringLiteral("xEditTime"));
    time_->setTextFormat(QStringLiteral("99:99:99:999"));
    time_->suggest(currentDateTime().time().toString(QStringLiteral("HH:mm:ss:zzz")));
    quantity_ = new TxEdit(this);
    quantity_->setObjectName(QStringLiteral("xEditQuantity"));
    quantity_->setTextFormat(QStringLiteral("9,999,999"));
    form_ = new QFormLayout;
    form_->addRow(dateCaption, date_);
    form_->addRow(timeCaption, time_);
}

// The quantity comes last, then the buttons.
void StockRowDialog::finish()
{
    form_->addRow(quantityCaption_, quantity_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
    // Its confirm stores the row: a box refused as it is started says so as the save does.
    MarkSavesEntry(buttons.confirm);
    MarkSavesEntry(this);
    date_->setFocus();
}

void StockRowDialog::confirm()
{
    // The button and F12 alike, with the caret in a box or not: a row dated on no day
    // or timed at no time would count the stock out of order.
    if (!CheckBox(*date_, dateCaption_) || !CheckBox(*time_, timeCaption_) || !CheckBox(*quantity_, quantityCaption_))
        return;
    if (store_ && !store_(row()))
        return;
    accept();
}

StockRow StockRowDialog::row() const
{
    StockRow r;
    r.date = date_->text();
    r.time = time_->text();
    r.kind = kind_ ? kind_->currentText().trimmed() : QString::fromUtf8(kStockTake);
    r.quantity = ValInt(quantity_->text());
    r.customer = customer_ ? customer_->text().trimmed() : QString();
    return r;
}

FormNQGOutAdd::FormNQGOutAdd(QWidget* parent)
    : StockRowDialog(QStringLiteral("NQGOutAdd"), 280, 330, QStringLiteral("해당일자"), QStringLiteral("해당시간"),
                     QStringLiteral("자료수량"), parent)
{
    setWindowTitle(QStringLiteral(" 입출고추가"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("ComboBoxKind"));
    kind_->setEditable(true);
    kind_->addItems({QString::fromUtf8(kGoodsIn), QString::fromUtf8(kGoodsOut)});
    LimitToBytes(kind_, kindWidth());
    moveOnWithEnter(kind_);
    form()->addRow(QStringLiteral("자료구분"), kind_);
    customer_ = new TxEdit(this);
    customer_->setObjectName(QStringLiteral("xEditCustomer"));
    customer_->setMaxLength(30);
    finish();
    form()->addRow(QStringLiteral("고 객 명"), customer_);
    QWidget::setTabOrder(time_, kind_);
    QWidget::setTabOrder(kind_, quantity_);
    QWidget::setTabOrder(quantity_, customer_);
}

FormNQGOutSilsa::FormNQGOutSilsa(QWidget* parent)
    : StockRowDialog(QStringLiteral("NQGOutSilsa"), 320, 360, QStringLiteral("실사일자"), QStringLiteral("실사시간"),
                     QStringLiteral("실사수량"), parent)
{
    setWindowTitle(QStringLiteral(" 재고실사"));
    finish();
}

} // namespace nq
