/*
 * Shows the tax-invoice register as a non-modal window: the KVTAX.DBF headers in a grid, with the
 * KVTAXB.DBF lines opened beside them for the editor, deletes and printing. Function-key buttons
 * and a right-click menu start the actions: the document editor, search, sort, printing, issue
 * lists, a date scope and link cancelling. showEvent opens both tables and restores the stored
 * order and grid layout, and done writes the order and layout back and closes the tables. The
 * shared selection_ state ties the mark column, the position label, the scope filter and the print
 * runs together. Most actions return at once while the header table is closed, and afterwards
 * update the position label and give focus back to the grid.
 */
#include "invoices/form_kv_tax_main.h"

#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/form_kv_scope43.h"
#include "invoices/form_kv_scope45.h"
#include "invoices/form_kv_stat_get.h"
#include "invoices/form_kv_tax_change.h"
#include "invoices/form_kv_tax_pri.h"
#include "invoices/form_kv_tax_seek.h"
#include "invoices/form_kv_tax_set.h"
#include "invoices/form_kv_tax_sort.h"
#include "invoices/invoice_windows.h"
#include "invoices/register_columns.h"
#include "invoices/register_document.h"
#include "invoices/register_issue_lists.h"
#include "invoices/register_list.h"
#include "invoices/register_services.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

// Settings section for the stored sort order, the grid layout and its reset; the constructor gives
// the same literal to PlacedDialog.
const QString kSection = QStringLiteral("KVTaxMain9");
// A record counts as marked when this field holds the current selection tag, as the "선택" column's
// compute compares.
const QString kMarkField = QStringLiteral("KVTAX99");

// The register's columns: KVTAX22 after the issue kind, the search key and the mark
// field before the sub-place number. Short texts (the issue kind, the payment, the
// state: at most 8 bytes) are centred in their column.
QVector<GridColumnDef> listColumns()
{
    QVector<GridColumnDef> columns = registerColumns(QStringLiteral("영수증번호"));
    // The last column is taken off here and appended again below, so it stays last after the added
    // columns.
    const GridColumnDef subPlace = columns.takeLast();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == QStringLiteral("KVTAX21")) {
            columns.insert(i + 1, GridColumnDef{QStringLiteral("KVTAX22"), QString(), 20});
            break;
        }
    columns << GridColumnDef{QStringLiteral("KVTAX65"), QString(), 100}
            << GridColumnDef{QStringLiteral("KVTAX99"), QString(), 40} << subPlace;
    static const QStringList shortFields = {"KVTAX21", "KVTAX22", "KVTAX23", "KVTAX29", "KVTAX99"};
    for (GridColumnDef& c : columns)
        if (shortFields.contains(c.field))
            c.align = ColumnAlign::Center;
    return columns;
}

// Built once at namespace scope; the constructor copies these columns and adds the mark column to
// its own copy.
const WindowColumns& kColumns = declareColumns({"FormKVTaxMain", "KVTAX.DBF", listColumns()});

} // namespace

// Shared by both cancel paths: the key is the current record's KVTAX28 or the number the user
// typed.
QString AskCancelLinkText(const QString& key)
{
    return QStringLiteral("연동문서번호 %1의 전자세금계산서를 연동취소하겠습니까?").arg(key);
}

