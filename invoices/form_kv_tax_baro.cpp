/*
 * Runs the electronic tax invoice window, a tab widget. Its first page lists the invoice headers
 * due to be sent, and the other pages hold the service account, balance and prices, certificate
 * and seal, and attachment options. The first show that is not spontaneous loads the account and
 * the optional attachment template, opens the header and line tables, and filters them to the send
 * targets. done reverses this: it checks linked documents' states, saves the options and closes
 * the tables. Sending and state checks go document by document under a progress window that can
 * stop them, and other service calls go through runService. The sixth tab is no page: choosing it
 * closes the window.
 */
#include "invoices/form_kv_tax_baro.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/work_file_rows.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/etax_sending.h"
#include "invoices/register_columns.h"
#include "invoices/tax_service_client.h"
#include "platform/shell_service.h"
#include "print/print_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace nq {

namespace {

// Background of boxes that are locked against typing.
const QColor kLocked(0xEB, 0xEB, 0xEB);   // 15461355
// Key under which the send grid's column layout is loaded at opening, saved at closing and reset
// from the menu.
const QString kGridKey = QStringLiteral("KVTaxBaro4");

// Takes the register's columns with the receipt-number caption and relabels only KVTAX15, as the
// total.
QVector<GridColumnDef> targetColumns()
{
    QVector<GridColumnDef> columns = registerColumns(QStringLiteral("영수증번호"));
    for (GridColumnDef& c : columns)
        if (c.field == QLatin1String("KVTAX15"))
            c.caption = QStringLiteral("합계");
    return columns;
}

// Declared once at namespace scope; the grid of the send page takes its columns from here.
const WindowColumns& kColumns = declareColumns({"FormKVTaxBaro", "KVTAX.DBF", targetColumns()});
// Grade sent with both the registration and the user-information update.
const QString kGrade = QStringLiteral("담당자");

// Turns a failed status into text; the window uses it for every failure of the service client, the
// tables' helpers and the settings files.
QString message(const xb::Status& status)
{
    return QString::fromStdString(status.message());
}

// A negative result of the service in words: the code, " : " and the service's text.
QString errorText(const TaxServiceClient& client, qint64 code)
{
    // The code is narrowed to int for the lookup. If the lookup itself fails, its failure message
    // takes the place of the service's text, so code -10 with a failed lookup reads "-10 : "
    // followed by that message.
    const xb::Result<QString> text = client.GetErrString(static_cast<int>(code));
    return QString::number(code) + QStringLiteral(" : ") + (text ? *text : message(text.status()));
}

// Keeps only the digits, so a masked entry such as "123456-1234567" becomes "1234567890123" with
// the dash and any blanks gone.
QString digitsOf(const QString& text)
{
    QString out;
    for (QChar ch : text)
        if (ch.isDigit())
            out.append(ch);
    return out;
}

// A box the user may type into is white and a Tab stop; a locked one grey, read-only
// and skipped by Tab.
void setBoxUsable(TxEdit* box, bool usable)
{
    box->setReadOnly(!usable);
    box->setColor(usable ? QColor(Qt::white) : kLocked);
    box->setFocusPolicy(usable ? Qt::StrongFocus : Qt::ClickFocus);
}

QLabel* valueLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setMinimumWidth(360);
    return label;
}

} // namespace

// Placed at (190, 280) under its settings name. The tabs are added first and each page is built
// into the widget at its index, so the order of titles and builders must stay matched.
FormKVTaxBaro::FormKVTaxBaro(QWidget* parent) : PlacedDialog(QStringLiteral("KVTaxBaro4"), 190, 280, parent)
{
    setWindowTitle(QStringLiteral(" 전자세금계산서"));
    // The key map creates its buttons through commandButton, so buttons with keys and the two
    // without look alike.
    keys_ = new KeyMap(this, commandButton);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    const QString titles[] = {QStringLiteral(" 1.전자세금계산서 발행"), QStringLiteral(" 2.전자세금계산서 로그인 및 회원가입 "),
                              QStringLiteral(" 3.조회 및 충전서비스 "),  QStringLiteral(" 4.인증서 및 인감등록 "),
                              QStringLiteral(" 5.선택사항  "),           QStringLiteral(" 6.종료  ")};
    for (const QString& title : titles)
        pages_->addTab(new QWidget(pages_), title);
    buildSendPage(pages_->widget(0));
    buildAccountPage(pages_->widget(1));
    buildBalancePage(pages_->widget(2));
    buildCertificatePage(pages_->widget(3));
    buildOptionsPage(pages_->widget(4));
    // Connected only after the tabs are added, so the current-tab change while they are added does
    // not reach pageChosen.
    connect(pages_, &QTabWidget::currentChanged, this, &FormKVTaxBaro::pageChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    // A fixed size: the window keeps its own, and at its place (190, 280) it stays on a 1366 x 768 screen.
    setFixedSize(900, 500);

    // The default password prompt, which onAskPassword may replace. A cancel or an empty entry
    // gives no password, and the action that asked for it then stops.
    onAskPassword = [this](const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Password, QString(), &ok);
        if (!ok || typed.isEmpty())
            return std::nullopt;
        return typed;
    };
}

