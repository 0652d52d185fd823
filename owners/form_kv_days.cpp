/*
 * Manages one owner's anniversaries: a grid over the owner's rows of KVMS.DBF, and an entry pane
 * whose boxes are tied to the table's fields through kFields. An EntryGroup switches the dialog
 * between viewing and entering, and it enables the list buttons by rights and the entry buttons
 * while editing. The tables open at the first showing only. A save or delete runs SaveAnniversary
 * or DeleteAnniversary inside WriteForOwner. A change also hands over shown_, the row as it was
 * when the change began. Closing keeps the grid layout and the one-off default under kWindowKey.
 */
#include "owners/form_kv_days.h"

#include "owners/anniversaries.h"
#include "owners/form_kv_stat_yang.h"
#include "owners/side_records.h"

#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QShowEvent>

namespace nq {
namespace {

// One key for the window's placement, its grid layout ("셀순서") and its "DataA" setting, so all
// three are kept per window.
const QString kWindowKey = QStringLiteral("KVDays");

const WindowColumns& kColumns = declareColumns({"FormKVDays", "KVMS.DBF", {
    {"KVMS02", "기념일자", 80}, {"KVMS03", "음", 26}, {"KVMS04", "기념내용", 130}, {"KVMS08", "참고사항", 110},
    {"KVMS05", "연중", 34}, {"KVDM05", "양력일자", 80}, {"KVDM06", "음력일자", 80}}});
// The object names here are those the constructor gives the four TxEdits, which the bindings
// attach to by name.
const WindowFields& kFields = declareFields({"FormKVDays", "KVMS.DBF", {
    {"xEditKVMS02", "KVMS02", FieldShape::AsStored}, {"xEditKVMS03", "KVMS03", FieldShape::AsStored},
    {"xEditKVMS04", "KVMS04"}, {"xEditKVMS08", "KVMS08"}}});

} // namespace

FormKVDays::FormKVDays(QWidget* parent) : PlacedDialog(kWindowKey, 180, 190, parent)
{
    setWindowTitle(QStringLiteral(" 기념일관리"));
    applyFormColor(this);
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVMS"));

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    // Builds a labelled TxEdit in the given grid row; its object name must match an entry of
    // kFields or the box stays unbound.
    auto edit = [&](const char* name, const char* caption, int row) {
        auto* e = new TxEdit(box_);
        e->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(QString::fromUtf8(caption), box_);
        label->setBuddy(e);
        fields->addWidget(label, row, 0);
        fields->addWidget(e, row, 1);
        return e;
    };
    date_ = edit("xEditKVMS02", " 기념일자 ", 0);
    date_->setTextFormat(QStringLiteral("9999.99.99"));
    mark_ = edit("xEditKVMS03", "*양음구분 ", 1);
    mark_->setMaxLength(2);
    FollowDateMark(date_, mark_);
    text_ = edit("xEditKVMS04", "*기념내용 ", 2);
    // The lengths cap what can be typed: the text at 20, the note at 16.
    text_->setMaxLength(20);
    note_ = edit("xEditKVMS08", " 참고사항 ", 3);
    note_->setMaxLength(16);
    yearly_ = new QRadioButton(QStringLiteral("연중행사 (매년시행)"), box_);
    oneOff_ = new QRadioButton(QStringLiteral("일회행사 (해당년도)"), box_);
    // Yearly is only the starting choice; a new entry takes the one-off default, and showRecord
    // sets the choice from KVMS05.
    yearly_->setChecked(true);
    fields->addWidget(yearly_, 4, 0, 1, 2);
    fields->addWidget(oneOff_, 5, 0, 1, 2);

    oneOffDefault_ = new QCheckBox(QStringLiteral("일회행사를 초기값으로 지정"), this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));
    auto* hints = new QVBoxLayout;
    for (const char* line : {"연중행사로 지정하면 년도에 상관없이", "매년 해당 월/일에 나타나게 됩니다.",
                             "연중행사로 지정된 기념내역은 ", "{ 일정관리-연중행사 }메뉴에서", "일괄 조회를 할 수 있습니다."})
        hints->addWidget(new QLabel(QString::fromUtf8(line), this));