FormKVTaxMain::FormKVTaxMain(QWidget* parent) : PlacedDialog(QStringLiteral("KVTaxMain9"), 130, 12, parent)
{
    setObjectName(QStringLiteral("FormKVTaxMain"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 관리"));
    // Non-modal, so the register does not block other windows while it is open.
    setModal(false);

    // The mark's "선택" column comes before the sub-place number, which stays last.
    QVector<GridColumnDef> columns = kColumns.columns;
    const GridColumnDef subPlace = columns.takeLast();
    GridColumnDef mark{QStringLiteral("KVTAX99_N"), QStringLiteral("선택"), 40, ColumnAlign::Center};
    // Computed from the record, not read from a field: a record whose KVTAX99 holds a tag other
    // than this showing's tag shows blank.
    mark.computed = true;
    mark.compute = [this](const QtTable& record) {
        return record.text(kMarkField) == selection_.tag ? QStringLiteral("선택") : QString();
    };
    columns << mark << subPlace;

    grid_ = new TableGridView(headers_, columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVTAX"));
    // Lets eventFilter catch Space on the grid and toggle the current record's mark.
    grid_->installEventFilter(this);
    // The row's state colours its text: deleted red, issued as the grid's own, any
    // other state blue; on the selected row lighter tones that read on the highlight.
    grid_->gridModel()->setRowColor([](const TableGridModel& model, int row, bool selected) -> QColor {
        // Looked up by field on every paint; with no KVTAX29 column the state is empty and the row
        // is painted blue.
        const int column = model.columnOf(QStringLiteral("KVTAX29"));
        const QString state = column < 0 ? QString() : model.cellText(row, column).trimmed();
        if (state == QStringLiteral("삭제완료"))
            return selected ? QColor(252, 231, 158) : QColor(Qt::red);
        // An invalid QColor leaves the grid's own text colour.
        if (state == QString::fromUtf8(kStateIssued))
            return {};
        return selected ? QColor(128, 255, 255) : QColor(Qt::blue);
    });
    connect(grid_, &TableGridView::recordChanged, this, &FormKVTaxMain::ShowPosition);
    // The label follows the rows the grid read again (after an add, a change or a delete).
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormKVTaxMain::ShowPosition);

    auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));

    keys_ = new KeyMap(this, commandButton);
    // Builds a key-mapped button whose object name is "Button_" plus its caption, and calls the
    // member action when pressed.
    const auto command = [this](int key, const char* caption, const char* tip, void (FormKVTaxMain::*action)()) {
        QPushButton* b = keys_->add(key, QString::fromUtf8(caption), [this, action] { (this->*action)(); });
        b->setToolTip(QString::fromUtf8(tip));
        b->setObjectName(QStringLiteral("Button_") + QString::fromUtf8(caption));
        return b;
    };
    new_ = command(Qt::Key_F2, "신규입력[F2]", "새로운 거래자료를 입력합니다.", &FormKVTaxMain::NewDocument);
    change_ = command(Qt::Key_F3, "자료수정[F3]", "현재 위치의 거래자료를 수정합니다.", &FormKVTaxMain::ChangeDocument);
    auto* search = command(Qt::Key_F5, "자료검색[F5]", "특정자료를 빠르게 검색합니다.", &FormKVTaxMain::QuickSearch);
    auto* sort = command(Qt::Key_F6, "정렬순서[F6]", "화면에 나타나는 자료의 정렬순서를 변경합니다.",
                         &FormKVTaxMain::ChooseOrder);
    printTax_ = command(Qt::Key_F7, "세금계산서 인쇄[F7]", "세금계산서를 출력합니다.", &FormKVTaxMain::PrintTaxInvoices);
    printStatement_ =
        command(Qt::Key_F8, "거래명세서 인쇄[F8]", "거래명세서를 출력합니다.", &FormKVTaxMain::PrintStatements);
    periodList_ = command(Qt::Key_F9, "기간별 발행내역[F9]",
                          "기간을 지정하여 세금계산서/거래명세서 발행된 내역을 프린터로 인쇄합니다.",
                          &FormKVTaxMain::PeriodIssueList);
    companyList_ = command(Qt::Key_F10, "업체별 발행내역[F10]",
                           "업체명과 기간을 지정하여 세금계산서가 발행된 내역을 프린터로 인쇄합니다.",
                           &FormKVTaxMain::CompanyIssueList);
    auto* scope = command(Qt::Key_F11, "범위설정[F11]", "설정한 발행일자에 해당하는 자료만을 보여줍니다.",
                          &FormKVTaxMain::SetScope);
    auto* all = command(Qt::Key_F12, "전체자료[F12]", "설정한 범위를 해지합니다..", &FormKVTaxMain::ShowAll);
    settings_ = command(0, "환경설정", "세금계산서를 출력합니다.", &FormKVTaxMain::OpenSettings);
    electronic_ = command(0, "전자세금계산서", "전자세금계산서를 인터넷을 통해 일괄적으로 임시발행합니다 ",
                          &FormKVTaxMain::OpenElectronicWindow);
    history_ = command(0, "개별발행이력", "현재위치 업체의 발행이력을 확인합니다", &FormKVTaxMain::OpenHistory);
    // reject() goes through done(), so closing by Esc also saves the order and layout.
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });
    close->setObjectName(QStringLiteral("Button_완료[Esc]"));
    // Tied to the change button's enabled state, so a double-click opens the editor only for users
    // that ApplyRights allows to change.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (change_->isEnabled())
            ChangeDocument();
    });

    menu_ = new QMenu(grid_);
    const auto entry = [this](int n, const char* caption, void (FormKVTaxMain::*action)()) {
        // Entry n goes to slot n-1; ApplyRights enables by slot: 0 and 1 cancel links, 2 deletes,
        // 3 renumbers.
        entries_[n - 1] = menu_->addAction(QString::fromUtf8(caption), this, [this, action] { (this->*action)(); });
    };
    entry(1, "&1. 연동취소 - 현재위치의 자료를 연동취소합니다 ", &FormKVTaxMain::CancelCurrentLink);
    entry(2, "&2. 연동취소 - 화면에 없는 연동문서를 연동취소합니다", &FormKVTaxMain::CancelLinkByKey);
    menu_->addSeparator();
    entry(3, "&3. 현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다", &FormKVTaxMain::DeleteCurrent);
    entry(4, "&4. 문서번호정리 - 세금계산서 문서번호를 새로 부여합니다", &FormKVTaxMain::Renumber);
    menu_->addSeparator();
    entries_[4] = menu_->addAction(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
                                   this, [this] { grid_->chooseFont(); });
    entries_[5] = menu_->addAction(
        QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
        [] { ShowTableError(ResetGridLayout(kSection)); });
    entries_[6] = menu_->addAction(QStringLiteral("&7. 도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다"), this,
                                   [] { OpenHelpPage(QStringLiteral("u_cow102"), QStringLiteral("u")); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* top = new QHBoxLayout;
    top->addWidget(hint);
    top->addStretch();
    top->addWidget(position_);
    auto* buttons = new QGridLayout;
    int column = 0;
    // Two rows of seven buttons: the document and printing commands first, the rest and the close
    // button second.
    for (QPushButton* b : {new_, change_, search, sort, printTax_, printStatement_, periodList_})
        buttons->addWidget(b, 0, column++);
    column = 0;
    for (QPushButton* b : {companyList_, scope, all, settings_, electronic_, history_, close})
        buttons->addWidget(b, 1, column++);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1100, 600);
}