FormKVTaxBaro::~FormKVTaxBaro() = default;

void FormKVTaxBaro::buildSendPage(QWidget* page)
{
    // The grid is built on headers_, so the filter and order FilterTargets sets on that table
    // decide what it lists.
    grid_ = new TableGridView(headers_, kColumns.columns, page);
    grid_->setObjectName(QStringLiteral("DBGridKVTax"));
    // KVTAX01 is highlighted; it is also the order FilterTargets and checkStates set.
    highlightColumn(grid_, QStringLiteral("KVTAX01"), Qt::yellow);
    info_ = new QLabel(page);
    info_->setObjectName(QStringLiteral("LabelInfo"));
    count_ = new QLabel(page);
    count_->setObjectName(QStringLiteral("LabelCount"));

    auto* menu = new QMenu(grid_);
    auto* notIssued = menu->addAction(QStringLiteral("&1. 발행안함 - 현재위치의 자료를 '발행안함'으로  변경합니다"),
                                      this, [this] { MarkNotIssued(); });
    menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                    [] { ShowTableError(ResetGridLayout(kGridKey)); });
    // The first entry is re-enabled from the current rights each time the menu opens, not once at
    // build time.
    connect(menu, &QMenu::aboutToShow, notIssued, [notIssued] { notIssued->setEnabled(CanChange()); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's position is in viewport coordinates, hence the mapping from the viewport to
    // the screen.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    send_ = keys_->add(Qt::Key_F5, QStringLiteral("바로빌로 전송[F5]"), [this] { SendTargets(); }, page);
    send_->setToolTip(QStringLiteral("연동예정, 수정예정, 삭제예정인 대상들을 바로빌로 전송합니다"));
    auto* interop = keys_->add(Qt::Key_F6, QStringLiteral("연동문서함[F6]"),
                               [this] { openServicePage(Page::InteropBox); }, page);
    interop->setToolTip(QStringLiteral("연동완료된 대상들을 바로빌사이트에서 일괄발행합니다"));
    // These two buttons have no key of their own: F7 and F8 do nothing on this page.
    auto* sales = commandButton(QStringLiteral("매출보관함[F7]"), page);
    sales->setToolTip(QStringLiteral("바로빌사이트에서 매출보관함을 확인합니다"));
    connect(sales, &QPushButton::clicked, this, [this] { openServicePage(Page::SalesBox); });
    states_ = commandButton(QStringLiteral("상태확인[F8]"), page);
    states_->setToolTip(QStringLiteral("연동보관함에 임시저장된 대상들의 발행확인을 합니다"));
    connect(states_, &QPushButton::clicked, this, [this] { CheckStates(); });
    // Esc closes through reject, so it passes through done like every other way of closing.
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("닫기[Esc]"), [this] { reject(); }, page);
    auto* labels = new QHBoxLayout;
    labels->addWidget(info_, 1);
    labels->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {send_, interop, sales, states_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(labels);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

void FormKVTaxBaro::buildAccountPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Puts the caption in the given column and the box in the next one, on the current row.
    // Columns 0 and 2 hold the two pairs of a row, and an empty caption leaves its label cell
    // empty.
    auto box = [&](const char* key, const QString& caption, const QString& format, int column = 0) {
        auto* edit = valueBox(QStringLiteral("Edit") + QString::fromLatin1(key), format, page);
        if (!caption.isEmpty())
            grid->addWidget(new QLabel(caption, page), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    // The business number is typed through a mask; checkMembership strips the dashes before
    // calling the service.
    no_ = box("NO", QStringLiteral("사업자등록번호"), QStringLiteral("999-99-99999;1; "));
    ++row;
    comp_ = box("COMP", QStringLiteral("업 체 명"), {});
    name_ = box("NAME", QStringLiteral("대표자명"), {}, 2);
    ++row;
    post_ = box("POST", QStringLiteral("우편번호"), {});
    ++row;
    addr1_ = box("ADDR1", QStringLiteral("사업장주소1"), {});
    addr2_ = box("ADDR2", QStringLiteral("주소2"), {}, 2);
    ++row;
    up_ = box("UP", QStringLiteral("업    태"), {});
    jong_ = box("JONG", QStringLiteral("종    목"), {}, 2);
    ++row;
    tel1_ = box("TEL1", QStringLiteral("전화번호"), {});
    tel2_ = box("TEL2", QString(), {}, 2);
    ++row;
    contact_ = box("CONTACT", QStringLiteral("담당자명"), {});
    mobile_ = box("MOBILE", QStringLiteral("담당자휴대폰"), {}, 2);
    ++row;
    email_ = box("EMAIL", QStringLiteral("담당자이메일"), {});
    jumin_ = box("JUMIN", QStringLiteral("담당자주민번호"), QStringLiteral("999999-9999999;1; "), 2);
    ++row;
    id_ = box("ID", QStringLiteral("아이디"), {});
    pw_ = box("PW", QStringLiteral("패스워드"), {}, 2);
    // The password is masked while typed and when loaded from the account.
    pw_->setEchoMode(QLineEdit::Password);
    ++row;
    pwChange_ = new QCheckBox(QStringLiteral("패스워드 변경"), page);
    grid->addWidget(pwChange_, row, 3);
    // Ticking makes the password box usable; unticking locks it again.
    connect(pwChange_, &QCheckBox::toggled, this, &FormKVTaxBaro::setPasswordUsable);
    ++row;

    auto* check = windowButton(QStringLiteral("가입여부확인"), page);
    // Kept as a member: LoadAccount disables it and a successful membership check enables it.
    register_ = windowButton(QStringLiteral("신규회원가입"), page);
    auto* update = windowButton(QStringLiteral("회원정보수정"), page);
    connect(check, &QPushButton::clicked, this, &FormKVTaxBaro::checkMembership);
    connect(register_, &QPushButton::clicked, this, &FormKVTaxBaro::registerCorp);
    connect(update, &QPushButton::clicked, this, &FormKVTaxBaro::updateMember);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {check, register_, update})
        buttons->addWidget(b);
    grid->addLayout(buttons, row, 0, 1, 4);
    // The stretch below the last row keeps the boxes at the top of the page.
    grid->setRowStretch(row + 1, 1);
}

void FormKVTaxBaro::buildBalancePage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* show = windowButton(QStringLiteral("여기를 클릭하면 현재 잔액을 보여줍니다"), page);
    auto* charge = windowButton(QStringLiteral("여기를 클릭하면 잔액을 충전할 수 있습니다"), page);
    // Kept as a member so LoadAccount can enable it only for a registered account.
    memberSite_ = windowButton(QStringLiteral("여기를 클릭하면 회원전용 홈페이지에 연결합니다 "), page);
    connect(show, &QPushButton::clicked, this, &FormKVTaxBaro::showBalance);
    connect(charge, &QPushButton::clicked, this, [this] { openServicePage(Page::CashCharge); });
    connect(memberSite_, &QPushButton::clicked, this, [this] { openServicePage(Page::MemberSite); });
    balance_ = valueLabel(QStringLiteral("LabelBalance"), page);
    price1_ = valueLabel(QStringLiteral("LabelPrice1"), page);
    price2_ = valueLabel(QStringLiteral("LabelPrice2"), page);
    count1_ = valueLabel(QStringLiteral("LabelCount1"), page);
    count2_ = valueLabel(QStringLiteral("LabelCount2"), page);
    count3_ = valueLabel(QStringLiteral("LabelCount3"), page);
    grid->addWidget(show, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("현재잔액 :"), page), 1, 0);
    grid->addWidget(balance_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("발행단가 :"), page), 2, 0);
    grid->addWidget(price1_, 2, 1);
    grid->addWidget(price2_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("가능건수 :"), page), 4, 0);
    grid->addWidget(count1_, 4, 1);
    grid->addWidget(count2_, 5, 1);
    grid->addWidget(count3_, 6, 1);
    grid->addWidget(charge, 7, 0, 1, 2);
    grid->addWidget(memberSite_, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
}

