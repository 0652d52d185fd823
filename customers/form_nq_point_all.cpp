/*
 * Lists every customer of the data set it is handed in one grid, where the user can delete,
 * search, re-sort and print cards. The grid and the counter both read the caller's customers table
 * directly, so a search, a delete or a sort here leaves that table on whatever record the caller
 * sees once the dialog closes. Every action ends by refreshing the counter. showEvent reads the
 * rights and loads the grid layout only on the first programmatic show, and done saves that layout
 * under the same key before the dialog closes.
 */
#include "customers/form_nq_point_all.h"

#include "customers/form_nq_point_seek.h"
#include "customers/form_nq_point_sort.h"
#include "customers/nq_prt01.h"
#include "owners/side_records.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The grid shows these columns in this order, registered under the window's name and NQM.DBF. Only
// the management number and the current points are right-aligned.
const WindowColumns& kColumns = declareColumns({"FormNQPointAll", "NQM.DBF", {
    {"KVM05", "관리번호", 70, ColumnAlign::Right}, {"KVM07", "등록일자", 80}, {"KVM04", "고객분류", 80},
    {"NQM01", "회원번호", 90}, {"KVM01", "고객성명", 90}, {"KVM02", "고객정보", 90},
    {"NQM03", "현재포인트", 90, ColumnAlign::Right}, {"NQM05", "주민등록번호", 110}, {"NQM06", "기타사항", 120},
    {"KVM27", "연락처#1", 100}, {"KVM34", "연락처#2", 100}, {"KVM12", "휴대폰", 100}, {"KVM31", "우편번호", 60},
    {"KVM32", "주소(시,구,동)", 200}, {"KVM33", "주소(번지,호)", 200}}});

// The key under which the placement and the grid's layout are stored. showEvent loads with it and
// done saves with it, so both must use this one string.
const QString kLayoutKey = QStringLiteral("NQPointAll");

} // namespace

// The dialog keeps references to the caller's tables, not copies, so those tables must outlive it.
// Nothing here opens or closes them: showCounter only tests whether they are open.
FormNQPointAll::FormNQPointAll(QtTable& customers, QtTable& eventLog, QWidget* parent)
    : PlacedDialog(kLayoutKey, 100, 2, parent), customers_(customers), log_(eventLog)
{
    setObjectName(QStringLiteral("FormNQPointAll"));
    setWindowTitle(QStringLiteral(" 전체보기"));
    grid_ = new TableGridView(customers_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQM"));
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("LabelRecNo"));
    auto* keys = new KeyMap(this);
    delete_ = keys->add(Qt::Key_F4, QStringLiteral("고객삭제[F4]"), [this] { deleteCustomer(); });
    auto* search = keys->add(Qt::Key_F5, QStringLiteral("고객검색[F5]"), [this] { searchCustomer(); });
    search->setObjectName(QStringLiteral("ButtonSeek"));
    auto* sort = keys->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] {
        FormNQPointSort dialog(customers_, this);
        dialog.exec();
        showCounter();
    });
    // The card button answers F9, whatever its caption says; F7 does nothing here.
    cards_ = keys->add(Qt::Key_F9, QStringLiteral("고객신상카드[F7]"), [this] { printCards(); });
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { accept(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(counter_);
    buttons->addStretch();
    for (QPushButton* b : {delete_, search, sort, cards_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    // A double click closes the dialog as accepted, the same as Esc does.
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // The counter follows every record change the grid reports.
    connect(grid_, &TableGridView::recordChanged, this, &FormNQPointAll::showCounter);
}

void FormNQPointAll::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The set-up runs once. Later shows, and shows the window system sends on its own, skip it, so
    // rights are read and the layout loaded only the first time.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    delete_->setEnabled(CanDelete());
    cards_->setEnabled(CanPrint());
    grid_->loadLayout(kLayoutKey);
    showCounter();
    grid_->setFocus();
}

void FormNQPointAll::showCounter()
{
    // A closed table, or one at eof, shows "0 / 0" without asking the table for positions.
    if (!customers_.isOpen() || customers_.eof()) {
        counter_->setText(QStringLiteral("0 / 0"));
        return;
    }
    // For example, the third of forty live records reads "3 / 40".
    counter_->setText(QString::number(customers_.liveRecNo()) + QStringLiteral(" / ") +
                      QString::number(customers_.liveRecordCount()));
}

void FormNQPointAll::searchCustomer()
{
    // Over every customer, whatever the grid shows; the chosen one becomes current.
    const CustomerChoice chosen = QuickSearchCustomer(false, QString(), this);
    // Cancelling the search leaves the current record and the counter as they were.
    if (!chosen.chosen)
        return;
    // A failed go is only reported; the counter is refreshed either way.
    ShowTableError(customers_.go(chosen.recordNo));
    showCounter();
}

void FormNQPointAll::deleteCustomer()
{
    // Nothing is asked when there is no current record, and answering no changes nothing.
    if (!customers_.isOpen() || customers_.eof() || !AskYesNo(kDeleteQuestion))
        return;
    WaitCursor hourglass;
    // The cascade removes the customer together with its side records and writes to the event log.
    // An error is shown, but the grid still moves on below.
    ShowTableError(DeleteOwnerWithSideRecords(customers_, OwnerKind::Customer, log_));
    // The deleted row is hidden: the grid goes on to the row that is current now.
    ShowTableError(customers_.goNearest());
    showCounter();
}

void FormNQPointAll::printCards()
{
    NQPrt01 card;
    card.DataSet = &customers_;
    card.AllowRange = 1;
    card.Print(QStringLiteral("고객카드 인쇄"));
    // The counter is read again after printing, as after every other action, so it matches
    // wherever the shared table now stands.
    showCounter();
}

void FormNQPointAll::done(int result)
{
    // The layout is saved before the base class closes, on every way out: Esc, a double click or
    // any other close.
    grid_->saveLayout(kLayoutKey);
    PlacedDialog::done(result);
}

} // namespace nq
