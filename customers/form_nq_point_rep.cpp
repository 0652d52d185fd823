/*
 * A modeless customer register over NQM.DBF, with marking, scoping, renumbering, deletion,
 * printing, labels, group SMS and Excel export and import. MarkedList runs the view. On the first
 * show it opens the customers table after the event log, keeps track of the rows that carry this
 * showing's mark tag, narrows the view by filters, and runs printing, export, SMS and labels over
 * the marked rows. Most actions do nothing while the table is closed. done hands the marks back to
 * MarkedList and closes the log, and every jump to a customer goes through the module hooks.
 */
#include "customers/form_nq_point_rep.h"

#include "customers/form_nq_point_all.h"
#include "customers/form_nq_point_scope.h"
#include "customers/form_nq_point_seek.h"
#include "customers/form_nq_point_sort.h"
#include "customers/nq_mimport.h"
#include "customers/nq_prt01.h"
#include "customers/nq_prt02.h"
#include "customers/tx_nq_scope01.h"
#include "owners/side_records.h"
#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/excel_export.h"
#include "common/data/person_fields.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/key_map.h"
#include "common/widgets/marked_list.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/renumber.h"
#include "xbase/expr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// One key shared by the placement, the mark list, the Excel dialog and the grid-layout reset.
const QString kFormKey = QStringLiteral("NQPointRep");
const QString kMarkField = person::Mark;
const QString kNumberField = person::Number;
const QString kMobileField = person::Mobile;
// This text is shown in the D.M and SMS columns when a customer's choice is stored as "0".
const QString kExcluded = QStringLiteral("제외");

// The first three columns are worked out from their fields: the mark against this
// showing's tag, and the label and SMS choices ("0": left out).
const WindowColumns& kColumns = declareColumns({"FormNQPointRep", "NQM.DBF", {
    {"KVM99", "선택", 40, ColumnAlign::Center}, {"KVM39", "우편", 40, ColumnAlign::Center},
    {"KVM49", "문자", 40, ColumnAlign::Center},
    {"KVM05", "관리번호", 70, ColumnAlign::Right}, {"KVM07", "등록일자", 80}, {"KVM04", "고객분류", 80},
    {"NQM01", "회원번호", 90}, {"KVM01", "고객성명", 90}, {"KVM02", "고객정보", 90},
    {"NQM03", "현재포인트", 90, ColumnAlign::Right}, {"KVM12", "휴대폰", 100}, {"KVM27", "연락처#1", 100},
    {"KVM34", "연락처#2", 100}, {"NQM05", "주민등록번호", 110}, {"NQM06", "기타사항", 120},
    {"KVM31", "우편번호", 60}, {"KVM32", "주소(시,구,동)", 200}, {"KVM33", "주소(번지,호)", 200}}});

// Any stored value other than exactly "0", blanks included, shows as an empty cell.
QString excludedWhenOff(const QString& stored)
{
    return stored == QLatin1String("0") ? kExcluded : QString();
}

// Quotes text as an xBase string literal for the scope filters. The text goes through a UTF-8
// std::string and back.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