void FormKVTaxBaro::buildCertificatePage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* expiry = windowButton(QStringLiteral("여기를 클릭하면 만료일을 보여줍니다"), page);
    auto* certificate = windowButton(QStringLiteral("여기를 클릭하면 공인인증서를 등록합니다"), page);
    auto* seal = windowButton(QStringLiteral("여기를 클릭하면 인감을 등록합니다"), page);
    connect(expiry, &QPushButton::clicked, this, &FormKVTaxBaro::showCertificateExpiry);
    connect(certificate, &QPushButton::clicked, this, [this] { openServicePage(Page::CertificateRegist); });
    connect(seal, &QPushButton::clicked, this, [this] { openServicePage(Page::SealRegist); });
    expiry_ = valueLabel(QStringLiteral("LabelExpire"), page);
    grid->addWidget(expiry, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("인증서 만료일 :"), page), 1, 0);
    grid->addWidget(expiry_, 1, 1);
    grid->addWidget(certificate, 2, 0, 1, 2);
    grid->addWidget(seal, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
}

void FormKVTaxBaro::buildOptionsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto option = [&](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, page);
        box->setObjectName(QString::fromLatin1(name));
        layout->addWidget(box);
        return box;
    };
    // These three boxes are set from the account by LoadAccount and saved by done when the window
    // closes.
    etc1_ = option("CheckETC1", QStringLiteral("1. 기타사항1을 전자세금계산서의 비고란에 인쇄합니다"));
    etc2_ = option("CheckETC2", QStringLiteral("2. 기타사항2를 전자세금계산서의 비고란에 인쇄합니다"));
    file_ = option("CheckFILE", QStringLiteral("3.거래명세서를 첨부하여 전자세금계산서를 전송합니다"));
    layout->addStretch();
}