FormKVTaxMain::~FormKVTaxMain() = default;

void FormKVTaxMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Setup runs only on a non-spontaneous show while the table is closed; done closes it, so each
    // new opening sets up again.
    if (headers_.isOpen() || event->spontaneous())
        return;
    applyFormColor(this);
    grid_->setFixedColor(GetFormColor());
    DataFolder = GetDataFolder();
    selection_ = SelectionState{};
    // A fresh tag for each opening, so marks written under an earlier tag no longer count as
    // marked.
    selection_.tag = DrawSelectionTag();
    // When the headers fail to open, nothing else is set up and the actions that check isOpen do
    // nothing.
    if (!ShowTableError(OpenTableKVTAX(DataFolder, headers_, true, false)))
        return;
    // An unreadable setting gives 0 from toInt, which is read as order 1.
    const int order = ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    // A stored order the table no longer has leaves the list in its first order.
    if (!headers_.setOrder(order > 0 ? order : 1))
        ShowTableError(headers_.setOrder(1));
    // The register opens on the last record in the chosen order.
    ShowTableError(headers_.goBottom());
    // The lines get their KVTAXB01 order only when they opened.
    if (ShowTableError(OpenTableKVTAXB(DataFolder, lines_, false, false)))
        ShowTableError(lines_.setOrder(QStringLiteral("KVTAXB01")));
    grid_->loadLayout(kSection);
    MarkOrderColumn();
    ApplyRights();
    LoadSettings();
    grid_->setFocus();
}

