/*
 * StepTable turns each TableStep into one QtTable call, and TableNavigator puts five buttons over
 * it. Each button's position in the glyph and name arrays is cast straight to a TableStep, so both
 * arrays must stay in the enum's order. A listener on the table keeps the buttons disabled while
 * the data set is held. It also drops the table pointer once the data set is gone, after which
 * step does nothing and the destructor removes no listener.
 */
#include "common/widgets/table_navigator.h"

#include "common/data/qt_table.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace nq {

xb::Status StepTable(QtTable& table, TableStep step)
{
    xb::Status status;
    switch (step) {
    case TableStep::First: return table.goTop();
    case TableStep::Prior:
        status = table.skip(-1);
        // A skip back from the first record leaves the table at bof, so it goes to the first
        // record again: Prior never stands before the top.
        if (status && table.bof())
            status = table.goTop();
        return status;
    case TableStep::Next: return table.goNearest();   // the last stays where it is
    case TableStep::Last: return table.goBottom();
    case TableStep::Refresh: return table.refresh();
    }
    return status;
}

TableNavigator::TableNavigator(QtTable& table, QWidget* parent, const QString& namePrefix)
    : QWidget(parent), table_(&table)
{
    const QString glyphs[] = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶|"),
                              QStringLiteral("↻")};
    const QString names[] = {QStringLiteral("NavFirst"), QStringLiteral("NavPrior"), QStringLiteral("NavNext"),
                             QStringLiteral("NavLast"), QStringLiteral("NavRefresh")};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(glyphs[i], this);
        button->setAutoDefault(false);
        button->setObjectName(namePrefix + names[i]);
        button->setFixedWidth(36);
        row->addWidget(button);
        // i is 0 to 4, matching First, Prior, Next, Last and Refresh in order.
        connect(button, &QPushButton::clicked, this, [this, i] { step(static_cast<TableStep>(i)); });
    }
    row->addStretch();
    setEnabled(!table.held());
    // The listener id is cleared with the pointer on Gone, so the destructor never removes a
    // listener from a table that no longer exists.
    listenerId_ = table.addListener([this](QtTable::Change change) {
        if (change == QtTable::Change::Gone) {
            table_ = nullptr;
            listenerId_ = 0;
        } else if (change == QtTable::Change::Held) {
            setEnabled(!table_->held());
        }
    });
}

TableNavigator::~TableNavigator()
{
    if (table_ && listenerId_)
        table_->removeListener(listenerId_);
}

void TableNavigator::step(TableStep which)
{
    if (!table_ || table_->held())
        return;
    // A failed step is shown to the user and emits neither signal; after a refresh, refreshed
    // comes before moved.
    if (!ShowTableError(StepTable(*table_, which)))
        return;
    if (which == TableStep::Refresh)
        emit refreshed();
    emit moved();
}

} // namespace nq