void FormKVTaxBaro::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The setup runs only when the tables are not yet open. From a successful setup until done
    // closes them, later shows skip it.
    if (headers_.isOpen() || event->spontaneous())
        return;
    // The data folder is read again at each opening; done saves the options only when it is set.
    DataFolder = GetDataFolder();
    pages_->setCurrentIndex(0);
    LoadAccount(true);
    // Sending and state checks need the change right; without it both buttons stay disabled for
    // this opening.
    send_->setEnabled(CanChange());
    states_->setEnabled(CanChange());
    // The template is dropped first, so an earlier opening's template never survives an unticked
    // option or a failed load.
    template_.reset();
    templatePath_ = QDir(DataFolder).filePath(QStringLiteral("sys/") + QString::fromUtf8(kAttachmentTemplate));
    // The template is loaded only when the attachment option is on; a load that fails is reported
    // with the path it tried.
    if (account_.File == QLatin1String("Y")) {
        QStringList lines;
        if (LoadPrintForm(templatePath_, lines, 79))
            template_ = lines;
        else
            ShowMessageOK(QString::fromUtf8(kAttachmentMissing) + templatePath_);
    }
    QDir().mkpath(WorkFileFolder());
    grid_->setFixedColor(GetFormColor());
    // Marks and the target filter are set only when both tables opened.
    if (openTargets()) {
        SelectionState marked;
        marked.tag = SelectionTag;
        marked.markedCount = SelectionCount;
        // Takes the marks on KVTAX99 from the selection tag and count and keeps them, so
        // SendTargets can check before sending that they are still held.
        marks_ = MarksTaken(headers_, QStringLiteral("KVTAX99"), marked);
        FilterTargets();
    }
    grid_->loadLayout(kGridKey);
}

bool FormKVTaxBaro::openTargets()
{
    if (!ShowTableError(OpenTableKVTAX(DataFolder, headers_, true, false)))
        return false;
    // If the lines table fails to open or to take its order, the header table is closed again. The
    // rest of the window then sees the failure through headers_.isOpen().
    if (!ShowTableError(OpenTableKVTAXB(DataFolder, lines_, true, false))
        || !ShowTableError(lines_.setOrder(QStringLiteral("KVTAXB01")))) {
        headers_.close();
        return false;
    }
    return true;
}

void FormKVTaxBaro::closeTargets()
{
    if (!headers_.isOpen())
        return;
    // The grid layout is saved before the tables close, and only when they were open.
    grid_->saveLayout(kGridKey);
    headers_.close();
    lines_.close();
}

void FormKVTaxBaro::FilterTargets()
{
    if (!headers_.isOpen())
        return;
    WaitCursor hourglass;
    const QString scope = FilterText;
    const int marks = SelectionCount;
    // Counted first, so the grid is left on the targets.
    int statementOnly = 0;
    // The statement-only records are selected with the same tag, marks and scope, counted, and
    // then replaced by the target filter. A failed count leaves the count at zero, and then no
    // note about them is added.
    if (ShowTableError(headers_.setFilter(StatementOnlyFilter(SelectionTag, marks, scope, FilterInForce)))) {
        const xb::Result<int> counted = CountRecords(headers_);
        statementOnly = counted ? *counted : 0;
    }
    // A failure in the order, filter or move is reported and ends the refresh, leaving both labels
    // as they were.
    if (!ShowTableError(headers_.setOrder(QStringLiteral("KVTAX01")))
        || !ShowTableError(headers_.setFilter(TargetFilter(SelectionTag, marks, scope, FilterInForce)))
        || !ShowTableError(headers_.goTop()))
        return;
    const xb::Result<int> targets = CountRecords(headers_);
    // The table is put back on its first target after counting, so the grid opens there.
    ShowTableError(headers_.goTop());
    info_->setText(QStringLiteral("전송대상은 다음과 같습니다"));
    QString counted = QStringLiteral("%1 건").arg(targets ? *targets : 0);
    // For example, 12 targets and 3 statement-only records read "12 건" followed by the note with
    // 3.
    if (statementOnly > 0)
        counted += QStringLiteral("  (발행구분 '제외' %1 건은 보내지 않습니다)").arg(statementOnly);
    count_->setText(counted);
}

// Returns the top label, which FilterTargets fills and SendTargets then overwrites with the run's
// summary.
QString FormKVTaxBaro::resultText() const
{
    return info_->text();
}