void FormKVTaxMain::done(int result)
{
    if (headers_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(headers_.order(), 1)));
        grid_->saveLayout(kSection);
        headers_.close();
    }
    // Closed even when the headers never opened.
    lines_.close();
    PlacedDialog::done(result);
}

bool FormKVTaxMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleCurrentMark();
        // Consumed, so the grid itself never sees the Space key.
        return true;
    }
    return PlacedDialog::eventFilter(watched, event);
}

void FormKVTaxMain::ApplyRights()
{
    const RegisterServices& services = registerServices();
    // A control needs both the right and the service; with the service missing it is disabled and
    // its tooltip gives the missing-service text instead. Example: printTaxInvoices unset, so the
    // F7 button is off even for a user with the print right.
    const auto set = [](auto* control, bool right, bool present, const char* missing, const QString& tip) {
        control->setEnabled(right && present);
        control->setToolTip(present ? tip : QString::fromUtf8(missing));
    };
    new_->setEnabled(CanAdd());
    change_->setEnabled(CanChange());
    // Renumbering needs the change right, deleting the delete right.
    entries_[3]->setEnabled(CanChange());
    entries_[2]->setEnabled(CanDelete());
    set(printTax_, CanPrint(), bool(services.printTaxInvoices), kRegisterPrinterMissing,
        QStringLiteral("세금계산서를 출력합니다."));
    set(printStatement_, CanPrint(), bool(services.printStatements), kRegisterPrinterMissing,
        QStringLiteral("거래명세서를 출력합니다."));
    periodList_->setEnabled(CanPrint());
    companyList_->setEnabled(CanPrint());
    set(electronic_, CanChange(), bool(services.showElectronicWindow), kRegisterServiceMissing,
        QStringLiteral("전자세금계산서를 인터넷을 통해 일괄적으로 임시발행합니다 "));
    set(entries_[0], CanChange(), bool(services.cancelLink), kRegisterServiceMissing, QString());
    set(entries_[1], CanChange(), bool(services.cancelLink), kRegisterServiceMissing, QString());
    settings_->setEnabled(CanAdmin());
    // Depends only on whether a history window exists, not on a right.
    history_->setEnabled(HistoryWindow != nullptr);
}

void FormKVTaxMain::LoadSettings()
{
    Settings = LoadKVTypeSettings();
}

void FormKVTaxMain::RefreshList()
{
    if (!headers_.isOpen())
        return;
    // The table is reread before the model refreshes, so the grid shows what other seats have
    // written.
    ShowTableError(headers_.reread());
    grid_->gridModel()->refresh();
    ShowPosition();
}

void FormKVTaxMain::MarkOrderColumn()
{
    // The grid paints the current tag's column yellow and the others white itself.
    grid_->viewport()->update();
    ShowPosition();
}

void FormKVTaxMain::ShowPosition()
{
    if (!headers_.isOpen())
        return;
    // Without a scope the label gives the table position; under a scope it gives CountInRange over
    // the filtered count stored by SetScope.
    if (!selection_.filterInForce)
        showPosition(position_, headers_);
    else
        position_->setText(QString::number(CountInRange(headers_, selection_.filteredCount)));
}

bool FormKVTaxMain::applyFilter(const QString& filter)
{
    // Kept so a failed filter can be put back; an empty one is cleared instead of set again.
    const QString before = headers_.filter();
    if (xb::Status s = headers_.setFilter(filter); !s) {
        ShowTableError(s);
        // The view stays as it was.
        if (before.isEmpty())
            headers_.clearFilter();
        else
            std::ignore = headers_.setFilter(before);
        return false;
    }
    return true;
}

// ---- documents ----

void FormKVTaxMain::NewDocument()
{
    if (headers_.isOpen())
        openEditor(QStringLiteral("신규"));
}

