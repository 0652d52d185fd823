/*
 * Maintains the post-code table POSTCODE.DBF as a grid beside an entry box. The table is opened on
 * the first non-spontaneous show and closed in done, which also stores the two option check boxes.
 * An EntryGroup binds the six boxes to their fields, carries out the saves and groups the buttons
 * into list and entry sets. Its stateChanged signal routes to BeginEdit or EndEdit, and every move
 * of the grid, the navigator or the group ends in ShowPostRecord. Saves recompose ETC from the
 * address parts, and F7 rebuilds the whole table under a progress window.
 */
#include "companies/form_post_main.h"

#include "companies/post_codes.h"
#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/tx_zip_code.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

// Keys under which the two option check boxes are kept between openings; the stored value 1 means
// checked.
const QString kAutoInput = QStringLiteral("POSTAUTO");
const QString kAutoModify = QStringLiteral("POSTMODI");

const WindowColumns& kColumns = declareColumns({"FormPostMain", "POSTCODE.DBF", {
    {"ZIPCODE", "우편번호", 70},
    {"ETC", "주          소", 420},
    {"DDD", "DDD", 50}}});

// The entry widths follow the fields, so an edit never cuts what is stored.
const WindowFields& kFields = declareFields({"FormPostMain", "POSTCODE.DBF", {
    {"xEditZIPCODE", "ZIPCODE", FieldShape::Trimmed, {"우편번호", "", 7}},
    {"xEditSIDO", "SIDO", FieldShape::Trimmed, {"시도", "", 4}},
    {"xEditGUGUN", "GUGUN", FieldShape::Trimmed, {"시,군,구명", "", 17}},
    {"xEditDONG", "DONG", FieldShape::Trimmed, {"읍,면,동,리,건물명", "", 52}},
    {"xEditBUNJI", "BUNJI", FieldShape::Trimmed, {"번지,호수", "", 17}},
    {"xEditDDD", "DDD", FieldShape::Trimmed, {"D.D.D", "", 3}}}});

const QColor kViewGrey(0xEB, 0xEB, 0xEB);   // the fields while viewing
// Background of the DDD column, applied by ApplySortOrder.
const QColor kThirdColumn(0xDA, 0xEB, 0xFA);

// Letters typed into the box are kept in upper case.
void upperCaseEntry(TxEdit* edit)
{
    // textEdited fires only on typing, never on setText, so the setText below does not re-enter
    // this handler. The caret is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        const QString upper = typed.toUpper();
        // Text that is already upper case, such as digits and the hyphen, is left untouched.
        if (upper == typed)
            return;
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    });
}

} // namespace