void FormKVTaxBaro::runOverDocuments(const QString& title, int count,
                                     const std::function<void(const NextDocument& next)>& run)
{
    // The progress window has no parent: it stays usable while this window takes no
    // input (a second F5 pressed meanwhile must not start another run).
    FormProgressTerm progress;
    // While set, progress_ tells done that a run is going, so a close request stops the run
    // instead of closing.
    progress_ = &progress;
    progress.SetTitle(title);
    progress.SetMaximum(count);
    // The earlier enabled state is restored afterwards rather than forced back on.
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    headers_.disableControls();
    // With no documents the progress window is not shown, although run is still called.
    if (count > 0) {
        progress.show();
        progress.SetPosition(0);   // painted before the first call, which may take long
    }
    // Each document reports how many are handled. The callback returns false once the stop button
    // was pressed or done set Cancelled.
    run([&progress](int handled) {
        progress.SetPosition(handled);   // lets events run: the stop button is seen here
        return !progress.Cancelled;
    });
    // Cleared before the window is enabled again, so a later close goes through done normally.
    progress_ = nullptr;
    headers_.enableControls();
    setEnabled(wasEnabled);
    progress.hide();
}

void FormKVTaxBaro::SendTargets()
{
    // Sending needs open tables and the change right; the F5 key can reach here even when the
    // button is disabled.
    if (!headers_.isOpen() || !CanChange())
        return;
    // The account is read again from the data folder, so the send uses what is saved rather than
    // what is typed on the account page.
    if (!LoadAccount(false))
        return;
    // Marks another PC took since the window opened are asked about before anything goes.
    if (!marks_.stillHeld())
        return;
    // Only the statement's upload carries the password: a send without it asks none.
    const bool attach = account_.File == QLatin1String("Y");
    // Without the attachment the saved account is used as it is, and no password is asked even
    // when none is stored.
    std::optional<EtaxAccount> a = account_;
    if (attach)
        a = accountWithPassword();
    if (!a)
        return;
    // The record numbers are taken once, before the run, so the documents the run visits are fixed
    // at that moment.
    const std::vector<std::uint32_t> targets = TargetRecords(headers_);
    SendRun run;
    {
        // The client and sender live only inside these braces, which end before the list is
        // filtered again.
        const TaxServiceClient client;
        const AttachmentSource attachment{attach, templatePath_, template_, WorkFileFolder()};
        const InvoiceSender sender(client, *a, Settings, attachment);
        runOverDocuments(QStringLiteral("전자세금계산서 전송"), static_cast<int>(targets.size()),
                         [&](const NextDocument& next) { run = nq::SendTargets(headers_, lines_, targets, sender, next); });
    }
    // The list is filtered again first, because FilterTargets rewrites the top label; the run's
    // summary is then written over it.
    FilterTargets();
    info_->setText(run.summary());
    if (const QString report = run.report(); !report.isEmpty())
        ShowMessageOK(report);
}

void FormKVTaxBaro::CheckStates()
{
    checkStates(true);
}

void FormKVTaxBaro::checkStates(bool tell)
{
    if (!headers_.isOpen() || !CanChange())
        return;
    if (!LoadAccount(false))
        return;
    StateRun run;
    {
        // The wait cursor covers only the change of order and filter; the run shows its own
        // progress.
        WaitCursor hourglass;
        if (!ShowTableError(headers_.setOrder(QStringLiteral("KVTAX01")))
            || !ShowTableError(headers_.setFilter(QStringLiteral("KVTAX29 = \"연동완료\""))))
            return;
    }
    // Only documents whose KVTAX29 reads "연동완료" are collected for the check.
    const std::vector<std::uint32_t> linked = TargetRecords(headers_);
    const TaxServiceClient client;
    // States are checked with the account as loaded, without asking for a password.
    runOverDocuments(QStringLiteral("전자세금계산서 상태확인"), static_cast<int>(linked.size()),
                     [&](const NextDocument& next) { run = nq::CheckStates(headers_, linked, client, account_, next); });
    // The list goes back to what the next send takes.
    FilterTargets();
    // Refreshes the owner's list when the owner set a callback; an unset one is skipped.
    if (onRefreshList)
        onRefreshList();
    // On closing only what went wrong is worth a word.
    if (tell || !run.failures.isEmpty() || !run.stopped.isEmpty())
        ShowMessageOK(run.report());
}

void FormKVTaxBaro::MarkNotIssued()
{
    // Acts on the current record only; eof means there is no record to change.
    if (!headers_.isOpen() || headers_.eof() || !CanChange())
        return;
    // Writes the not-issued state into KVTAX29 under the record lock; only after a successful
    // write is the list filtered again.
    if (ShowTableError(WriteLocked(headers_, {{QStringLiteral("KVTAX29"), QString::fromUtf8(kStateNotIssued)}})))
        FilterTargets();
}

void FormKVTaxBaro::pageChosen(int index)
{
    // Only the last tab acts; the view goes back to the first tab before the window closes.
    if (index != pages_->count() - 1)
        return;
    pages_->setCurrentIndex(0);
    reject();
}

