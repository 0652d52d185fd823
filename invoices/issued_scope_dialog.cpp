/*
 * A date-range dialog with a company-name box added on top; variants insert their own groups above
 * the buttons and read CorpName once it is set.
 */
#include "invoices/issued_scope_dialog.h"

#include "common/widgets/tx_edit.h"

#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

IssuedScopeDialog::IssuedScopeDialog(const QString& placeKey, const QStringList& explanation, QWidget* parent)
    : FormKVScope92(placeKey, 240, 110, QStringLiteral("발행일자"), parent)
{
    // The base layout is taken to be a QVBoxLayout; the group goes first, above the date scope.
    auto* group = new QGroupBox(QStringLiteral("업체명"), this);
    group->setObjectName(QStringLiteral("GroupBoxCorp"));
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    corp_ = new TxEdit(group);
    corp_->setObjectName(QStringLiteral("xEditCorpName"));
    corp_->setMaxLength(32);   // JHDOC03
    column->addWidget(corp_);
    for (const QString& line : explanation)
        column->addWidget(new QLabel(line, group));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, group);
    // A small dialog of fixed size: as large as its contents, not a remembered window.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void IssuedScopeDialog::addGroup(QGroupBox* group)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The last item of the base layout is the button row, so a group is inserted just before it.
    column->insertWidget(column->count() - 1, group);   // above the buttons
}

void IssuedScopeDialog::showEvent(QShowEvent* event)
{
    FormKVScope92::showEvent(event);
    // Only a show by the program clears the name; a spontaneous show from the window system keeps
    // what was typed.
    if (!event->spontaneous())
        corp_->clear();
}

void IssuedScopeDialog::confirm()
{
    // CorpName is set before the base confirm runs.
    CorpName = corp_->text().trimmed();
    FormKVScope92::confirm();
}

} // namespace nq