void FormKVTaxMain::ChangeDocument()
{
    // The document read again: one another seat deleted since it was shown is told,
    // and the register stands on the nearest one left.
    if (headers_.isOpen())
        ChangeInEditor(headers_, [this] { ShowPosition(); }, [this] { return openEditor(QStringLiteral("수정")); });
}

bool FormKVTaxMain::openEditor(const QString& mode)
{
    // A modal editor on the stack, given both tables, the loaded settings and the party hooks of
    // this window.
    FormKVTaxItem editor(this);
    editor.EditMode = mode;
    editor.HeaderSet = &headers_;
    editor.LineSet = &lines_;
    editor.Settings = Settings;
    editor.OnFetchParty = OnFetchParty;
    editor.OnPartyChanged = OnPartyChanged;
    // Returned so ChangeInEditor knows whether the change was saved.
    const bool saved = editor.exec() == QDialog::Accepted;
    ShowPosition();
    grid_->setFocus();
    return saved;
}

void FormKVTaxMain::QuickSearch()
{
    if (!headers_.isOpen())
        return;
    FormKVTaxSeek seek(selection_.filterInForce, selection_.filterText, this);
    // A record number of 0 leaves the register where it was.
    if (seek.exec() == QDialog::Accepted && seek.ChosenRecNo != 0)
        ShowTableError(headers_.go(seek.ChosenRecNo));
    ShowPosition();
    grid_->setFocus();
}

void FormKVTaxMain::ChooseOrder()
{
    if (!headers_.isOpen())
        return;
    // The sort dialog sets the header table's order itself; MarkOrderColumn then repaints for it.
    FormKVTaxSort sort(headers_, this);
    sort.exec();
    MarkOrderColumn();
    grid_->setFocus();
}

void FormKVTaxMain::DeleteCurrent()
{
    // Nothing to delete while the table is closed or stands past the last record.
    if (!headers_.isOpen() || headers_.eof() || (headers_.bof() && headers_.eof())) {
        ShowMessageOK(QString::fromUtf8(kNoRecordToDelete));
        return;
    }
    // Read again: one another seat deleted since it was shown is told, not asked about.
    if (!RecordStillThere(headers_, [this] { ShowPosition(); }))
        return;
    // A document registered at the service would stay there with nothing here to
    // cancel it by.
    if (headers_.trimmed(QStringLiteral("KVTAX29")) == QString::fromUtf8(kStateLinked)) {
        ShowMessageOK(QString::fromUtf8(kDeleteLinkedRefused));
        return;
    }
    if (!AskYesNo(QString::fromUtf8(kAskDelete)))
        return;
    // Header and lines go together; on a failure the message names both, and after a delete that
    // leaves the table past its end it moves to the last record.
    if (const OwnerDelete out = DeleteDocument(headers_, lines_); !out.status)
        ShowMessageOK(DeleteFailedMessage(out, QStringLiteral("문서정보와 품목리스트는")));
    else if (headers_.eof())
        ShowTableError(headers_.goBottom());
    ShowPosition();
    // The open history lists the documents as they are now, the deleted one gone.
    if (HistoryWindow && HistoryWindow->isVisible())
        HistoryWindow->ShowHistory();
    grid_->setFocus();
}

void FormKVTaxMain::Renumber()
{
    if (!headers_.isOpen())
        return;
    // Renumbering rewrites document numbers in both tables and reports party changes through the
    // hook, so the list is reread afterwards.
    FormKVTaxChange change(this);
    change.HeaderSet = &headers_;
    change.LineSet = &lines_;
    change.OnPartyChanged = OnPartyChanged;
    change.exec();
    RefreshList();
    grid_->setFocus();
}

// ---- marks, scope and printing ----

void FormKVTaxMain::ToggleCurrentMark()
{
    if (!headers_.isOpen())
        return;
    // Flips the mark in KVTAX99 against selection_'s tag and keeps its counts.
    ToggleMark(headers_, kMarkField, selection_);
    ShowPosition();
}