void FormKVTaxBaro::done(int result)
{
    // A close asked for while a run goes (the title bar's button) stops the run at the
    // next document; the window closes when asked again.
    if (progress_) {
        // Cancelled is read by the run's callback at the next document, and done returns without
        // closing.
        progress_->Cancelled = true;
        return;
    }
    // Every step runs whatever the one before it gave: the window always closes whole.
    if (headers_.isOpen() && account_.registered() && CanChange())
        checkStates(false);
    // The options are saved only when the window is shown and a data folder was read; a failed
    // save is reported but does not stop the close.
    if (isVisible() && !DataFolder.isEmpty()) {
        const xb::Status saved =
            SaveAccountOptions(DataFolder, file_->isChecked(), etc1_->isChecked(), etc2_->isChecked());
        if (!saved)
            ShowMessageOK(QStringLiteral("선택사항을 저장하지 못했습니다.\r") + message(saved));
    }
    // The tables close before the base done, and the owner's list is refreshed after the window
    // has closed.
    closeTargets();
    PlacedDialog::done(result);
    if (onRefreshList)
        onRefreshList();
}

bool FormKVTaxBaro::LoadAccount(bool display)
{
    xb::Result<EtaxAccount> loaded = nq::LoadAccount(DataFolder);
    // An account that cannot be read is reported and leaves account_ and the pages unchanged.
    if (!loaded) {
        ShowMessageOK(QStringLiteral("전자세금계산서 계정을 읽지 못했습니다.\r") + message(loaded.status()));
        return false;
    }
    account_ = *loaded;
    // With display false only account_ is replaced, and the account page keeps whatever is typed
    // there.
    if (!display)
        return true;
    const EtaxAccount& a = account_;
    memberSite_->setEnabled(a.registered());
    etc1_->setChecked(a.Etc1 == QLatin1String("Y"));
    etc2_->setChecked(a.Etc2 == QLatin1String("Y"));
    file_->setChecked(a.File == QLatin1String("Y"));
    // Pairs each account-page box with its account field; this loop is the only place that fills
    // the boxes.
    const std::pair<TxEdit*, const QString*> boxes[] = {
        {no_, &a.No},       {comp_, &a.Comp},   {name_, &a.Name},       {post_, &a.Post},
        {addr1_, &a.Addr1}, {addr2_, &a.Addr2}, {up_, &a.Up},           {jong_, &a.Jong},
        {tel1_, &a.Tel1},   {tel2_, &a.Tel2},   {contact_, &a.Contact}, {mobile_, &a.Mobile},
        {email_, &a.Email}, {jumin_, &a.Jumin}, {id_, &a.Id},           {pw_, &a.Pw}};
    for (const auto& [box, value] : boxes)
        box->setText(*value);
    // The password-change box starts unticked and can be ticked only for a registered account.
    pwChange_->setChecked(false);
    pwChange_->setEnabled(a.registered());
    // A registered account keeps its ID; an unregistered one may still be typed in
    // (a member setting up another PC), though registering waits for the check.
    register_->setEnabled(false);
    // A registered account gets its ID and password boxes locked; an unregistered one may type
    // both.
    setIdAndPasswordUsable(!a.registered());
    return true;
}

bool FormKVTaxBaro::SaveAccount(bool success)
{
    // success is passed to the save unchanged; registerCorp passes whether the service accepted
    // the registration.
    const xb::Status saved = nq::SaveAccount(DataFolder, boxesAccount(), success);
    if (!saved)
        ShowMessageOK(QStringLiteral("전자세금계산서 계정을 저장하지 못했습니다.\r") + message(saved));
    return saved.ok();
}

EtaxAccount FormKVTaxBaro::boxesAccount() const
{
    // Starts from account_, so fields without a box, such as the three options, keep their loaded
    // values. Every box's text is then taken as typed, without trimming.
    EtaxAccount a = account_;
    a.No = no_->text();
    a.Comp = comp_->text();
    a.Name = name_->text();
    a.Post = post_->text();
    a.Addr1 = addr1_->text();
    a.Addr2 = addr2_->text();
    a.Up = up_->text();
    a.Jong = jong_->text();
    a.Tel1 = tel1_->text();
    a.Tel2 = tel2_->text();
    a.Contact = contact_->text();
    a.Mobile = mobile_->text();
    a.Email = email_->text();
    a.Jumin = jumin_->text();
    a.Id = id_->text();
    a.Pw = pw_->text();
    return a;
}

void FormKVTaxBaro::setIdAndPasswordUsable(bool usable)
{
    setBoxUsable(id_, usable);
    setBoxUsable(pw_, usable);
}

void FormKVTaxBaro::setPasswordUsable(bool usable)
{
    setBoxUsable(pw_, usable);
}

