/*
 * Lists a company's employees from the employee table, filtered to the company's owner key, and
 * edits one employee at a time through an EntryGroup bound to the declared fields. Setup runs on
 * the first non-spontaneous show: it pins the owner, opens the person and employee tables and sets
 * the filter; done and the destructor close both tables. A save checks a registered employee's
 * personal number against the numbers in use, then writes through SaveEmployee inside
 * WriteForOwner. The choice box decides whether a number is suggested, restored or cleared, and
 * showCounts keeps the count and last-number labels current.
 */
#include "companies/form_kv_corp_member.h"

#include "companies/company_employees.h"
#include "owners/side_records.h"

#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/tx_table.h"
#include "xbase/expr.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// One key serves both as the dialog's place and as the key of the grid's saved layout.
const QString kPlaceKey = QStringLiteral("KVCorpMember");
const QColor kViewingColor = colorFromWindowsValue(15461355);

const WindowColumns& kColumns = declareColumns({"FormKVCorpMember", "KVCMEM.DBF", {
    {"KVCMEM01", "개인번호", 70, ColumnAlign::Right}, {"KVCMEM02", "부 서 명", 110}, {"KVCMEM03", "직 책 명", 110},
    {"KVCMEM04", "성    명", 90}, {"KVCMEM05", "등록", 40}}});

const WindowFields& kFields = declareFields({"FormKVCorpMember", "KVCMEM.DBF", {
    {"xEditKVCMEM01", "KVCMEM01", FieldShape::AsStored, {"관리번호", "", kManagementNumberWidth}},
    {"xEditKVCMEM02", "KVCMEM02", FieldShape::Trimmed, {" 부 서 명", "", 14}},
    {"xEditKVCMEM03", "KVCMEM03", FieldShape::Trimmed, {"*직 책 명", "", 14}},
    {"xEditKVCMEM04", "KVCMEM04", FieldShape::Trimmed, {" 성    명", "", 10}},
    {"ComboBoxKVCMEM05", "KVCMEM05", FieldShape::ComboText, {" 개인등록"}}}});

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FormKVCorpMember::FormKVCorpMember(QWidget* parent) : PlacedDialog(kPlaceKey, 140, 130, parent)
{
    setObjectName(QStringLiteral("FormKVCorpMember"));
    setWindowTitle(QStringLiteral(" 사원정보관리"));

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    int row = 0;
    // The ComboText binding becomes the choice box; every other binding becomes a caption and edit
    // pair built by entryBox.
    for (const BindingDef& def : kFields.bindings) {
        if (def.shape == FieldShape::ComboText) {
            choice_ = new QComboBox(box_);
            choice_->setObjectName(def.control);
            // These two texts are the only choices; startNew, choiceChanged and the save compare
            // the current text against the registered one.
            choice_->addItems({QString::fromUtf8(kEmployeeRegistered), QString::fromUtf8(kEmployeeNotRegistered)});
            moveOnWithEnter(choice_);
            fields->addWidget(new QLabel(def.look.caption, box_), row, 0);
            fields->addWidget(choice_, row, 1);
            ++row;
            continue;
        }
        // Only the title box gets a handler on its caption, which opens the title picker.
        const EntryBox b = entryBox(def, box_, def.field == u"KVCMEM03" ? std::function<void()>([this] { pickTitle(); })
                                                                        : std::function<void()>());
        // The edits are keyed by field name, and the rest of the window looks them up by those
        // names.
        edits_[def.field] = b.edit;
        fields->addWidget(b.caption, row, 0);
        fields->addWidget(b.edit, row, 1);
        ++row;
    }
    lastTitle_ = new QLabel(QStringLiteral("LastNo"), box_);
    lastTitle_->setObjectName(QStringLiteral("LabelLastTitle"));
    lastNo_ = new QLabel(box_);
    lastNo_->setObjectName(QStringLiteral("LabelLastNo"));
    fields->addWidget(lastTitle_, 0, 2);
    fields->addWidget(lastNo_, 0, 3);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVCMEM"));
    highlightColumn(grid_, QStringLiteral("KVCMEM01"), Qt::yellow);
    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    add->setObjectName(QStringLiteral("SpeedButtonAdd"));
    change->setObjectName(QStringLiteral("SpeedButtonRep"));
    del->setObjectName(QStringLiteral("SpeedButtonDel"));
    saveButton->setObjectName(QStringLiteral("BitBtnSaveOk"));
    cancelButton->setObjectName(QStringLiteral("BitBtnSaveCancel"));
    close->setObjectName(QStringLiteral("BitBtnExit"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, change, del, saveButton, cancelButton, close})
        buttons->addWidget(b);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(count_);
    navigation->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addWidget(grid_, 1);
    layout->addLayout(navigation);
    layout->addLayout(buttons);
    resize(560, 520);

    group_ = new EntryGroup(box_, this);
    group_->setCaptions(QStringLiteral("자료조회"), QStringLiteral("신규입력"), QStringLiteral("자료수정"));
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    connect(group_, &EntryGroup::stateChanged, this, &FormKVCorpMember::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormKVCorpMember::showRow);
    connect(navigator, &TableNavigator::moved, this, &FormKVCorpMember::showRow);
    // Both the navigator's refresh and the group's moves lead to showCounts, so the labels follow
    // rows written elsewhere.
    connect(navigator, &TableNavigator::refreshed, this, &FormKVCorpMember::showCounts);   // rows of other seats
    connect(group_, &EntryGroup::moved, this, &FormKVCorpMember::showCounts);          // a row deleted elsewhere
    connect(grid_, &TableGridView::recordChanged, this, &FormKVCorpMember::showRow);
    // QComboBox::activated fires only on the user's choice, so startNew setting the text back does
    // not run choiceChanged.
    connect(choice_, &QComboBox::activated, this, &FormKVCorpMember::choiceChanged);

    edits_["KVCMEM03"]->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Enter in a blank title box while editing opens the picker instead of moving on; setting
        // key to 0 swallows the Enter.
        if (isEnter(key) && group_->editing() && IsBlank(edits_["KVCMEM03"]->text())) {
            key = 0;
            pickTitle();
        }
    });
    TxEdit* number = edits_["KVCMEM01"];
    number->setInputMethodHints(Qt::ImhPreferLatin);
    // On leaving the number box while adding, a typed number is put into ManagementNumber form; in
    // other states the box is read-only.
    connect(number, &TxEdit::exited, this, [this, number] {
        if (group_->state() == EntryGroup::State::New && !IsBlank(number->text()))
            number->setText(ManagementNumber(number->text()));
    });
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
}