void FormKVTaxMain::SetScope()
{
    if (!headers_.isOpen())
        return;
    FormKVScope45 dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Built from the dialog's kind, range and issue option; applyFilter puts back the previous
    // filter when this one fails.
    const QString filter = RegisterScopeFilter({dialog.ScopeKind, dialog.ScopeFrom, dialog.ScopeTo, dialog.IssueOption});
    if (!applyFilter(filter))
        return;
    // The count is stored for the position label; when counting fails, selection_ keeps its
    // previous scope.
    const xb::Result<int> count = CountRecords(headers_);
    if (!count) {
        ShowTableError(count.status());
        return;
    }
    selection_.filterText = filter;
    selection_.filterInForce = true;
    selection_.filteredCount = *count;
    // The scoped view starts on its last record.
    ShowTableError(headers_.goBottom());
    ShowPosition();
    grid_->setFocus();
}

void FormKVTaxMain::ShowAll()
{
    // Marks and scope state both reset; the viewport repaint empties the "선택" column.
    ClearMarks(headers_, selection_);
    selection_.filterText.clear();
    selection_.filterInForce = false;
    selection_.filteredCount = 0;
    selection_.markedCount = 0;
    ShowPosition();
    grid_->viewport()->update();
    grid_->setFocus();
}

void FormKVTaxMain::printDocuments(bool taxInvoices)
{
    const RegisterServices& services = registerServices();
    // Picks the service function for the chosen kind of document; an unset one is told below.
    const auto& print = taxInvoices ? services.printTaxInvoices : services.printStatements;
    if (!headers_.isOpen())
        return;
    if (!print) {
        ShowMessageOK(QString::fromUtf8(kRegisterPrinterMissing));
        return;
    }
    if (!ConfirmMarksHeld(headers_, kMarkField, selection_))
        return;
    std::uint32_t recNo = 0;
    // Narrows the table to the marked records and gives back the record number to return to; any
    // result other than Ready stops the print.
    if (FilterMarked(headers_, kMarkField, selection_, recNo) != FilterMarkedResult::Ready)
        return;
    RegisterPrintRequest request;
    request.parent = this;
    request.headers = &headers_;
    request.lines = &lines_;
    request.rangeSelectable = true;
    // With marks the print starts from the first marked record.
    request.fromFirst = selection_.markedCount > 0;
    request.markedCount = selection_.markedCount;
    request.settings = Settings;
    request.title = taxInvoices ? QStringLiteral("세금계산서 인쇄") : QStringLiteral("거래명세서 인쇄");
    {
        MarkedRun run(headers_, kMarkField, selection_);
        print(request);
    }
    // Puts back the scope filter and the record saved by FilterMarked.
    RestoreFilter(headers_, selection_, recNo);
    ShowPosition();
    grid_->setFocus();
}

void FormKVTaxMain::PrintTaxInvoices()
{
    printDocuments(true);
}

void FormKVTaxMain::PrintStatements()
{
    printDocuments(false);
}

void FormKVTaxMain::runIssueList(bool forPeriodList)
{
    if (!headers_.isOpen())
        return;
    FormKVScope43 dialog(this);
    dialog.ForPeriodList = forPeriodList;
    // The company list starts with the current record's business number and name; the period list
    // and a register past its end start empty.
    if (!forPeriodList && !headers_.eof()) {
        dialog.PresetBizNo = headers_.trimmed(QStringLiteral("KVTAX04"));
        dialog.PresetName = headers_.trimmed(QStringLiteral("KVTAX05"));
    }
    // An accepted dialog whose kind is Cancelled also stops here.
    if (dialog.exec() != QDialog::Accepted || dialog.ScopeKind == FormKVScope92::Cancelled)
        return;
    IssueListAnswers answers;
    answers.forPeriodList = forPeriodList;
    answers.kind = dialog.ScopeKind;
    answers.from = dialog.ScopeFrom;
    answers.to = dialog.ScopeTo;
    answers.companyMode = dialog.CompanyMode;
    answers.companyValue = dialog.CompanyValue;
    answers.issueOption = dialog.IssueOption;
    answers.printDetail = dialog.PrintDetail;
    const IssueListCall call = BuildIssueList(answers);
    // The list is printed from the data folder in the register's current order.
    PrintRegisterIssueList(call, DataFolder, headers_.order(), answers.companyMode);
    grid_->setFocus();
}