FormNQPointRep::FormNQPointRep(QWidget* parent) : PlacedDialog(kFormKey, 100, 2, parent)
{
    setWindowTitle(QStringLiteral(" 고객관리대장"));
    // The window is modeless and kept on top, so it stays in view while the customer window it
    // jumps to is used.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    // The columns are copied, so the formatters (some of which capture this) are attached without
    // changing the shared declaration.
    QVector<GridColumnDef> columns = kColumns.columns;
    for (GridColumnDef& column : columns) {
        if (column.field == kMarkField)
            column.format = [this](const QString& stored) {
                // A row shows "선택" only when its mark field equals this showing's tag. While no
                // tag is set, no row shows as marked, and marks left with another tag read blank.
                const QString& tag = marks_->selection().tag;
                return !tag.isEmpty() && stored == tag ? QStringLiteral("선택") : QString();
            };
        else if (column.field == QLatin1String(person::LabelChoice) ||
                 column.field == QLatin1String(person::SmsAllowed))
            column.format = excludedWhenOff;
        else if (column.field == QLatin1String("NQM03"))
            column.format = [](const QString& stored) {
                // Current points go through the mask "999,999,999" and are trimmed of the mask's
                // padding.
                return FormatNumberMask(stored.trimmed(), QStringLiteral("999,999,999")).trimmed();
            };
    }
    grid_ = new TableGridView(customers_, columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQM"));
    // The mobile number's column stands out in light blue, whatever the order.
    highlightColumn(grid_, kMobileField, colorFromWindowsValue(16444890));

    recNo_ = new QLabel(this);
    recNo_->setObjectName(QStringLiteral("LabelRecNo"));
    // The mark list gets the grid, the record label and the mark field, and it keeps the marks and
    // the count label in step. It must exist before showEvent opens the tables through it.
    marks_ = new MarkedList(customers_, grid_, recNo_, kMarkField, this);
    auto* navigator = new TableNavigator(customers_, this);
    auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);

    keys_ = new KeyMap(this, commandButton);
    changeNo_ = keys_->add(Qt::Key_F2, QStringLiteral("관리번호변경[F2]"), [this] { renumber(false); });
    renumberAll_ = keys_->add(Qt::Key_F3, QStringLiteral("관리번호자동[F3]"), [this] { renumber(true); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral(" 자료삭제[F4]"), [this] { deleteCustomer(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* jump = keys_->add(Qt::Key_F7, QStringLiteral("고객정보[F7]"), [this] { jumpToCustomer(); });
    cards_ = keys_->add(Qt::Key_F8, QStringLiteral("신상카드[F8]"), [this] { printCards(); });
    report_ = keys_->add(Qt::Key_F9, QStringLiteral("보 고 서[F9]"), [this] { printReport(); });
    scope_ = keys_->add(Qt::Key_F10, QStringLiteral("범위설정[F10]"), [this] { chooseScope(); });
    multi_ = keys_->add(Qt::Key_F11, QStringLiteral("다중선택[F11]"), [this] { markByCondition(); });
    // F12 clears every mark and returns the view to all the data.
    auto* all = keys_->add(Qt::Key_F12, QStringLiteral("전체자료[F12]"), [this] { marks_->clearAll(); });
    // The label and SMS buttons have no key; their clicks are connected below.
    labels_ = windowButton(QStringLiteral("우편라벨(D.M)인쇄"), this);
    sms_ = windowButton(QStringLiteral("단체문자(SMS)"), this);
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addWidget(hint);
    top->addStretch();
    top->addWidget(recNo_);
    top->addWidget(navigator);
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {changeNo_, renumberAll_, delete_, find, sort, jump, cards_})
        row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {report_, scope_, multi_, all, labels_, sms_, close})
        row2->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1000, 640);

    connect(labels_, &QPushButton::clicked, this, &FormNQPointRep::printLabels);
    connect(sms_, &QPushButton::clicked, this, &FormNQPointRep::sendGroupSms);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormNQPointRep::jumpToCustomer);
    connect(grid_, &TableGridView::recordChanged, this, &FormNQPointRep::showRecNo);
    // The counter is refreshed from the grid's record changes, from its model's row changes and
    // from the navigator, so every way of moving updates it.
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormNQPointRep::showRecNo);
    connect(navigator, &TableNavigator::moved, this, &FormNQPointRep::showRecNo);

    // This menu opens on a right click in the grid, as the hint label says. applyRights disables
    // export and import along with the change right.
    auto* menu = new QMenu(this);
    exportAction_ = menu->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                                    this, &FormNQPointRep::exportToExcel);
    importAction_ = menu->addAction(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), this,
                                    &FormNQPointRep::importCustomers);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kFormKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

FormNQPointRep::~FormNQPointRep() = default;

// Turns a scope choice into an xBase filter on the registration date KVM07. Kind 1 compares the
// whole date with from, kind 2 compares its first seven characters with from, and kind 3 is an
// inclusive range from from to to. Any other kind gives an empty filter, which chooseScope
// ignores.
QString FormNQPointRep::scopeFilter(int kind, const QString& from, const QString& to)
{
    switch (kind) {
    case 1: return QStringLiteral("KVM07 = ") + literal(from);
    case 2: return QStringLiteral("substr(KVM07,1,7) = ") + literal(from);
    case 3:
        return QStringLiteral("KVM07 >= ") + literal(from) + QStringLiteral(" .and. KVM07 <= ") + literal(to);
    default: break;
    }
    return {};
}