    // Esc is bound twice: cancel_ goes to the group's entry buttons and close_ to its list
    // buttons, so which one is live follows the group's state.
    keys_ = new KeyMap(this);
    add_ = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startEntry(true); });
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startEntry(false); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    cancel_ = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    // Without autoDefault, Enter in an entry box presses no button of the dialog.
    for (QPushButton* b : {add_, change_, delete_, save_, cancel_, close_})
        b->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(box_);
    side->addWidget(oneOffDefault_);
    side->addLayout(hints);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(grid_, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(count_);
    buttons->addStretch();
    for (QPushButton* b : {add_, change_, delete_, save_, cancel_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(820, 420);

    // The group gates add, change and delete by the rights checks given with them.
    group_ = new EntryGroup(box_, this);
    group_->addListButton(add_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButtons({close_});
    group_->addEntryButtons({save_, cancel_});
    group_->addValueFields({yearly_, oneOff_});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    // applyRights runs after the group has set the buttons, so its narrower rule wins.
    connect(group_, &EntryGroup::stateChanged, this, &FormKVDays::applyRights);
    connect(group_, &EntryGroup::moved, this, &FormKVDays::showRecord);

    connect(grid_, &TableGridView::recordChanged, this, &FormKVDays::showRecord);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    // ChooseOnEnter is given the address of the member, so a hook a test puts in after
    // construction is the one used.
    onChooseMark = [this](QString& mark) { return ChooseDateMark(this, mark); };
    onChooseText = [this](QString& text) { return ChooseListValue(QStringLiteral("KVMS04"), this, text); };
    ChooseOnEnter(mark_, &onChooseMark);
    ChooseOnEnter(text_, &onChooseText);
}

// Both tables close here too, for the case where the dialog goes without done().
FormKVDays::~FormKVDays()
{
    table_.close();
    master_.close();
}

void FormKVDays::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Tables open on the first non-spontaneous showing only; opened_ keeps a later showing from
    // opening them again.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    PinOwner(OwnerKey);
    const QString folder = GetDataFolder();
    // The master table is optional: with no hook, summary stays empty on save. It is ordered only
    // when a key field is given.
    if (OpenMasterTable) {
        if (!ShowTableError(OpenMasterTable(folder, master_, false, false)))
            return;
        if (!MasterKeyField.isEmpty() && !ShowTableError(master_.setOrder(MasterKeyField)))
            return;
    }
    // A scope from the owner key to the same key limits the grid to this owner's rows. Any failure
    // is shown and stops the opening, leaving the group in its first state.
    if (!ShowTableError(OpenTableKVMS(folder, table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("KVMS01"))) ||
        !ShowTableError(table_.setScope(OwnerKey.key(), OwnerKey.key())) || !ShowTableError(table_.goTop()))
        return;
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
    grid_->loadLayout(kWindowKey);
    // Any stored value other than "D", including the default "Y", means yearly is the default for
    // new entries.
    oneOffDefault_->setChecked(ReadStringSetting(kWindowKey, QStringLiteral("DataA"), QStringLiteral("Y")) ==
                               QStringLiteral("D"));
    grid_->setFocus();
}

void FormKVDays::done(int result)
{
    // A reject while entering only cancels the entry; an accept or any other result closes the
    // window.
    if (group_->editing() && result != QDialog::Accepted) {
        cancel();   // Esc while entering cancels the entry, not the window
        return;
    }
    // The layout is kept only when the grid was filled from an open table.
    if (table_.isOpen())
        grid_->saveLayout(kWindowKey);
    table_.close();
    master_.close();
    // Remembered for the next showing; unkept, the default is as it was before.
    std::ignore = WriteStringSetting(kWindowKey, QStringLiteral("DataA"),
                                     oneOffDefault_->isChecked() ? QStringLiteral("D") : QStringLiteral("Y"));
    PlacedDialog::done(result);
}

void FormKVDays::confirm()
{
    // The dialog's confirm goes through the F12 binding, so it takes the same checks as the
    // button.
    keys_->press(Qt::Key_F12);
}

void FormKVDays::applyRights()
{
    // The group follows the rights; a change needs a row as well.
    if (!group_->editing() && (!table_.isOpen() || table_.eof()))
        change_->setEnabled(false);
}

void FormKVDays::updateCount()
{
    // A failed count is shown and counted as 0.
    int n = 0;
    if (table_.isOpen()) {
        const xb::Result<int> counted = CountRecords(table_);
        ShowTableError(counted.status());
        n = counted ? *counted : 0;
    }
    count_->setText(QString::number(n));
}

void FormKVDays::showRecord()
{
    // While entering, grid moves must not overwrite the typed boxes.
    if (group_->editing() || !table_.isOpen())
        return;
    ShowTableError(group_->show(table_));
    // Only "N" in KVMS05 means one-off; any other value, or no row, shows yearly.
    const bool oneOff = !table_.eof() && table_.text(QStringLiteral("KVMS05")) == QStringLiteral("N");
    (oneOff ? oneOff_ : yearly_)->setChecked(true);
    updateCount();
    applyRights();
}

void FormKVDays::startEntry(bool isNew)
{
    // A change needs beginChange to agree; if it refuses, nothing else happens.
    if (!isNew && !group_->beginChange(table_))
        return;
    // This refresh has to come before setState, because showRecord returns at once while editing.
    // The boxes then hold the row as it is now, and shown_ takes that as its base.
    if (!isNew)
        showRecord();
    shown_ = entered();
    group_->setState(isNew ? EntryGroup::State::New : EntryGroup::State::Change);
    if (isNew) {
        // A new entry starts from empty boxes and the remembered one-off or yearly default.
        group_->bindings().clear();
        (oneOffDefault_->isChecked() ? oneOff_ : yearly_)->setChecked(true);
    }
    date_->setFocus();
    date_->selectAll();
}

void FormKVDays::cancel()
{
    group_->cancelEntry();
    showRecord();
    grid_->setFocus();
}

void FormKVDays::save()
{
    // Nothing is written unless the group is editing and its rights and box checks pass.
    if (!group_->editing() || !group_->checkRight() || !group_->checkBoxes())
        return;
    // The owner's contact summary is copied from the master row only when a hook and an open
    // master table exist.
    aDMRecord summary;
    if (FillDMRecord && master_.isOpen())
        FillDMRecord(master_, OwnerKey.paddedNumber(), summary);
    const Anniversary a = entered();
    QString notes;
    const bool isNew = group_->state() == EntryGroup::State::New;
    // Planner messages from the save collect in notes. They do not count as failure and are shown
    // after a successful save.
    if (const xb::Status saved = WriteForOwner(
            OwnerKey, [&] { return SaveAnniversary(table_, OwnerKey, OwnerName, summary, isNew, a, &notes, &shown_); });
        !saved) {
        // A failed change whose row has meanwhile been deleted (and not because the owner is gone)
        // is handed to leaveDeleted instead of showing the error.
        if (!isNew && saved.message() != kOwnerGone && table_.deleted())
            group_->leaveDeleted(table_);   // nothing written: the row is gone
        else
            ShowTableError(saved);
        return;
    }
    if (!notes.isEmpty())
        ShowMessageOK(notes);
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
    grid_->setFocus();
}

Anniversary FormKVDays::entered() const
{
    // The yearly flag is read from the radio button, so a one-off entry is the unchecked yearly_.
    return {date_->text(), mark_->text(), text_->text(), note_->text(), yearly_->isChecked()};
}

void FormKVDays::remove()
{
    // An empty grid gives a message instead of a question.
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // The row is checked to still exist before asking; the question names its date and its trimmed
    // text.
    if (!group_->stillThere(table_) ||
        !AskYesNo(table_.text(QStringLiteral("KVMS02")) + QStringLiteral(" / ") +
                          table_.trimmed(QStringLiteral("KVMS04")) + QStringLiteral("\r\r확실히 삭제하겠습니까?")))
        return;
    QString notes;
    if (!ShowTableError(WriteForOwner(OwnerKey, [&] { return DeleteAnniversary(table_, OwnerName, &notes); })))
        return;
    if (!notes.isEmpty())
        ShowMessageOK(notes);
    // After deleting, the table moves to a neighbouring row so the grid and boxes show a record
    // that exists.
    ShowTableError(table_.goNearest());
    showRecord();
}

} // namespace nq