void FormKVTaxMain::PeriodIssueList()
{
    runIssueList(true);
}

void FormKVTaxMain::CompanyIssueList()
{
    runIssueList(false);
}

// ---- other windows ----

void FormKVTaxMain::OpenSettings()
{
    // The supplier printed on every invoice: the administrator's, as in the paper module.
    if (!CanAdmin()) {
        ShowNoAdminRight();
        return;
    }
    // Accepting reloads the settings that the editor and printing receive.
    FormKVTaxSet dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        LoadSettings();
}

void FormKVTaxMain::OpenElectronicWindow()
{
    const RegisterServices& services = registerServices();
    if (!services.showElectronicWindow) {
        ShowMessageOK(QString::fromUtf8(kRegisterServiceMissing));
        return;
    }
    // The held marks are confirmed before the electronic window uses the selection.
    if (!ConfirmMarksHeld(headers_, kMarkField, selection_))
        return;
    // The window gets the settings, the selection and a callback that rereads this register after
    // it has written.
    services.showElectronicWindow(this, {Settings, selection_, [this] { RefreshList(); }});
}

void FormKVTaxMain::OpenHistory()
{
    if (!HistoryWindow || !headers_.isOpen() || headers_.eof())
        return;
    // The history window is told the current record's party before it lists.
    HistoryWindow->PartyName = headers_.text(QStringLiteral("KVTAX05"));
    HistoryWindow->PartyBizNo = headers_.text(QStringLiteral("KVTAX04"));
    HistoryWindow->show();
    HistoryWindow->raise();
    HistoryWindow->ShowHistory();
}

void FormKVTaxMain::CancelCurrentLink()
{
    const RegisterServices& services = registerServices();
    if (!headers_.isOpen() || headers_.eof() || !services.cancelLink)
        return;
    // Only a linked document can be cancelled.
    if (headers_.trimmed(QStringLiteral("KVTAX29")) != QString::fromUtf8(kStateLinked)) {
        ShowMessageOK(QString::fromUtf8(kCancelOnlyLinked));
        return;
    }
    const QString key = headers_.trimmed(QStringLiteral("KVTAX28"));
    if (!AskYesNo(AskCancelLinkText(key)))
        return;
    // The service is called before the record is locked; its result text goes into KVTAX27 either
    // way, and the state becomes cancelled only when the cancel succeeded.
    const CancelLinkResult result = services.cancelLink(DataFolder, key);
    WriteUnit unit;
    // Lock, write, then commit, each only after the one before succeeded; the first failure is
    // what gets shown.
    xb::Status s = unit.lock(headers_);
    if (s)
        s = unit.write(headers_, [&](QtTable& t) {
            xb::Status w = t.setText(QStringLiteral("KVTAX27"), result.resultText);
            if (w && result.ok)
                w = t.setText(QStringLiteral("KVTAX29"), QString::fromUtf8(kStateCancelled));
            return w;
        });
    if (s)
        s = unit.commit();
    ShowTableError(s);
    // The list is reread even after a failure, so it shows the record as stored.
    RefreshList();
}

void FormKVTaxMain::CancelLinkByKey()
{
    const RegisterServices& services = registerServices();
    if (!services.cancelLink)
        return;
    FormKVStatGet ask(this);
    ask.TitleText = QStringLiteral(" 전자세금계산서");
    ask.PromptText = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
    // A cancelled dialog or an empty number stops before anything is asked.
    if (ask.exec() != QDialog::Accepted || ask.EnteredText.isEmpty())
        return;
    if (!AskYesNo(AskCancelLinkText(ask.EnteredText)))
        return;
    const CancelLinkResult result = services.cancelLink(DataFolder, ask.EnteredText);
    // No register record is changed on this path; only the outcome is told.
    ShowMessageOK(result.ok ? QString::fromUtf8(kCancelDone) : QStringLiteral("연동취소 실패 : ") + result.resultText);
}

} // namespace nq