FormKVCorpMember::~FormKVCorpMember()
{
    table_.close();
    persons_.close();
}

void FormKVCorpMember::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, are skipped, and opened_ lets the setup
    // run only once per window object.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    owner_ = Owner{OwnerKind::Company, CompanyNo};
    PinOwner(owner_);
    applyFormColor(this);
    resize(600, 480);   // wholly on the screen at its place
    TableWalk opening(table_);
    const QString folder = GetDataFolder();
    // The person table is opened first and ordered by person number, then the employee table is
    // opened and ordered by KVCMEM06; the first failure shows its error and stops the setup there.
    if (!ShowTableError(OpenTableKVM(folder, persons_, false, false)) ||
        !ShowTableError(persons_.setOrder(person::Number)) ||
        !ShowTableError(OpenTableKVCMEM(folder, table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("KVCMEM06"))))
        return;
    // The company's rows: its number enters the filter only as a quoted literal.
    const QString filter = QStringLiteral("KVCMEM06 = ") +
                           QString::fromStdString(xb::quoteLiteral(ManagementNumber(CompanyNo).toStdString()));
    if (!ShowTableError(table_.setFilter(filter)) || !ShowTableError(table_.goTop()))
        return;
    // The count is taken before the second goTop, so the grid starts at the first of the company's
    // rows.
    showCounts();
    ShowTableError(table_.goTop());
    grid_->loadLayout(kPlaceKey);
    group_->setState(EntryGroup::State::Viewing);
    showRow();
}