void FormKVTaxBaro::runService(const std::function<QString(const TaxServiceClient&)>& work)
{
    QString shown;
    {
        // The text is carried out of the block, so the wait cursor ends before any message box
        // opens.
        WaitCursor wait;
        // A new client for each action, with no state kept between actions.
        const TaxServiceClient client;   // this PC's settings, read again for every action
        shown = work(client);
    }
    // An empty text means nothing to tell, for example after a display that already filled its
    // labels.
    if (!shown.isEmpty())
        ShowMessageOK(shown);
}

void FormKVTaxBaro::checkMembership()
{
    // For example, "123-45-67890" becomes "1234567890". The same number is passed as both
    // arguments of the check.
    const QString no = no_->text().remove(QLatin1Char('-')).trimmed();
    runService([&](const TaxServiceClient& client) {
        const xb::Result<int> member = client.CheckCorpIsMember(no, no);
        if (!member)
            return message(member.status());
        // Any answer other than -2, -1 and 1 enables registration and unlocks the ID and password
        // boxes. Every answer is then put into words by MembershipText.
        if (*member != -2 && *member != -1 && *member != 1) {
            register_->setEnabled(true);
            setIdAndPasswordUsable(true);
        }
        return MembershipText(*member);
    });
}

void FormKVTaxBaro::registerCorp()
{
    const EtaxAccount a = boxesAccount();
    // The boxes are checked locally first; a failure text stops here, before any service call.
    if (const QString failed = CheckAccountFields(a); !failed.isEmpty()) {
        ShowMessageOK(failed);
        return;
    }
    // Stays unset when the call itself failed. Otherwise it holds whether the service's result was
    // zero or more.
    std::optional<bool> registered;
    runService([&](const TaxServiceClient& client) {
        const TaxServiceClient::CorpRegistration corp{
            a.bizNo(),         a.Comp.trimmed(),  a.Name.trimmed(),  a.Up.trimmed(),    a.Jong.trimmed(),
            a.Post.trimmed(),  a.Addr1.trimmed(), a.Addr2.trimmed(), a.Contact.trimmed(), digitsOf(a.Jumin),
            a.Id.trimmed(),    a.Pw.trimmed(),    kGrade,            a.Tel1.trimmed(),  a.Mobile.trimmed(),
            a.Email.trimmed()};
        const xb::Result<int> result = client.RegistCorp(corp);
        if (!result)
            return message(result.status());
        registered = *result >= 0;
        return *result < 0 ? errorText(client, *result) : QStringLiteral("정상적으로 회원가입이 되었습니다");
    });
    if (!registered)
        return;   // nothing reached the service: the page stays as typed
    // A refused registration keeps what was typed, without the registered mark.
    if (SaveAccount(*registered))
        LoadAccount(true);
}

void FormKVTaxBaro::updateMember()
{
    const EtaxAccount a = boxesAccount();
    if (const QString failed = CheckAccountFields(a); !failed.isEmpty()) {
        ShowMessageOK(failed);
        return;
    }
    const bool changePassword = pwChange_->isChecked();
    bool updated = false;
    runService([&](const TaxServiceClient& client) {
        const QString no = a.bizNo();
        // The steps run in order, and the first call failure or negative result ends the update. A
        // refused user update, for example, leaves the company data already changed and the
        // password untouched.
        std::vector<std::function<xb::Result<int>()>> steps = {
            [&] {
                return client.UpdateCorpInfo(no, a.Comp.trimmed(), a.Name.trimmed(), a.Up.trimmed(),
                                             a.Jong.trimmed(), a.Post.trimmed(), a.Addr1.trimmed(),
                                             a.Addr2.trimmed());
            },
            [&] {
                return client.UpdateUserInfo(no, a.Id.trimmed(), a.Contact.trimmed(), digitsOf(a.Jumin),
                                             a.Tel1.trimmed(), a.Mobile.trimmed(), a.Email.trimmed(), kGrade);
            }};
        // The password is sent only when the change box is ticked, and it is sent last.
        if (changePassword)
            steps.push_back([&] { return client.UpdateUserPWD(no, a.Id.trimmed(), a.Pw.trimmed()); });
        for (const auto& step : steps) {
            const xb::Result<int> result = step();
            if (!result)
                return message(result.status());
            if (*result < 0)
                return errorText(client, *result);
        }
        updated = true;
        return QStringLiteral("정상적으로 회원정보가 변경되었습니다");
    });
    // Nothing is saved unless every step succeeded.
    if (!updated)
        return;
    // The ID and password boxes are locked before the save, and the reload then shows the account
    // as saved.
    setIdAndPasswordUsable(false);
    if (SaveAccount(true))
        LoadAccount(true);
}

