/*
 * The company list window joins a TableGridView over the company table, a MarkedList that keeps
 * the marks and the counter, and a KeyMap of F-key buttons. The tables are opened only on a show
 * that is not spontaneous and while the table is still closed, inside marks_->open. done closes
 * them again through marks_->close and the log. Actions on many companies (cards, list report,
 * SMS, mail, Excel) run inside marks_->runOnMarked, which sets which records they see.
 * Renumbering, deleting and jumping act on the table's current record. Jumps to the company window
 * go through moduleHooks and are refused while that window is busy.
 */
#include "companies/form_corp_rep.h"

#include "companies/company_list_report.h"
#include "companies/company_records.h"
#include "companies/form_corp_rep_form.h"
#include "companies/form_corp_scope.h"
#include "companies/form_corp_seek.h"
#include "companies/form_corp_sort.h"
#include "companies/form_kv_memo_scan.h"
#include "companies/kv_cimport.h"
#include "companies/kv_prt21.h"
#include "owners/side_records.h"

#include "common/data/event_log.h"
#include "common/data/excel_export.h"
#include "common/data/person_fields.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/key_map.h"
#include "common/widgets/marked_list.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/renumber.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// This one key names the window's placement, its mark state in marks_ and the grid layout that the
// menu can reset.
const QString kFormKey = QStringLiteral("CorpRepx1");
const QString kMarkField = person::Mark;
const QString kNumberField = person::Number;

// The first three columns are worked out from their fields: the mark against this
// showing's tag, the mailing choice and the SMS choice ("0": left out).
const WindowColumns& kColumns = declareColumns({"FormCorpRep", "KVC.DBF", {
    {"KVM99", "선택", 40, ColumnAlign::Center}, {"KVM39", "우편", 40, ColumnAlign::Center},
    {"KVM49", "문자", 40, ColumnAlign::Center}, {"KVM05", "관리번호", 70, ColumnAlign::Right},
    {"KVM01", "업체명", 140}, {"KVM04", "고객분류", 80}, {"KVC06", "구분코드", 50}, {"KVM07", "구분일자", 80},
    {"KVC08", "대표자명", 70}, {"KVM13", "대표자 휴대폰", 100}, {"KVC18", "담당자명", 70},
    {"KVC19", "담당직책", 70}, {"KVM12", "담당자 휴대폰", 100}, {"KVM21", "우편번호", 60},
    {"KVM22", "사업부주소", 180}, {"KVM23", "사업부상세", 180}, {"KVM27", "사업부(전화)", 100},
    {"KVM29", "사업부(전화2)", 100}, {"KVM28", "사업부(팩스)", 100}, {"KVM31", "우편번호", 60},
    {"KVM32", "본사주소", 180}, {"KVM33", "본사상세", 180}, {"KVM34", "본사(전화)", 100},
    {"KVM36", "본사(전화2)", 100}, {"KVM35", "본사(팩스)", 100}, {"KVC09", "개업일자", 80},
    {"KVC12", "년매출액", 100}, {"KVC13", "종업원수", 100}, {"KVC14", "비고 - 2", 140},
    {"KVC15", "비고 - 3", 140}, {"KVM17", "D.M우편", 60}, {"KVC41", "기타 - 1", 100},
    {"KVC42", "기타 - 3", 100}, {"KVC43", "기타 - 2", 100}, {"KVC44", "기타 - 4", 100},
    {"KVC16", "기타사항", 120}, {"KVC17", "기타사항", 100}}});

} // namespace