// Built once, on the first call. Date and Held fields carry their cell kind to the export dialog;
// the rest keep the default kind.
const QList<ColumnPair>& FormNQPointRep::exportColumns()
{
    static const QList<ColumnPair> pairs = {
        {"KVM05", "관리번호"}, {"KVM07", "등록일자", CellKind::Date}, {"KVM04", "고객분류"}, {"NQM01", "회원번호"},
        {"KVM02", "고객정보"}, {"KVM01", "고객성명"}, {"NQM09", "영문성명"}, {"KVM31", "우편번호"},
        {"KVM32", "주소(1)"}, {"KVM33", "주소(2)"}, {"KVM27", "전화번호(1)"}, {"KVM12", "휴 대 폰"},
        {"NQM05", "주민번호"}, {"NQM06", "기타사항"}, {"NQM08", "기타일자", CellKind::Date}, {"KVM18", "E - Mail"},
        {"NQM07", "직업직장"}, {"KVM34", "직장전화"}, {"NQM02", "전체포인트"}, {"NQM03", "현재포인트"},
        {"NQM04", "공제횟수"}, {"KVM39", "D.M(2발송 0제외)", CellKind::Held}, {"KVM49", "문자(1.발송 0.제외)", CellKind::Held}};
    return pairs;
}

void FormNQPointRep::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Once the customers table is open, a later show does nothing, so the colour, the tables and
    // the rights are set up only on the first programmatic show.
    if (event->spontaneous() || customers_.isOpen())
        return;
    grid_->setFixedColor(GetFormColor());
    // The event log is opened first. If that fails, its status is returned and the customers table
    // is not opened.
    marks_->open(kFormKey, [this] {
        const QString folder = GetDataFolder();
        const xb::Status logOpened = OpenEventLog(folder, log_, false);
        return logOpened ? OpenTableNQM(folder, customers_, true, false) : logOpened;
    });
    // Rights are applied after the tables are opened, and the counter is shown once they are
    // ready.
    applyRights();
    showRecNo();
}

void FormNQPointRep::done(int result)
{
    marks_->close(kFormKey);
    log_.close();
    PlacedDialog::done(result);
}

void FormNQPointRep::applyRights()
{
    const bool change = CanChange();
    changeNo_->setEnabled(change);
    renumberAll_->setEnabled(change);
    exportAction_->setEnabled(change);
    importAction_->setEnabled(change);
    delete_->setEnabled(CanDelete());
    const bool print = CanPrint();
    cards_->setEnabled(print);
    report_->setEnabled(print);
    labels_->setEnabled(print);
    // Group messages cost money per customer: the same right as the labels beside it.
    sms_->setEnabled(print);
}

const SelectionState& FormNQPointRep::selection() const
{
    return marks_->selection();
}

void FormNQPointRep::showRecNo()
{
    marks_->showCount();
}

void FormNQPointRep::markByCondition()
{
    if (!customers_.isOpen())
        return;
    FormNQPointScope dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The window is repainted before marking, so the area of the closed dialog is drawn again
    // before markBy walks the records.
    repaint();
    marks_->markBy(dialog.Condition);
}

void FormNQPointRep::chooseScope()
{
    if (!customers_.isOpen())
        return;
    TxNQScope01 scope;
    if (!scope.ChooseScope(this))
        return;
    const QString filter = scopeFilter(scope.kind, scope.from, scope.to);
    // An empty filter, from an unknown kind, leaves the view as it is.
    if (!filter.isEmpty())
        marks_->limitView(filter);
}

void FormNQPointRep::search()
{
    if (!customers_.isOpen())
        return;
    const CustomerChoice chosen =
        QuickSearchCustomer(selection().filterInForce, selection().filterText, this);
    if (chosen.chosen)
        ShowTableError(customers_.go(chosen.recordNo));
    showRecNo();
}

void FormNQPointRep::chooseOrder()
{
    if (!customers_.isOpen())
        return;
    FormNQPointSort dialog(customers_, this);
    dialog.exec();
    showRecNo();
}