void FormKVTaxBaro::showBalance()
{
    // Uses the loaded account's number, not the box on the account page.
    const QString no = account_.bizNo();
    runService([&](const TaxServiceClient& client) {
        const xb::Result<qint64> balance = client.GetBalanceCostAmount(no);
        if (!balance)
            return message(balance.status());
        // A negative balance is shown as its code and the service's text instead of an amount.
        balance_->setText(*balance < 0 ? errorText(client, *balance)
                                       : EtaxAmountText(*balance) + QStringLiteral(" ( 원 )"));
        qint64 prices[2] = {0, 0};
        // The two charge codes asked for, each with the caption its price gets: tax invoice and
        // text message.
        const std::tuple<int, QLabel*, const char*> charges[] = {{1, price1_, " ( 세금계산서 )"},
                                                                 {11, price2_, " ( 문자메시지 )"}};
        int i = 0;
        for (const auto& [code, label, caption] : charges) {
            const xb::Result<int> price = client.GetChargeUnitCost(no, code);
            if (!price)
                return message(price.status());
            // A negative price is kept as it came and is also passed to CountAffordable.
            prices[i++] = *price;
            label->setText(*price < 0 ? errorText(client, *price)
                                      : EtaxAmountText(*price) + QString::fromUtf8(caption));
        }
        // The three counts come back from CountAffordable already as texts.
        const AffordableCounts counts = CountAffordable(*balance, prices[0], prices[1]);
        count1_->setText(counts.invoices);
        count2_->setText(counts.messages);
        count3_->setText(counts.both);
        // The labels show the results, so no message box follows.
        return QString();
    });
}

void FormKVTaxBaro::showCertificateExpiry()
{
    const QString no = account_.bizNo();
    runService([&](const TaxServiceClient& client) {
        const xb::Result<QString> date = client.GetCertificateExpireDate(no);
        if (!date)
            return message(date.status());
        // Only the exact answer "-31100" is replaced by the no-certificate text; any other answer
        // is shown as it came.
        expiry_->setText(date->trimmed() == QLatin1String("-31100") ? QStringLiteral("등록된 인증서가 없습니다") : *date);
        return QString();
    });
}

std::optional<EtaxAccount> FormKVTaxBaro::accountWithPassword()
{
    // Reads the account again; when a password is stored, nothing is asked.
    if (!LoadAccount(false))
        return std::nullopt;
    if (account_.Pw.isEmpty()) {
        const std::optional<QString> typed = onAskPassword(QString::fromUtf8(kAskEtaxPassword));
        if (!typed || typed->isEmpty())
            return std::nullopt;
        // A password that cannot be kept is still used for this action. The next action that
        // reloads the account finds none and asks again.
        if (const xb::Status kept = KeepAccountPassword(DataFolder, *typed); !kept)
            ShowMessageOK(QStringLiteral("패스워드를 이 PC에 저장하지 못했습니다.\r") + message(kept));
        account_.Pw = *typed;
        pw_->setText(*typed);
    }
    return account_;
}

void FormKVTaxBaro::openServicePage(Page page)
{
    const std::optional<EtaxAccount> a = accountWithPassword();
    if (!a)
        return;
    runService([&](const TaxServiceClient& client) {
        const QString no = a->bizNo();
        const QString id = a->Id.trimmed();
        const QString pw = a->Pw.trimmed();
        // Starts as an empty text, so a page value the switch does not match gives an empty
        // answer, which the address check below refuses.
        xb::Result<QString> answer = QString();
        switch (page) {
        case Page::InteropBox: answer = client.GetBaroBillURL(no, id, pw, QStringLiteral("INTEROPBOX")); break;
        case Page::SalesBox: answer = client.GetBaroBillURL(no, id, pw, QStringLiteral("SALESBOX")); break;
        case Page::CashCharge: answer = client.GetCashChargeURL(no, id, pw); break;
        case Page::MemberSite: answer = client.GetLoginURL(no, id, pw); break;
        case Page::CertificateRegist: answer = client.GetCertificateRegistURL(no, id, pw); break;
        case Page::SealRegist: answer = client.GetJicInRegistURL(no, id, pw); break;
        }
        if (!answer)
            return message(answer.status());
        const QString text = answer->trimmed();
        bool isNumber = false;
        const qint64 code = text.toLongLong(&isNumber);
        // A numeric answer below zero is an error code. A "-5", for example, is shown as "-5 : "
        // followed by the service's text.
        if (isNumber && code < 0)
            return errorText(client, code);
        // Only a web address goes to the browser: the service's answer never opens a
        // file or starts a program on this PC.
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // The answer opens only when it parses strictly, has a host and uses http or https;
        // anything else is shown as text.
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            QString shown = text;
            if (!pw.isEmpty())
                shown.replace(pw, QStringLiteral("****"));   // an answer that echoes the password shows it masked
            return QStringLiteral("전자세금계산서 서비스가 보낸 주소를 열 수 없습니다.\r") + shown;
        }
        // A browser that fails to open is reported; otherwise no message follows.
        if (!shellService().openWebPage(url))
            return QStringLiteral("웹 브라우저로 페이지를 열지 못했습니다.");
        return QString();
    });
}

} // namespace nq