void FormKVCorpMember::done(int result)
{
    // Closing while editing returns the group to Viewing, which drops the entry without saving it.
    if (group_->editing()) {
        group_->setState(EntryGroup::State::Viewing);
        showRow();
    }
    if (table_.isOpen())
        grid_->saveLayout(kPlaceKey);
    table_.close();
    persons_.close();
    PlacedDialog::done(result);
}

void FormKVCorpMember::showRow()
{
    // While editing, grid and navigator moves leave the boxes alone so typed values survive.
    if (!table_.isOpen() || group_->editing())
        return;
    ShowTableError(group_->show(table_));
}

void FormKVCorpMember::stateChanged()
{
    const bool editing = group_->editing();
    for (TxEdit* e : std::as_const(edits_))
        e->setColor(editing ? QColor(Qt::white) : kViewingColor);
    TxEdit* number = edits_["KVCMEM01"];
    const bool adding = group_->state() == EntryGroup::State::New;
    // The number can be typed only while adding; during a change it can alter only through the
    // choice box.
    number->setReadOnly(!adding);
    number->setColor(adding ? QColor(Qt::white) : kViewingColor);
}

void FormKVCorpMember::startNew()
{
    if (!table_.isOpen())
        return;
    // The choice is read before the group changes state, so it can be set back after the boxes are
    // cleared.
    const QString choice = choice_->currentText();
    group_->setState(EntryGroup::State::New);
    for (const char* f : {"KVCMEM01", "KVCMEM02", "KVCMEM03", "KVCMEM04"})
        edits_[f]->clear();
    choice_->setCurrentText(choice);   // the choice keeps its text
    stateChanged();
    // A number is suggested only when the kept choice is the registered one.
    if (choice_->currentText() == QString::fromUtf8(kEmployeeRegistered))
        suggestNumber();
    edits_["KVCMEM01"]->setFocus();
}

void FormKVCorpMember::startChange()
{
    if (!group_->beginChange(table_))
        return;
    showRow();
    group_->setState(EntryGroup::State::Change);
    // start_ is taken after the row is shown, so it holds the employee as stored; for a registered
    // employee the person copy is read by its number for the save to use.
    start_ = shown();
    if (start_.registered())
        start_.personCopy = ReadPersonCopy(persons_, start_.number);
    edits_["KVCMEM02"]->setFocus();
}

EmployeeEntry FormKVCorpMember::shown() const
{
    // The number is taken as typed, while the other three boxes are trimmed.
    return {edits_["KVCMEM01"]->text(), edits_["KVCMEM02"]->text().trimmed(), edits_["KVCMEM03"]->text().trimmed(),
            edits_["KVCMEM04"]->text().trimmed(), choice_->currentText()};
}

void FormKVCorpMember::suggestNumber()
{
    // A failed suggestion shows its error and leaves both the label and the number box as they
    // were.
    const xb::Result<NumberProposal> p = SuggestEmployeeNumber(persons_);
    if (!ShowTableError(p.status()))
        return;
    lastTitle_->setText(QStringLiteral("LastNo"));
    lastNo_->setText(p->lastNumber.trimmed());
    edits_["KVCMEM01"]->setText(p->number);
}

// The employees' count, and the last person number once it is shown: as they are
// after an add, a delete or a save here or elsewhere.
void FormKVCorpMember::showCounts()
{
    if (!table_.isOpen())
        return;
    ShowRecordCount(count_, table_, QStringLiteral("사원수: %1"));
    // An empty last-number label means no number has been suggested yet in this window, so the
    // person table is not queried.
    if (lastNo_->text().isEmpty())
        return;
    const xb::Result<NumberProposal> p = SuggestEmployeeNumber(persons_);
    if (ShowTableError(p.status()))
        lastNo_->setText(p->lastNumber.trimmed());
}