void FormNQPointRep::jumpToCustomer()
{
    if (!customers_.isOpen() || customers_.eof())
        return;
    // While the hook reports the customer window busy, the jump is refused with a message.
    if (moduleHooks().customerWindowBusy()) {
        ShowMessageOK(kBusyCustomerWindow);
        return;
    }
    // Only the management number is passed; the phone and the caller text stay empty.
    moduleHooks().locateCustomer(this, QString(), customers_.text(kNumberField), QString());
}

void FormNQPointRep::deleteCustomer()
{
    if (!customers_.isOpen() || customers_.eof() || !AskYesNo(FormNQPointAll::kDeleteQuestion))
        return;
    // Whether the row carries this showing's mark is read before the delete, because the row is
    // gone afterwards. forgetMarkOf uses it to correct the marks.
    const bool marked = customers_.trimmed(kMarkField) == selection().tag;
    {
        // The wait cursor lives only for the delete. A failed delete returns here without moving
        // the table or touching the marks.
        WaitCursor hourglass;
        if (!ShowTableError(DeleteOwnerWithSideRecords(customers_, OwnerKind::Customer, log_)))
            return;
    }
    ShowTableError(customers_.goNearest());
    marks_->forgetMarkOf(marked);
}

void FormNQPointRep::renumber(bool all)
{
    if (!customers_.isOpen() || customers_.eof())
        return;
    // The renumber job gets the table, the log and the number field. AttachSideRecordMoves adds
    // the moves of the customer's side records, so they follow the new numbers.
    LibProcChange change;
    change.Table = &customers_;
    change.EventTable = &log_;
    change.NumberField = kNumberField;
    AttachSideRecordMoves(change, OwnerKind::Customer);
    if (all)
        RenumberAll(change);
    else
        ChangeNumber(change);
    showRecNo();
}

void FormNQPointRep::printCards()
{
    marks_->runOnMarked([this] {
        NQPrt01 card;
        card.DataSet = &customers_;
        card.AllowRange = 1;
        // FromFirst is set only when at least one row is marked.
        card.FromFirst = selection().markedCount > 0;
        card.Print(QStringLiteral("고객신상카드 인쇄"));
    });
}

void FormNQPointRep::printReport()
{
    marks_->runOnMarked([this] {
        NQPrt02 report;
        report.DataSet = &customers_;
        report.AllowRange = true;
        // As with the cards, FromFirst depends only on whether any row is marked.
        report.FromFirst = selection().markedCount > 0;
        report.Print(QStringLiteral("고 객 관 리 대 장"));
    });
}

void FormNQPointRep::sendGroupSms()
{
    // sent becomes true only when runOnMarked actually runs the job, so the vendor window is
    // brought forward only after a send.
    bool sent = false;
    marks_->runOnMarked([this, &sent] {
        TxSMS job;
        job.DataSet = &customers_;
        job.Mode = QStringLiteral("A");
        job.KeyField = kNumberField;
        job.SmsField = person::SmsAllowed;
        job.Name = person::Name;
        job.Phone = kMobileField;
        moduleHooks().sendSms(job);
        sent = true;
    });
    // The vendor window comes to the front once the view is back.
    if (sent)
        moduleHooks().showSmsVendorForm();
}

void FormNQPointRep::exportToExcel()
{
    marks_->runOnMarked([this] {
        FormDBF2Excel excel(this);
        excel.Mode = QStringLiteral("DBF");
        excel.FormKey = kFormKey;
        excel.DataSet = &customers_;
        excel.ColumnPairs = exportColumns();
        excel.exec();
    });
}

void FormNQPointRep::printLabels()
{
    // The label request names the fields that hold the D.M choice, the address, the name, the
    // information and the number. The mark list prints over its current view.
    LabelRequest request;
    request.choiceField = person::LabelChoice;
    request.workZipField = person::PostCode;
    request.workAddr1Field = person::Address;
    request.workAddr2Field = person::AddressDetail;
    request.nameField = person::Name;
    request.infoField = person::Information;
    request.numberField = kNumberField;
    marks_->printLabels(request);
}

void FormNQPointRep::importCustomers()
{
    if (!customers_.isOpen())
        return;
    // After the import the counter is shown again for the grown data set.
    NQMimport import;
    import.DataSet = &customers_;
    import.Import(this);
    showRecNo();
}

} // namespace nq