FormPostMain::FormPostMain(QWidget* parent) : PlacedDialog(QStringLiteral("PostMain"), 120, 12, parent)
{
    setObjectName(QStringLiteral("FormPostMain"));
    setWindowTitle(QStringLiteral(" 전국우편번호"));

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridPost"));
    // The menu is a child of the grid. It opens at the clicked point, mapped from viewport to
    // screen coordinates.
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                    [this] { exportToExcel(); });
    menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    for (int i = 0; i < kFields.bindings.size(); ++i) {
        const BindingDef& def = kFields.bindings[i];
        const EntryBox b = entryBox(def, box_);
        // Width is the field length, at least 4, plus two, in zero widths. The 3-character DDD box
        // gets 6, the 52-character DONG box 54.
        b.edit->setFixedWidth(b.edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (std::max(def.look.length, 4) + 2));
        fields->addWidget(b.caption, i, 0);
        fields->addWidget(b.edit, i, 1, Qt::AlignLeft);
        if (def.field == QStringLiteral("ZIPCODE"))
            zip_ = b.edit;
        else if (def.field == QStringLiteral("SIDO"))
            sido_ = b.edit;
        // Only the post code and DDD boxes force upper case.
        if (def.field == QStringLiteral("ZIPCODE") || def.field == QStringLiteral("DDD"))
            upperCaseEntry(b.edit);
    }
    position_ = new QLabel(box_);
    position_->setObjectName(QStringLiteral("LabelPosition"));
    // The position label sits in the row after the last field, in the edit column.
    fields->addWidget(position_, int(kFields.bindings.size()), 1);

    autoInput_ = new QCheckBox(QStringLiteral("자동입력기능"), this);
    autoModify_ = new QCheckBox(QStringLiteral("자동수정기능"), this);
    auto* sortBox = new QGroupBox(QStringLiteral("정렬순서"), this);
    byZip_ = new QRadioButton(QStringLiteral("우편번호순"), sortBox);
    byAddress_ = new QRadioButton(QStringLiteral("주소순"), sortBox);
    byZip_->setChecked(true);
    auto* sortLayout = new QVBoxLayout(sortBox);
    sortLayout->addWidget(byZip_);
    sortLayout->addWidget(byAddress_);
    // Only byZip_ is connected. The two buttons are exclusive, so choosing 주소순 toggles byZip_ off
    // and reorders too.
    connect(byZip_, &QRadioButton::toggled, this, [this] { ApplySortOrder(); });

    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("삭제[F4]"), [this] { remove(); });
    auto* findButton = keys_->add(Qt::Key_F5, QStringLiteral("검색[F5]"), [this] { find(); });
    rebuild_ = keys_->add(Qt::Key_F7, QStringLiteral("자료구성[F7]"), [this] { rebuild(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    // Esc is bound twice. The cancel button joins the group's entry buttons and 완료 its list
    // buttons below.
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });

    auto* side = new QVBoxLayout;
    side->addWidget(box_);
    side->addWidget(autoInput_);
    side->addWidget(autoModify_);
    side->addWidget(sortBox);
    side->addStretch();
    grid_->setMinimumWidth(580);   // the three columns whole
    auto* top = new QHBoxLayout;
    top->addWidget(grid_, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    for (QPushButton* b : {add, change, del, findButton, rebuild_, saveButton, cancelButton, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1060, 600);

    group_ = new EntryGroup(box_, this);
    // Add, change, delete and rebuild each depend on a right; find and close do not.
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButton(rebuild_, CanAdmin);
    group_->addListButtons({findButton, close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    connect(group_, &EntryGroup::moved, this, &FormPostMain::ShowPostRecord);
    connect(group_, &EntryGroup::stateChanged, this, [this] {
        if (group_->editing())
            BeginEdit();
        else
            EndEdit();
    });
    connect(grid_, &TableGridView::recordChanged, this, &FormPostMain::ShowPostRecord);
    connect(navigator, &TableNavigator::moved, this, &FormPostMain::ShowPostRecord);
    // A double-click acts only while the change button is enabled, so it follows the same right
    // and state as F3.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [change] {
        if (change->isEnabled())
            change->click();
    });

    // find calls whatever this holds; the default opens the post-code picker. When it is emptied,
    // find searches nothing.
    OnPickAddress = [](QWidget* owner) { return TxZipCode().PickAddress(false, owner); };
}

FormPostMain::~FormPostMain() = default;

void FormPostMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // showEvent runs on every show. An open table or a spontaneous show skips the setup, so it
    // runs once per opening.
    if (table_.isOpen() || event->spontaneous())
        return;
    grid_->setFixedColor(GetFormColor());
    autoInput_->setChecked(ReadFoundChoice(kAutoInput) == 1);
    autoModify_->setChecked(ReadFoundChoice(kAutoModify) == 1);
    // When the open fails, the window stays up with no table, and every action checks isOpen
    // first.
    if (!ShowTableError(OpenTablePOSTCODE(GetDataFolder(), table_, false, false)))
        return;
    ShowTableError(table_.goTop());
    group_->setState(EntryGroup::State::Viewing);
    EndEdit();
    ApplySortOrder();
    ShowPostRecord();
}

void FormPostMain::done(int result)
{
    // While runBusy runs the rebuild, done returns at once, so the window cannot close mid-run.
    if (busy())
        return;
    // A pending entry is cancelled, not saved.
    if (group_->editing())
        cancel();
    if (table_.isOpen()) {
        table_.close();
        // Unkept, the next showing has the options as they were.
        std::ignore = WriteFoundChoice(kAutoInput, autoInput_->isChecked() ? 1 : 0);
        std::ignore = WriteFoundChoice(kAutoModify, autoModify_->isChecked() ? 1 : 0);
    }
    PlacedDialog::done(result);
}

void FormPostMain::ShowPostRecord()
{
    if (!table_.isOpen())
        return;
    // The place in the order the grid lists the codes, not in the file: a code added
    // goes last in the file but where it sorts in the list.
    position_->setText(QStringLiteral("%1 / %2").arg(table_.liveOrderNo()).arg(table_.liveRecordCount()));
    // While editing, the boxes hold the user's input; only the position label is refreshed.
    if (group_->editing())
        return;
    // Past the last row there is no record to show, so the boxes are emptied.
    if (table_.eof()) {
        group_->bindings().clear();
        return;
    }
    ShowTableError(group_->show(table_));
}

void FormPostMain::EndEdit()
{
    group_->setState(EntryGroup::State::Viewing);
    grid_->setEnabled(true);   // also after a search
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(kViewGrey);
    grid_->setFocus();
}

void FormPostMain::BeginEdit()
{
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(Qt::white);
    zip_->setFocus();
    zip_->selectAll();
}

void FormPostMain::ApplySortOrder()
{
    if (!table_.isOpen())
        return;
    // The tag is ZIPCODE or ETC. ETC holds the composed address text, so 주소순 sorts by it.
    ShowTableError(table_.setOrder(byZip_->isChecked() ? QStringLiteral("ZIPCODE") : QStringLiteral("ETC")));
    // The grid paints the column of the current tag yellow itself.
    highlightColumn(grid_, QStringLiteral("DDD"), kThirdColumn);
    // A new tag changes the row's place in the order, so the position label is refreshed.
    ShowPostRecord();
}

void FormPostMain::PrepareNewEntry()
{
    const FieldBindings& b = group_->bindings();
    if (!autoInput_->isChecked()) {
        // The post code keeps the shown row's value, selected for typing over.
        for (const QString& field : {QStringLiteral("SIDO"), QStringLiteral("GUGUN"), QStringLiteral("DONG"),
                                     QStringLiteral("BUNJI"), QStringLiteral("DDD")})
            static_cast<TxEdit*>(b.widgetOf(field))->setText(QString());
        zip_->setFocus();
        zip_->selectAll();
        return;
    }
    // A copy of the current row; only the last three post-code digits are left to type.
    ShowTableError(b.show(table_));
    // For a shown ZIPCODE "123-456" the box becomes "123-   ". Selection (4, 3) covers the three
    // blanks after the hyphen, so typing replaces them.
    zip_->setText(table_.text(QStringLiteral("ZIPCODE")).left(3) + QStringLiteral("-   "));
    zip_->setFocus();
    zip_->setSelection(4, 3);
}

void FormPostMain::startNew()
{
    if (!table_.isOpen())
        return;
    group_->setState(EntryGroup::State::New);
    PrepareNewEntry();
}

void FormPostMain::startChange()
{
    // Nothing happens when beginChange refuses. The boxes are refreshed before the state becomes
    // Change, because once editing, ShowPostRecord leaves them alone.
    if (!group_->beginChange(table_))
        return;
    ShowPostRecord();
    group_->setState(EntryGroup::State::Change);
}

void FormPostMain::save()
{
    if (!table_.isOpen())
        return;
    // The row after the changed one comes next (the last row stays), found before the
    // save because a new post code may move the row in the order.
    std::uint32_t next = 0;
    // Only a change made with 자동수정기능 checked moves on afterwards; a new entry or an unchecked box
    // stays on the saved row.
    if (autoModify_->isChecked() && group_->state() == EntryGroup::State::Change) {
        const std::uint32_t here = table_.recNo();
        const xb::Status moved = table_.goNearest();
        if (moved)
            next = table_.recNo();
        // A failed goNearest stops here with next still 0. Otherwise the table goes back to the
        // edited row, so the save works on the row being edited.
        if (!ShowTableError(moved) || !ShowTableError(table_.go(here)))
            return;
    }
    // The hook sets ETC from SIDO, GUGUN, DONG and BUNJI, so the address text and the 주소순 order
    // follow the parts typed.
    const bool saved = group_->saveBound(table_, nullptr, [](QtTable& t) {
        return t.setText(QStringLiteral("ETC"), ComposePostSearchText(t.text(QStringLiteral("SIDO")),
                                                                      t.text(QStringLiteral("GUGUN")),
                                                                      t.text(QStringLiteral("DONG")),
                                                                      t.text(QStringLiteral("BUNJI"))));
    });
    // A failed save keeps the entry open with focus back in the post code.
    if (!saved) {
        zip_->setFocus();
        return;
    }
    // With next still 0, the table stays on the saved row.
    if (next != 0)
        ShowTableError(table_.go(next));
    ShowPostRecord();
}

void FormPostMain::cancel()
{
    group_->cancelEntry();
    ShowPostRecord();
}

void FormPostMain::remove()
{
    // Refuses when there is no row: the table is closed or empty, or the cursor is past the last
    // row.
    if (!table_.isOpen() || table_.recordCount() == 0 || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // When stillThere refuses, nothing is asked or deleted.
    if (!group_->stillThere(table_))
        return;
    box_->setTitle(QStringLiteral("자료삭제"));
    const QString question = table_.text(QStringLiteral("ZIPCODE")) + QStringLiteral("\r\r") +
                             table_.trimmed(QStringLiteral("ETC")) + QStringLiteral("\r\r확실히 삭제하겠습니까?");
    if (AskYesNo(question))
        ShowTableError(DeleteLocked(table_));
    // Whether or not the user confirmed, the group returns to viewing and the boxes show the row
    // now current.
    EndEdit();
    ShowPostRecord();
}

void FormPostMain::find()
{
    if (!table_.isOpen())
        return;
    box_->setTitle(QStringLiteral("자료찾기"));
    // The grid stays disabled during the pick; EndEdit enables it again.
    grid_->setEnabled(false);
    // A missing hook or a cancelled pick gives 0, and the table stays where it was.
    const std::uint32_t record = OnPickAddress ? OnPickAddress(this) : 0;
    if (record > 0)
        ShowTableError(table_.go(record));
    EndEdit();
    ShowPostRecord();
}

void FormPostMain::rebuild()
{
    if (!table_.isOpen())
        return;
    if (!AskYesNo(QStringLiteral("이 작업은 지역번호(DDD)와 행정단위주소를 재구성합니다.\r평상시는 이 작업을 하실 "
                                 "필요가 없습니다\r\r확실히 실행하겠습니까?")))
        return;
    box_->setTitle(QStringLiteral("자료정리"));
    xb::Status run;
    // While this runs, busy() holds, so done refuses to close. The result is kept in run and shown
    // only after the cursor and progress window are gone.
    runBusy({rebuild_}, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FormProgress progress(this);
        progress.SetTitle(QStringLiteral("우편번호 지역번호 재구성작업"));
        // The maximum is the record count and the position is the record number the rebuild
        // reports, so the bar fills as the record numbers rise.
        progress.SetMaximum(int(table_.recordCount()));
        progress.show();
        // The grid neither reads nor follows the table meanwhile; the row shown
        // before comes back, whatever ends the run.
        TableWalk walk(table_);
        run = walk.end(RebuildPostCodes(table_, [&](std::uint32_t record) { progress.SetPosition(int(record)); }));
        progress.close();
        QApplication::restoreOverrideCursor();
    });
    ShowTableError(run);
    EndEdit();
    ShowPostRecord();
}

void FormPostMain::exportToExcel()
{
    if (!table_.isOpen())
        return;
    // The export reads table_ directly, in its current order. ETC is exported last, although it
    // has no entry box.
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    excel.ColumnPairs = {{QStringLiteral("ZIPCODE"), QStringLiteral("우편번호")}, {QStringLiteral("SIDO"), QStringLiteral("시도")},
                         {QStringLiteral("GUGUN"), QStringLiteral("구군")},      {QStringLiteral("DONG"), QStringLiteral("동")},
                         {QStringLiteral("BUNJI"), QStringLiteral("번지")},      {QStringLiteral("DDD"), QStringLiteral("지역번호")},
                         {QStringLiteral("ETC"), QStringLiteral("주소")}};
    excel.FormKey = QStringLiteral("postcode");
    excel.exec();
}

} // namespace nq