FormCorpRep::FormCorpRep(QWidget* parent) : PlacedDialog(kFormKey, 100, 2, parent)
{
    setWindowTitle(QStringLiteral(" 업체자료 관리대장"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    // The shared column declarations are copied so that formatters capturing this window can be
    // attached without changing kColumns.
    QVector<GridColumnDef> columns = kColumns.columns;
    for (GridColumnDef& column : columns) {
        if (column.field == kMarkField)
            column.format = [this](const QString& stored) {
                const QString& tag = marks_->selection().tag;
                return !tag.isEmpty() && stored == tag ? QStringLiteral("선택") : QString();
            };
        else if (column.field == QLatin1String(person::LabelChoice))
            column.format = mailingWord;
        // The SMS choice as the customer list shows it.
        else if (column.field == QLatin1String(person::SmsAllowed))
            column.format = [](const QString& stored) {
                return stored == QLatin1String("0") ? QStringLiteral("제외") : QString();
            };
    }
    // The grid is bound to companies_ before the table is open; showEvent opens it later.
    grid_ = new TableGridView(companies_, columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVC"));
    // The contact's mobile stands out in light blue, whatever the order.
    highlightColumn(grid_, QStringLiteral("KVM12"), colorFromWindowsValue(16444890));

    recNo_ = new QLabel(this);
    recNo_->setObjectName(QStringLiteral("LabelRecNo"));
    // MarkedList ties together the table, the grid, the record label and the mark field, and the
    // window's selection state, tag and counts are read through it.
    marks_ = new MarkedList(companies_, grid_, recNo_, kMarkField, this);
    auto* navigator = new TableNavigator(companies_, this);
    auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);

    keys_ = new KeyMap(this, commandButton);
    // Each KeyMap button runs its action from either a click or its function key.
    changeNo_ = keys_->add(Qt::Key_F2, QStringLiteral("관리번호변경[F2]"), [this] { renumber(false); });
    renumberAll_ = keys_->add(Qt::Key_F3, QStringLiteral("관리번호자동[F3]"), [this] { renumber(true); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral(" 자료삭제[F4]"), [this] { deleteCompany(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* jump = keys_->add(Qt::Key_F7, QStringLiteral("고객정보[F7]"), [this] { jumpToCompany(); });
    cards_ = keys_->add(Qt::Key_F8, QStringLiteral("업체카드[F8]"), [this] { printCards(); });
    report_ = keys_->add(Qt::Key_F9, QStringLiteral("관리대장[F9]"), [this] { printList(); });
    auto* multi = keys_->add(Qt::Key_F11, QStringLiteral("다중선택[F11]"), [this] { markByCondition(); });
    auto* all = keys_->add(Qt::Key_F12, QStringLiteral("전체자료[F12]"), [this] { marks_->clearAll(); });
    // These four buttons have no function key and are connected to their slots further down.
    settings_ = windowButton(QStringLiteral("환경설정"), this);
    labels_ = windowButton(QStringLiteral("우편라벨(D.M)인쇄"), this);
    sms_ = windowButton(QStringLiteral("문자메시지(S M S)"), this);
    mail_ = windowButton(QStringLiteral(" e-메일전송"), this);
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addWidget(hint);
    top->addStretch();
    top->addWidget(recNo_);
    top->addWidget(navigator);
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {changeNo_, renumberAll_, delete_, find, sort, jump, cards_, report_})
        row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {multi, all, settings_, labels_, sms_, mail_, close})
        row2->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1100, 640);

    connect(settings_, &QPushButton::clicked, this, &FormCorpRep::chooseListForm);
    connect(labels_, &QPushButton::clicked, this, &FormCorpRep::printLabels);
    connect(sms_, &QPushButton::clicked, this, &FormCorpRep::sendGroupSms);
    connect(mail_, &QPushButton::clicked, this, &FormCorpRep::sendGroupMail);
    // A double click on a row jumps to that company, the same as F7.
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormCorpRep::jumpToCompany);
    // The counter is refreshed from three sources: a record change in the grid, a row change in
    // its model and a move by the navigator.
    connect(grid_, &TableGridView::recordChanged, this, &FormCorpRep::showCount);
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormCorpRep::showCount);
    connect(navigator, &TableNavigator::moved, this, &FormCorpRep::showCount);

    auto* menu = new QMenu(this);
    memoAction_ = menu->addAction(QStringLiteral("&1. 메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"), this,
                                  &FormCorpRep::searchMemos);
    exportAction_ = menu->addAction(QStringLiteral("&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                                    this, &FormCorpRep::exportToExcel);
    importAction_ = menu->addAction(QStringLiteral("&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), this,
                                    &FormCorpRep::importCompanies);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kFormKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

FormCorpRep::~FormCorpRep() = default;

QString FormCorpRep::mailingWord(const QString& stored)
{
    static const QStringList words = {QStringLiteral("제외"), QStringLiteral("사업"), QStringLiteral("본사"),
                                      QStringLiteral("모두")};
    // Only a single digit picks a word, so "0" gives 제外 and "3" gives 모두. An empty value, two
    // characters, a non-digit (digitValue gives -1) or a digit of 4 or more gives "오류".
    const int choice = stored.size() == 1 ? stored.at(0).digitValue() : -1;
    return choice >= 0 && choice < words.size() ? words.at(choice) : QStringLiteral("오류");
}

const QList<ColumnPair>& FormCorpRep::exportColumns()
{
    // Every field as it holds it, for the company import to store back as it was:
    // sales and employees are what the user typed ("12.5", "007", "1,200만원"), never
    // numbers; a date, phone or post code box left empty is an empty cell.
    constexpr CellKind held = CellKind::Held, masked = CellKind::Masked;
    static const QList<ColumnPair> pairs = {
        {"KVM05", "업체번호", CellKind::Number}, {"KVM07", "구분일자", CellKind::Date}, {"KVM04", "고객분류", held},
        {"KVM01", "업 체 명", held}, {"KVC08", "대표자명", held}, {"KVM13", "휴대폰#1", masked},
        {"KVC18", "담당자명", held}, {"KVM12", "휴대폰#2", masked}, {"KVC19", "직    책", held},
        {"KVC06", "구분코드", held}, {"KVM18", "E - Mail", held}, {"KVM40", "HomePage", held},
        {"KVC09", "개업일자", masked}, {"KVC12", "년매출액", held}, {"KVC13", "종업원수", held},
        {"KVC41", "기타사항(1)", held}, {"KVC43", "기타사항(2)", held}, {"KVC42", "기타사항(3)", held},
        {"KVC44", "기타사항(4)", held}, {"KVM21", "사업우편", masked}, {"KVM22", "사업주소(1)", held},
        {"KVM23", "사업주소(2)", held}, {"KVM27", "사업전화", masked}, {"KVM29", "사업전화2", masked},
        {"KVM28", "사업팩스", masked}, {"KVM31", "본사우편", masked}, {"KVM32", "본사주소(1)", held},
        {"KVM33", "본사주소(2)", held}, {"KVM34", "본사전화", masked}, {"KVM36", "본사전화2", masked},
        {"KVM35", "본사팩스", masked}, {"KVM39", "D.M(1사업2본사3모두0제외)", held},
        {"KVM49", "문자(1.발송 0.제외)", held}};
    return pairs;
}

void FormCorpRep::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, and shows while the table is already
    // open return early. The colour, tag, marks and rights are therefore set up once per opening.
    if (event->spontaneous() || companies_.isOpen())
        return;
    grid_->setFixedColor(GetFormColor());
    // The opener passed to marks_ opens the event log first and returns its failing status
    // unchanged, so the company table is never opened without the log.
    marks_->open(kFormKey, [this] {
        const QString folder = GetDataFolder();
        const xb::Status logOpened = OpenEventLog(folder, log_, false);
        return logOpened ? OpenTableKVC(folder, companies_, false, false) : logOpened;
    });
    applyRights();
    showCount();
}

void FormCorpRep::done(int result)
{
    marks_->close(kFormKey);
    log_.close();
    PlacedDialog::done(result);
}

void FormCorpRep::applyRights()
{
    // The admin right covers renumbering and the list-form settings. The delete, print and change
    // rights each cover their own buttons and menu entries.
    const bool admin = CanAdmin();
    changeNo_->setEnabled(admin);
    renumberAll_->setEnabled(admin);
    settings_->setEnabled(admin);
    delete_->setEnabled(CanDelete());
    const bool print = CanPrint();
    cards_->setEnabled(print);
    report_->setEnabled(print);
    // Group messages cost money per company: the print right, as in the customer lists.
    sms_->setEnabled(print);
    const bool change = CanChange();
    exportAction_->setEnabled(change);
    importAction_->setEnabled(change);
    // The memo search entry is on only while the shell has supplied a memo scan window.
    memoAction_->setEnabled(MemoScanWindow != nullptr);
}

const SelectionState& FormCorpRep::selection() const
{
    return marks_->selection();
}

void FormCorpRep::showCount()
{
    marks_->showCount();
}

void FormCorpRep::markByCondition()
{
    if (!companies_.isOpen())
        return;
    FormCorpScope dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The window is repainted before marking, so the area the closed dialog covered is redrawn
    // before the marking pass runs.
    repaint();
    marks_->markBy(dialog.FilterExpression);
}

void FormCorpRep::search()
{
    if (!companies_.isOpen())
        return;
    // The seek dialog gets the filter text only while a filter is in force, so a search stays
    // inside the condition view. On a choice the table moves to its RecordNo and any failure is
    // shown.
    const CorpChoice chosen = SeekCompany(selection().filterInForce ? selection().filterText : QString(), this);
    if (chosen.chosen)
        ShowTableError(companies_.go(chosen.RecordNo));
    showCount();
}

void FormCorpRep::chooseOrder()
{
    if (!companies_.isOpen())
        return;
    FormCorpSort dialog(companies_, this);
    dialog.exec();
    showCount();
}

void FormCorpRep::jumpToCompany()
{
    // eof means there is no current record, so there is no number to jump to.
    if (!companies_.isOpen() || companies_.eof())
        return;
    jumpTo(companies_.text(kNumberField));
}

void FormCorpRep::jumpTo(const QString& number)
{
    // While the company window is entering or changing a record, the jump is refused with a
    // message. Otherwise the number is sent with empty phone and call key.
    if (moduleHooks().companyWindowBusy()) {
        ShowMessageOK(kBusyCompanyWindow);
        return;
    }
    moduleHooks().locateCompany(this, QString(), number, QString());
}

void FormCorpRep::deleteCompany()
{
    if (!companies_.isOpen())
        return;
    // Whether the record carried this showing's tag is read before DeleteCompany runs, because it
    // then moves to the next record. The result tells forgetMarkOf whether a mark went with it.
    const bool marked = !companies_.eof() && companies_.trimmed(kMarkField) == selection().tag;
    if (DeleteCompany(companies_, log_, kDeleteQuestion, CompanyAfterDelete::Next))
        marks_->forgetMarkOf(marked);
}

void FormCorpRep::renumber(bool all)
{
    if (!companies_.isOpen() || companies_.eof())
        return;
    LibProcChange change;
    change.Table = &companies_;
    change.EventTable = &log_;
    change.NumberField = kNumberField;
    // The side-record moves for company owners are attached, so a number change also moves the
    // company's dealings, documents, memo and the rest.
    AttachSideRecordMoves(change, OwnerKind::Company);
    if (all)
        RenumberAll(change);
    else
        ChangeNumber(change);
    showCount();
}

void FormCorpRep::printCards()
{
    marks_->runOnMarked([this] {
        KVPrt21 card;
        card.DataSet = &companies_;
        card.FromList = true;
        // The card printout is preset from the top only when at least one company is marked.
        card.PresetFromTop = selection().markedCount > 0;
        card.PrintCompanyCard(QStringLiteral("업체카드 인쇄"));
    });
}

void FormCorpRep::printList()
{
    marks_->runOnMarked([this] { PrintCompanyList(true, selection().markedCount > 0, companies_); });
}

void FormCorpRep::chooseListForm()
{
    FormCorpRepForm dialog(this);
    dialog.exec();
}

void FormCorpRep::sendGroupSms()
{
    // sent is set only inside the job, so when runOnMarked does not run it, the SMS vendor window
    // is not brought forward.
    bool sent = false;
    marks_->runOnMarked([this, &sent] {
        TxSMS job;
        job.DataSet = &companies_;
        job.Mode = QStringLiteral("A");
        job.KeyField = kNumberField;
        job.SmsField = person::SmsAllowed;
        // The name is the contact (KVC18), and the phones are the representative's mobile (KVM13)
        // followed by the contact's mobile (KVM12), as in the grid captions.
        job.Name = QStringLiteral("KVC18");
        job.Phone = QStringLiteral("KVM13");
        job.Phone2 = QStringLiteral("KVM12");
        moduleHooks().sendSms(job);
        sent = true;
    });
    // The vendor window comes to the front once the view is back.
    if (sent)
        moduleHooks().showSmsVendorForm();
}

void FormCorpRep::sendGroupMail()
{
    // The e-mail window builds its recipients while it is being shown.
    marks_->runOnMarked([this] {
        MailRequest request;
        request.mode = QStringLiteral("A");
        request.name = person::Name;
        // The address is taken from KVM18, the field the Excel export captions "E - Mail".
        request.email = QStringLiteral("KVM18");
        request.dataSet = &companies_;
        moduleHooks().sendMail(request);
    });
}

void FormCorpRep::exportToExcel()
{
    marks_->runOnMarked([this] {
        FormDBF2Excel excel(this);
        excel.Mode = QStringLiteral("DBF");
        excel.FormKey = kFormKey;
        excel.DataSet = &companies_;
        // The export uses the same pairs as exportColumns, so a saved workbook carries the
        // captions that the import looks for.
        excel.ColumnPairs = exportColumns();
        excel.exec();
    });
}

void FormCorpRep::printLabels()
{
    // The business site is the label's first address, the head office its second.
    LabelRequest request;
    request.choiceField = person::LabelChoice;
    // Both address sets are named as separate zip, first-line and second-line fields: KVM21 to
    // KVM23 for the site and KVM31 to KVM33 for the head office.
    request.workZipField = QStringLiteral("KVM21");
    request.workAddr1Field = QStringLiteral("KVM22");
    request.workAddr2Field = QStringLiteral("KVM23");
    request.homeZipField = QStringLiteral("KVM31");
    request.homeAddr1Field = QStringLiteral("KVM32");
    request.homeAddr2Field = QStringLiteral("KVM33");
    request.numberField = kNumberField;
    request.workCompanyField = person::Name;
    request.ceoField = QStringLiteral("KVC08");
    request.contactField = QStringLiteral("KVC18");
    request.workTitleField = QStringLiteral("KVC19");
    marks_->printLabels(request);
}

void FormCorpRep::importCompanies()
{
    if (!companies_.isOpen())
        return;
    // The import writes straight into the open company table, and showCount then refreshes the
    // counter for the added rows.
    KVCimport import;
    import.DataSet = &companies_;
    import.Run(this);
    showCount();
}

void FormCorpRep::searchMemos()
{
    if (!MemoScanWindow)
        return;
    FormKVMemoScan& scan = *MemoScanWindow;
    // The memo scan window is shared for the whole run, so every call sets its table code, opener
    // and all field names again before it is shown.
    scan.TableCode = QStringLiteral("KVC");
    scan.OpenTable = OpenTableKVC;
    scan.KeyField = kNumberField;
    scan.NameField = person::Name;
    scan.InfoField = QStringLiteral("KVC08");
    scan.Phone1Field = QStringLiteral("KVM27");
    scan.Phone2Field = QStringLiteral("KVM13");
    scan.Addr1Field = QStringLiteral("KVM22");
    scan.Addr2Field = QStringLiteral("KVM23");
    // The memo's company comes up as with F7.
    scan.OnJump = [this](QWidget*, const QString&, const QString& number, const QString&, const QString&,
                         const QString&) { jumpTo(number); };
    showOver(&scan, this);
}

} // namespace nq
