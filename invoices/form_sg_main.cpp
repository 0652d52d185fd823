/*
 * Browses, adds, changes and deletes the invoice parties held in JHDOC.DBF, and opens a party's
 * item lines, the list of all issued lines and the import of a company. An EntryGroup ties the
 * entry boxes to the table: it moves between the viewing, new and change states, checks the party
 * number under the save's hold and writes the boxes into the record. Saving goes through
 * WritePartyWithLines and deleting through DeletePartyWithLines, so a party's lines follow its
 * number or go with it. Every move, state change and finished dialog ends in ShowCurrentParty,
 * which refreshes the position and the boxes.
 */
#include "invoices/form_sg_main.h"

#include "common/data/table_open.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_phones.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/form_sg_found.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_list.h"
#include "invoices/invoice_parties.h"
#include "invoices/invoice_windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

const QString kSection = QStringLiteral("SGMain");
const QString kGridKey = QStringLiteral("SGMain");

const WindowColumns& kColumns = declareColumns({"FormSGMain", "JHDOC.DBF", {
    {"JHDOC01", "관리번호", 80},
    {"JHDOC12", "등록번호", 100},
    {"JHDOC04", "대표자명", 80},
    {"JHDOC03", "업 체 명", 180},
    {"JHDOC05", "사업장(행정주소)", 200},
    {"JHDOC06", "사업장(상세주소)", 160},
    {"JHDOC07", "업태", 100},
    {"JHDOC09", "종목", 100},
    {"JHDOC35", "", 20}}});

// The first eight bindings are the edit boxes the constructor lays out in this order, and it picks
// out index 0 (JHDOC01) and index 7 (JHDOC12) by position, so reordering these entries changes
// which box counts as the number and which as the registration. The memo binding is left out of
// that loop; the constructor makes the Memo88 box itself.
const WindowFields& kFields = declareFields({"FormSGMain", "JHDOC.DBF", {
    {"xEditJHDOC01", "JHDOC01", FieldShape::AsStored, {"관리번호", "", 10}},
    {"xEditJHDOC03", "JHDOC03", FieldShape::Trimmed, {"업 체 명", "", 32}},
    {"xEditJHDOC04", "JHDOC04", FieldShape::Trimmed, {"대표자명", "", 16}},
    {"xEditJHDOC05", "JHDOC05", FieldShape::Trimmed, {"사 업 장", "", 50}},
    {"xEditJHDOC06", "JHDOC06", FieldShape::Trimmed, {"", "", 50}},
    {"xEditJHDOC07", "JHDOC07", FieldShape::Trimmed, {"업    태", "", 32}},
    {"xEditJHDOC09", "JHDOC09", FieldShape::Trimmed, {"종    목", "", 32}},
    {"xEditJHDOC12", "JHDOC12", FieldShape::Trimmed, {"사업번호", "", 12}},
    {"Memo88", "JHDOC88", FieldShape::Memo}}});

// The colour of the entry boxes while browsing; edit mode turns them white.
const QColor kBrowseGrey(0xEB, 0xEB, 0xEB);

} // namespace

