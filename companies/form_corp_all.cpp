/*
 * Shows the company window's own record set in a grid, with a counter and F5, F6, F9 and Esc keys.
 * The grid and the navigator work on the caller's table itself, so every search, sort or move here
 * changes the record the company window shows next. Each action ends by refreshing the counter.
 * The layout is loaded on the first show the program makes and saved on every close.
 */
#include "companies/form_corp_all.h"

#include "companies/form_corp_seek.h"
#include "companies/form_corp_sort.h"
#include "companies/kv_prt21.h"

#include "common/data/qt_table.h"
#include "common/settings/rights.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/window_declarations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// Each entry gives a field, a header and a width; only the management number is right-aligned. The
// order here is the column order before any stored layout applies.
const WindowColumns& kColumns = declareColumns({"FormCorpAll", "KVC.DBF", {
    {"KVM01", "업체명", 140}, {"KVM04", "고객분류", 80}, {"KVM05", "관리번호", 70, ColumnAlign::Right},
    {"KVC06", "구분코드", 50}, {"KVM07", "구분일자", 80}, {"KVC08", "대표자명", 70}, {"KVC18", "담당자명", 70},
    {"KVC19", "담당직책", 70}, {"KVM12", "담당자 휴대폰", 100}, {"KVM17", "D.M우편", 60},
    {"KVM21", "우편번호", 60}, {"KVM22", "사업부주소", 180}, {"KVM23", "사업부상세", 180},
    {"KVM27", "사업부(전화)", 100}, {"KVM28", "사업부(팩스)", 100}, {"KVM31", "우편번호", 60},
    {"KVM32", "본사주소", 180}, {"KVM33", "본사상세", 180}, {"KVM34", "본사(전화)", 100},
    {"KVM35", "본사(팩스)", 100}, {"KVC41", "기타 - 1", 100}, {"KVC42", "기타 - 3", 100},
    {"KVC43", "기타 - 2", 100}, {"KVC44", "기타 - 4", 100}}});

const QString kLayoutKey = QStringLiteral("CorpAll");

} // namespace

// The table is held by reference and is never opened or closed here. The caller must keep it alive
// and open while the dialog exists.
FormCorpAll::FormCorpAll(QtTable& DataSet, QWidget* parent)
    : PlacedDialog(QStringLiteral("KVCorpAll"), 100, 2, parent), companies_(DataSet)
{
    setObjectName(QStringLiteral("FormCorpAll"));
    setWindowTitle(QStringLiteral(" 전체자료보기"));
    grid_ = new TableGridView(companies_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVC"));
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("LabelRecNo"));
    auto* navigator = new TableNavigator(companies_, this);
    auto* keys = new KeyMap(this);
    auto* search = keys->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { searchCompany(); });
    auto* sort = keys->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { sortCompanies(); });
    // The card button is kept as a member because its enabled state is set on the first show, from
    // the print right.
    cards_ = keys->add(Qt::Key_F9, QStringLiteral("업체카드[F9]"), [this] { printCards(); });
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { accept(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(counter_);
    buttons->addStretch();
    for (QPushButton* b : {search, sort, cards_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    // A double click closes with OK and leaves the shared table on the row the grid stands on.
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Every row change in the grid updates the "n / total" label.
    connect(grid_, &TableGridView::recordChanged, this, &FormCorpAll::showCounter);
}

void FormCorpAll::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Shows sent by the window system, such as restoring a minimised window, are skipped. Only the
    // first show the program triggers sets up the rights, the layout and the focus.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    // The print right is checked once, when the view opens. A change of right while the view is
    // open does not reach the button.
    cards_->setEnabled(CanPrint());
    grid_->loadLayout(kLayoutKey);
    showCounter();
    grid_->setFocus();
}

void FormCorpAll::showCounter()
{
    // A set that is closed or past its last record shows "0 / 0" instead of a position beyond the
    // end.
    if (!companies_.isOpen() || companies_.eof()) {
        counter_->setText(QStringLiteral("0 / 0"));
        return;
    }
    // Position and total come from the live counts, giving for example "12 / 340".
    counter_->setText(QString::number(companies_.liveRecNo()) + QStringLiteral(" / ") +
                      QString::number(companies_.liveRecordCount()));
}

void FormCorpAll::searchCompany()
{
    // No preset value is passed, so the search starts empty. A cancelled search leaves the record
    // where it was.
    const CorpChoice chosen = SeekCompany(QString(), this);
    if (!chosen.chosen)
        return;
    // The chosen record number is applied to the shared table, so the company window will stand on
    // it too.
    ShowTableError(companies_.go(chosen.RecordNo));
    showCounter();
}

void FormCorpAll::sortCompanies()
{
    // The sort dialog changes the order of the shared table in place. The counter is refreshed
    // because the position within the new order may differ.
    FormCorpSort sort(companies_, this);
    sort.exec();
    showCounter();
}

void FormCorpAll::printCards()
{
    // The card printer gets the shared set with FromList set. The company window's single-card
    // print sets FromList to false.
    KVPrt21 card;
    card.DataSet = &companies_;
    card.FromList = true;
    card.PrintCompanyCard(QStringLiteral("업체카드 인쇄"));
    showCounter();
}

void FormCorpAll::done(int result)
{
    // The layout is saved on every way of closing, whether Esc, a double click or the window's
    // close.
    grid_->saveLayout(kLayoutKey);
    PlacedDialog::done(result);
}

} // namespace nq