void FormKVCorpMember::choiceChanged()
{
    if (!group_->editing())
        return;
    // Nothing is made or numbered here: the save links the person row from the
    // choice the change began with and the one it ends with. Back to the choice it
    // began with, the box shows the number the employee held again.
    if (choice_->currentText() != QString::fromUtf8(kEmployeeRegistered))
        edits_["KVCMEM01"]->clear();
    else if (group_->state() == EntryGroup::State::Change && start_.registered() && !IsBlank(start_.number))
        edits_["KVCMEM01"]->setText(start_.number);
    else
        suggestNumber();
}

void FormKVCorpMember::save()
{
    // checkRight is the group's rights test for the current state; the save does nothing while not
    // editing or before the table is open.
    if (!group_->editing() || !table_.isOpen() || !group_->checkRight())
        return;
    const bool adding = group_->state() == EntryGroup::State::New;
    const EmployeeEntry e = shown();
    // stored is the row's number as saved, and it is empty while adding or at end of file; a
    // number equal to it needs no in-use check.
    const QString stored = adding || table_.eof() ? QString() : table_.text(QStringLiteral("KVCMEM01"));
    if (e.registered()) {
        TxEdit* number = edits_["KVCMEM01"];
        if (IsBlank(e.number)) {
            ShowMessageOK(QString::fromUtf8(kEmployeeNumberBlank));
            number->setFocus();
            return;
        }
        // A number other than the employee's own must be nobody's yet.
        if (ManagementNumber(e.number) != ManagementNumber(stored)) {
            // During a change the row's own record number is passed, so the employee's own row is
            // not counted as a use; 0 is passed while adding.
            const xb::Result<bool> used = PersonalNumberInUse(e.number, adding ? 0 : table_.recNo());
            if (!ShowTableError(used.status()))
                return;
            if (*used) {
                ShowMessageOK(QString::fromUtf8(kEmployeeNumberTaken));
                number->setFocus();
                return;
            }
        }
    }
    const EmployeeCompany company{CompanyNo, CompanyName, Zip, Address1, Address2, Tel, Fax};
    // A change passes start_ so SaveEmployee can compare the choice and number the change began
    // with against the ones it ends with; an add passes no start.
    if (const xb::Status saved = WriteForOwner(
            owner_, [&] { return SaveEmployee(table_, persons_, adding ? nullptr : &start_, e, company, stored); });
        !saved) {
        // Unless the failure says the company is gone, a change whose row has been deleted by then
        // is left through the group rather than reported as an error.
        if (!adding && saved.message() != kOwnerGone && table_.deleted())
            group_->leaveDeleted(table_);   // nothing written: the row is gone
        else
            ShowTableError(saved);
        return;
    }
    // After a successful save the group returns to Viewing before the row and counts are shown
    // again.
    group_->setState(EntryGroup::State::Viewing);
    showRow();
    showCounts();
}

void FormKVCorpMember::cancel()
{
    if (!group_->editing())
        return;
    group_->cancelEntry();
    showRow();
}

void FormKVCorpMember::remove()
{
    // Nothing is deleted while the table is closed or positioned outside its rows.
    if (!table_.isOpen() || table_.eof() || table_.bof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!group_->stillThere(table_) || !AskYesNo(QStringLiteral("확실히 삭제하겠습니까 ?\r\r")))
        return;
    if (!ShowTableError(table_.lockRecord()))
        return;
    // A row already marked deleted by then is released with a success status instead of being
    // deleted again; the delete's status goes through ReleaseRecord.
    if (!ShowTableError(ReleaseRecord(table_, table_.deleted() ? xb::Status() : table_.deleteRecord())))
        return;
    // The cursor moves to the row before the deleted one, or to the top when none comes before it.
    xb::Status moved = table_.skip(-1);
    if (moved && table_.bof())
        moved = table_.goTop();
    ShowTableError(moved);
    showRow();
    showCounts();
}

void FormKVCorpMember::pickTitle()
{
    if (!group_->editing())
        return;
    // The title picker reads its values from KVM26, and a pick that is not confirmed leaves the
    // box as it was.
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVM26"), this))
        edits_["KVCMEM03"]->setText(pick.Value);
}

} // namespace nq