FormSGMain::FormSGMain(QWidget* parent) : PlacedDialog(QStringLiteral("SGMain"), 130, 12, parent)
{
    setObjectName(QStringLiteral("FormSGMain"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 (업체정보)"));
    // The window stays above the others and is modeless.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridJHDOC"));
    addInvoiceGridMenu(grid_, kGridKey);
    // The grid paints the current order's column yellow and the others white; the
    // representative's column stays light blue whatever the order.
    highlightColumn(grid_, QStringLiteral("JHDOC04"), QColor(0xDA, 0xED, 0xFA));

    auto* box = new QGroupBox(this);
    auto* fields = new QGridLayout(box);
    int row = 0;
    // Makes a caption and box row for each of the first eight bindings; a binding without a
    // caption gets an empty label so the rows keep their columns. The minimum width is 7 pixels
    // per character, capped at 40 characters: the 10-character number gets 70 and the 50-character
    // address boxes 280.
    for (int i = 0; i < 8; ++i) {
        const BindingDef& def = kFields.bindings[i];
        const EntryBox b = entryBox(def, box);
        b.edit->setMinimumWidth(std::min(def.look.length, 40) * 7);
        fields->addWidget(b.caption ? static_cast<QWidget*>(b.caption) : new QLabel(box), row, 0);
        fields->addWidget(b.edit, row++, 1);
        if (i == 0)
            number_ = b.edit;
        if (i == 7) {
            registration_ = b.edit;
            registrationLabel_ = b.caption;
        }
    }
    memo_ = new QPlainTextEdit(box);
    memo_->setObjectName(QStringLiteral("Memo88"));
    // The memo spans every field row in a third column, which takes the spare width.
    fields->addWidget(memo_, 0, 2, row, 1);
    fields->setColumnStretch(2, 1);

    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));
    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규업체[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("업체수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("업체삭제[F4]"), [this] { remove(); });
    auto* findButton = keys_->add(Qt::Key_F5, QStringLiteral("업체찾기[F5]"), [this] { find(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* list = keys_->add(Qt::Key_F7, QStringLiteral("전체발행내역[F7]"), [this] { openIssuedLines(); });
    auto* issue = keys_->add(Qt::Key_F8, QStringLiteral("세금계산서/거래명세서 발행[F8]"), [this] { openLines(); });
    import_ = keys_->add(Qt::Key_F9, QStringLiteral("업체관리에서 업체자료 가져오기[F9]"), [this] { takeCompany(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    // Two buttons share Escape; the group below puts cancel among the entry buttons and close
    // among the list buttons.
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(position_);
    navigation->addStretch();
    auto* buttons = new QGridLayout;
    int column = 0;
    for (QPushButton* b : {add, change, del, findButton, sort, list})
        buttons->addWidget(b, 0, column++);
    buttons->addWidget(issue, 1, 0, 1, 2);
    buttons->addWidget(import_, 1, 2, 1, 2);
    buttons->addWidget(saveButton, 1, 4);
    buttons->addWidget(cancelButton, 1, 5);
    // The close button ends the first row, after the six list commands.
    buttons->addWidget(close, 0, column);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(grid_, 1);
    layout->addLayout(navigation);
    layout->addLayout(buttons);
    resize(1060, 640);   // every column of the grid shows

    group_ = new EntryGroup(box, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({findButton, sort, list, issue, close});
    // Import needs the add right and also needs the window to have been opened from the main menu.
    group_->addListButton(import_, [this] { return CanAdd() && FromMainMenu; });
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    // The number is tested under the save's hold, for a new party and a renumbered
    // one alike; another seat cannot slip the same number in between.
    group_->setCheck([this](QtTable& t) -> xb::Status {
        const QString number = PartyNumber(number_->text());
        // Keeping the unchanged number of the party being changed is no clash with itself, so
        // CheckPartyNumber is skipped for it.
        if (group_->state() == EntryGroup::State::Change && number == t.text(QStringLiteral("JHDOC01")))
            return {};
        return CheckPartyNumber(number, t);
    });
    group_->setTable(table_);
    connect(group_, &EntryGroup::moved, this, &FormSGMain::ShowCurrentParty);
    connect(group_, &EntryGroup::stateChanged, this, [this] {
        if (group_->editing())
            EnterEditMode();
        else
            ShowBrowseMode();
    });
    connect(grid_, &TableGridView::recordChanged, this, &FormSGMain::ShowCurrentParty);
    // A double click in the grid opens the issued-line list, as F7 does.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [list] { list->click(); });
    connect(navigator, &TableNavigator::moved, this, &FormSGMain::ShowCurrentParty);
    // Leaving the number box while editing puts the number into its stored form at once.
    connect(number_, &TxEdit::exited, this, [this] {
        if (group_->editing())
            number_->setText(PartyNumber(number_->text()));
    });
    connect(registration_, &TxEdit::exited, this, &FormSGMain::checkRegistration);
}

FormSGMain::~FormSGMain() = default;

void FormSGMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first show opens the table; later and spontaneous shows leave it as it is.
    if (table_.isOpen() || event->spontaneous())
        return;
    grid_->setFixedColor(GetFormColor());
    if (!ShowTableError(OpenTableJHDOC(GetDataFolder(), table_, true, false)))
        return;
    // The business details of customers and companies share the table; they are not
    // parties.
    ShowTableError(table_.setFilter(partyRowsFilter()));
    // The sort order comes from settings, defaulting to 1, and the window starts on the last
    // party.
    ShowTableError(table_.setOrder(ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    ShowTableError(table_.goBottom());
    // The group starts in viewing before the boxes are filled.
    group_->setState(EntryGroup::State::Viewing);
    ShowBrowseMode();
    grid_->loadLayout(kGridKey);
    ShowCurrentParty();
}

void FormSGMain::done(int result)
{
    // An entry in progress is cancelled, not saved, when the window closes.
    if (group_->editing())
        cancel();
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

void FormSGMain::ShowCurrentParty()
{
    if (!table_.isOpen())
        return;
    showPosition(position_, table_);
    // Past the last party the boxes are cleared instead of read.
    if (table_.eof()) {
        group_->bindings().clear();
        return;
    }
    ShowTableError(group_->show(table_));
}

// Repaints the grid so the coloured order column follows a newly chosen order.
void FormSGMain::MarkOrderColumn()
{
    grid_->viewport()->update();
    showPosition(position_, table_);
}

void FormSGMain::ShowBrowseMode()
{
    grid_->setEnabled(true);
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(kBrowseGrey);
    QPalette p = memo_->palette();
    p.setColor(QPalette::Base, GetFormColor());
    p.setColor(QPalette::Text, Qt::blue);
    memo_->setPalette(p);
    MarkOrderColumn();
    grid_->setFocus();
}

void FormSGMain::EnterEditMode()
{
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(Qt::white);
    QPalette p = memo_->palette();
    p.setColor(QPalette::Base, Qt::blue);
    p.setColor(QPalette::Text, Qt::white);
    memo_->setPalette(p);
    // Entry resets the registration caption that a failed check may have turned red.
    registrationLabel_->setText(QStringLiteral("사업번호"));
    registrationLabel_->setStyleSheet(QString());
    number_->setFocus();
    number_->selectAll();
}

void FormSGMain::checkRegistration()
{
    // Checked each time the registration box is left; an invalid number only marks the caption red
    // and does not block the save.
    const bool valid = IsValidBusinessNo(registration_->text());
    registrationLabel_->setText(valid ? QStringLiteral("사업번호") : QStringLiteral("검증오류"));
    registrationLabel_->setStyleSheet(valid ? QString() : QStringLiteral("color: red"));
}

void FormSGMain::startNew()
{
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
}

void FormSGMain::startChange()
{
    // When beginChange refuses, nothing changes; otherwise the boxes are refilled from the record
    // before the change state begins.
    if (!group_->beginChange(table_))
        return;
    ShowCurrentParty();
    group_->setState(EntryGroup::State::Change);
}

void FormSGMain::takeCompany()
{
    // Nothing happens unless a company is chosen; its number is put into party form, and its name,
    // representative and addresses fill the boxes of a new entry.
    const CompanyChoice company = moduleHooks().pickCompany(this);
    if (!company.chosen)
        return;
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
    const std::pair<const char*, QString> values[] = {
        {"xEditJHDOC01", PartyNumber(company.number)}, {"xEditJHDOC04", company.representative},
        {"xEditJHDOC03", company.name},                {"xEditJHDOC05", company.address1},
        {"xEditJHDOC06", company.address2}};
    // The boxes are found by object name, which must match the names in kFields.
    for (const auto& [name, value] : values)
        findChild<TxEdit*>(QString::fromLatin1(name))->setText(value);
    number_->setFocus();
    number_->selectAll();
}

void FormSGMain::save()
{
    if (!table_.isOpen())
        return;
    const QString number = PartyNumber(number_->text());
    // A number that is blank after PartyNumber is refused before the group is asked to save.
    if (number.trimmed().isEmpty()) {
        ShowMessageOK(QString::fromUtf8(kPartyNumberBlank));
        return;
    }
    // The box shows the stored form, so the check and the write both use the same number.
    number_->setText(number);
    // A renumbered party takes its lines along in the same unit (invoice_parties.h).
    const bool saved = group_->saveWith(table_, [this](QtTable& t) {
        return WritePartyWithLines(t, [this](QtTable& p) { return group_->writeBound(p); });
    });
    // After a failed save the entry stays open with the number selected for correction.
    if (!saved) {
        number_->setFocus();
        number_->selectAll();
        return;
    }
    ShowCurrentParty();
}

void FormSGMain::cancel()
{
    group_->cancelEntry();
    ShowCurrentParty();
}

void FormSGMain::remove()
{
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // stillThere confirms the record before the question is asked; the delete removes the party
    // together with all its lines.
    if (!group_->stillThere(table_) ||
        !AskYesNo(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체정보와 세금계산서 발행내역까지 모두 삭제됩니다.")))
        return;
    if (const OwnerDelete out = DeletePartyWithLines(table_); !out.status) {
        ShowMessageOK(DeleteFailedMessage(out, QStringLiteral("업체정보와 발행내역은")));
    } else {
        // After a delete the table moves to the nearest remaining record.
        ShowTableError(table_.goNearest());
    }
    ShowCurrentParty();
}

void FormSGMain::find()
{
    if (!table_.isOpen())
        return;
    // The viewing caption reads as the find caption while the search dialog is open and is set
    // back afterwards; the new and change captions are passed through unchanged.
    group_->setCaptions(QStringLiteral("자료찾기"), group_->caption(EntryGroup::State::New),
                        group_->caption(EntryGroup::State::Change));
    group_->setState(EntryGroup::State::Viewing);
    {
        FormSGFound found(table_, this);
        found.exec();
    }
    group_->setCaptions(QStringLiteral("자료조회"), group_->caption(EntryGroup::State::New),
                        group_->caption(EntryGroup::State::Change));
    group_->setState(EntryGroup::State::Viewing);
    ShowCurrentParty();
}

void FormSGMain::chooseOrder()
{
    if (!table_.isOpen())
        return;
    FormSGSort sort(table_, this);
    sort.exec();
    MarkOrderColumn();
    ShowCurrentParty();
}

// Hands the current party's stored number, its name and this table to the item window, then
// refreshes the boxes once that window closes.
void FormSGMain::openLines()
{
    if (!table_.isOpen() || table_.eof())
        return;
    FormSGItem lines(this);
    lines.PartyNumber = table_.text(QStringLiteral("JHDOC01"));
    lines.PartyName = table_.text(QStringLiteral("JHDOC03"));
    lines.PartySet = &table_;
    lines.exec();
    ShowCurrentParty();
}

void FormSGMain::openIssuedLines()
{
    FormSGList list(this);
    list.exec();
    ShowCurrentParty();
}

} // namespace nq
