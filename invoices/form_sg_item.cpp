/*
 * Edits the item lines of one party in JHDOCLST.DBF: a grid of lines above a group of bound entry
 * boxes, with keys to add, change, delete, print and save. Setup runs on the first non-spontaneous
 * show. It opens the table filtered to PartyNumber and remembers the party's row in PartySet; done
 * closes the table. An EntryGroup switches between viewing and editing, fills the boxes from the
 * current line and writes them back. Amounts are reworked by computeLineAmounts when a box is left
 * and again before a save, and the save holds the party's number under its lock so the line
 * follows a renumbering made elsewhere.
 */
#include "invoices/form_sg_item.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/form_kv_scope41.h"
#include "invoices/form_sg_set.h"
#include "invoices/invoice_amounts.h"
#include "invoices/invoice_parties.h"
#include "invoices/invoice_windows.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kGridKey = QStringLiteral("SGItem");

// Grid columns over the line table; the VAT column (LST19) is shown before the rate (LST18).
const WindowColumns& kColumns = declareColumns({"FormSGItem", "JHDOCLST.DBF", {
    {"LST02", "문서번호", 80},
    {"LST10", "년도", 40},
    {"LST11", "월", 26},
    {"LST12", "일", 26},
    {"LST13", "품 목", 150},
    {"LST14", "규 격", 90},
    {"LST15", "단 가", 90, ColumnAlign::Right, groupedAmount},
    {"LST16", "수 량", 70, ColumnAlign::Right, groupedAmount},
    {"LST17", "공급가액", 100, ColumnAlign::Right, groupedAmount},
    {"LST19", "부 가 세", 90, ColumnAlign::Right, groupedAmount},
    {"LST18", "세율", 36, ColumnAlign::Right}}});

// The order of these bindings matters: the constructor lays out the first 11 by index, and the
// LST20 check box is the last.
const WindowFields& kFields = declareFields({"FormSGItem", "JHDOCLST.DBF", {
    {"xEditLST02", "LST02", FieldShape::Trimmed, {"문서번호", "", 10}},
    {"xEditLST10", "LST10", FieldShape::AsStored, {"년도", "9999"}},
    {"xEditLST11", "LST11", FieldShape::AsStored, {"월", "99"}},
    {"xEditLST12", "LST12", FieldShape::AsStored, {"일", "99"}},
    {"xEditLST13", "LST13", FieldShape::Trimmed, {"품 목", "", 20}},
    {"xEditLST14", "LST14", FieldShape::Trimmed, {"규 격", "", 12}},
    {"xEditLST15", "LST15", FieldShape::Amount, {"단 가", "9,999,999,999", 13}},
    // One digit more than a quantity may have, so that the limit is told, not typed past.
    {"xEditLST16", "LST16", FieldShape::Amount, {"수 량", "99,999,999"}},
    {"xEditLST17", "LST17", FieldShape::Amount, {"공급가액", "9,999,999,999"}},
    {"xEditLST18", "LST18", FieldShape::Integer, {"세율", "999"}},
    {"xEditLST19", "LST19", FieldShape::Amount, {"부 가 세", "9,999,999,999"}},
    {"CheckBoxLST20", "LST20", FieldShape::Check, "Y", ""}}});

} // namespace

FormSGItem::FormSGItem(QWidget* parent) : PlacedDialog(QStringLiteral("SGItem"), 130, 2, parent)
{
    setObjectName(QStringLiteral("FormSGItem"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서"));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridLST"));
    addInvoiceGridMenu(grid_, kGridKey);

    auto* box = new QGroupBox(this);
    auto* fields = new QGridLayout(box);
    // Two blocks of six rows: bindings 0 to 5 sit in grid columns 0 and 1, and bindings 6 to 10
    // sit in columns 2 and 3, rows 0 to 4. That leaves row 5 on the right for the VAT-included
    // check box.
    for (int i = 0; i < 11; ++i) {
        const EntryBox b = entryBox(kFields.bindings[i], box);
        fields->addWidget(b.caption, i % 6 * 1, i < 6 ? 0 : 2);
        fields->addWidget(b.edit, i % 6, i < 6 ? 1 : 3);
    }
    included_ = new QCheckBox(QStringLiteral("단가와 공급가액에 부가세가 "), box);
    // Its object name matches the widget name of the LST20 binding.
    included_->setObjectName(QStringLiteral("CheckBoxLST20"));
    fields->addWidget(included_, 5, 2);
    fields->addWidget(new QLabel(QStringLiteral("이미 포함되어있습니다."), box), 5, 3);
    lastNumber_ = new QLabel(this);
    lastNumber_->setObjectName(QStringLiteral("LabelLastNumber"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("삭제[F4]"), [this] { remove(); });
    auto* invoice = keys_->add(Qt::Key_F7, QStringLiteral("세금계산서 인쇄[F7]"), [this] { print(PaperDocument::Invoice); });
    auto* statement = keys_->add(Qt::Key_F8, QStringLiteral("거래명세서 인쇄[F8]"), [this] { print(PaperDocument::Statement); });
    auto* settings = keys_->add(0, QStringLiteral("환경설정"), [this] { openSettings(); });
    auto* save = keys_->add(0, QStringLiteral("자료저장[F12]"), [this] { SaveLine(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    // Escape, like F12 below, is shared: cancel belongs to the entry buttons and close to the list
    // buttons the group switches between.
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    // F12 closes while browsing and saves while editing.
    keys_->bind(Qt::Key_F12, {close_, save});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("마지막 문서번호:"), this));
    top->addWidget(lastNumber_);
    top->addStretch();
    top->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, change, del, invoice, statement, settings, save, cancelButton, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    group_ = new EntryGroup(box, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButton(invoice, CanPrint);
    group_->addListButton(statement, CanPrint);
    // Each list button is tied to a right; settings needs CanAdmin, while close needs none.
    group_->addListButton(settings, CanAdmin);
    group_->addListButtons({close_});
    group_->addEntryButtons({save, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    // The rate box is read-only, so the rate stays as loaded or as ClearEntry sets it, 10.
    findChild<TxEdit*>(QStringLiteral("xEditLST18"))->setReadOnly(true);
    group_->setTable(table_);
    connect(group_, &EntryGroup::stateChanged, this, &FormSGItem::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormSGItem::ShowCurrentLine);
    // A move also refreshes the counts, so a line deleted elsewhere shows in them.
    connect(group_, &EntryGroup::moved, this, &FormSGItem::showCounts);   // a line deleted elsewhere
    connect(grid_, &TableGridView::recordChanged, this, &FormSGItem::ShowCurrentLine);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [change] { change->click(); });
    // Leaving the price, quantity, supply or rate box reworks the amounts; the VAT box is not
    // among them.
    for (const char* name : {"xEditLST15", "xEditLST16", "xEditLST17", "xEditLST18"})
        connect(findChild<TxEdit*>(QString::fromLatin1(name)), &TxEdit::exited, this, &FormSGItem::workAmounts);
    connect(included_, &QCheckBox::clicked, this, &FormSGItem::workAmounts);

    // This callback asks FormKVScope41, seeded with the current document number. It always copies
    // back number, date and kind, but print goes on only when Confirmed is set.
    askDocument = [this](DocumentRequest& request) {
        FormKVScope41 scope(this);
        scope.DocNumber = request.DocNumber;
        scope.exec();
        request = {scope.DocNumber, scope.DocDate, scope.DocKind};
        return scope.Confirmed;
    };
}

FormSGItem::~FormSGItem() = default;

void FormSGItem::LoadSettings()
{
    Settings = LoadSGMainSettings();
    // Hangul or Latin entry is a hint to the input method: Linux input methods offer
    // no portable way to switch their mode.
    findChild<TxEdit*>(QStringLiteral("xEditLST13"))
        ->setInputMethodHints(Settings.SGS_HANName == u"Y" ? Qt::ImhNone : Qt::ImhPreferLatin);
    findChild<TxEdit*>(QStringLiteral("xEditLST14"))
        ->setInputMethodHints(Settings.SGS_HANSpec == u"Y" ? Qt::ImhNone : Qt::ImhPreferLatin);
}

void FormSGItem::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Setup runs once: a spontaneous show, or a table already open, returns right after the base
    // show.
    if (table_.isOpen() || event->spontaneous())
        return;
    fitToScreen(this);
    grid_->setFixedColor(GetFormColor());
    LoadSettings();
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 - ") + PartyName.trimmed());
    // Each failing step shows its error and stops setup. A failure after the open leaves the table
    // open, so later shows skip setup.
    if (!ShowTableError(OpenTableJHDOCLST(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("LST02"))) ||
        !ShowTableError(table_.setFilter(partyLinesFilter(PartyNumber))))
        return;
    // The party row the lines belong to, whatever number it takes later.
    partyRecord_ = PartySet && PartySet->isOpen() && !PartySet->eof() &&
                           PartySet->text(QStringLiteral("JHDOC01")) == PartyNumber
                       ? PartySet->recNo()
                       : 0;
    // Counts first, then the last line is made current, the grid's saved layout restored, and that
    // line shown.
    showCounts();
    ShowTableError(table_.goBottom());
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    grid_->loadLayout(kGridKey);
    ShowCurrentLine();
}

void FormSGItem::done(int result)
{
    // An open edit is cancelled before the layout is saved and the table closed.
    if (group_->editing())
        cancel();
    if (table_.isOpen()) {
        // The layout is saved only when the table is open, matching the showEvent that loaded it.
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

void FormSGItem::ShowCurrentLine()
{
    if (!table_.isOpen())
        return;
    // At eof the boxes and the check box are cleared rather than left showing the previous line.
    if (table_.eof()) {
        group_->bindings().clear();
        included_->setChecked(false);
        return;
    }
    ShowTableError(group_->show(table_));
}

// The party's lines and the last document number of all lines, as they are after an
// add, a delete or a save here or elsewhere.
void FormSGItem::showCounts()
{
    if (!table_.isOpen())
        return;
    ShowRecordCount(count_, table_, QStringLiteral("%1 건"));
    // Read on a data set of its own: the window's stays on its line.
    QtTable all;
    // The last row of this set, ordered by LST02 over every party, gives the highest document
    // number; the label is left as it was when any step fails.
    if (ShowTableError(OpenTableJHDOCLST(GetDataFolder(), all, false, false)) &&
        ShowTableError(all.setOrder(QStringLiteral("LST02"))) && ShowTableError(all.goBottom()))
        lastNumber_->setText(all.eof() ? QString() : all.trimmed(QStringLiteral("LST02")));
}

void FormSGItem::stateChanged()
{
    const bool editing = group_->editing();
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
    // The rate box stays disabled in every state.
    findChild<TxEdit*>(QStringLiteral("xEditLST18"))->setEnabled(false);
    if (editing) {
        auto* number = findChild<TxEdit*>(QStringLiteral("xEditLST02"));
        number->setFocus();
        number->selectAll();
    } else {
        grid_->setFocus();
    }
}

void FormSGItem::ClearEntry()
{
    // A new line starts dated today, with zero amounts and a rate of 10.
    const QDate today = currentDate();
    const std::pair<const char*, QString> values[] = {
        {"xEditLST02", QString()},   {"xEditLST10", today.toString(QStringLiteral("yyyy"))},
        {"xEditLST11", today.toString(QStringLiteral("MM"))}, {"xEditLST12", today.toString(QStringLiteral("dd"))},
        {"xEditLST13", QString()},   {"xEditLST14", QString()},
        {"xEditLST15", QStringLiteral("0")}, {"xEditLST16", QStringLiteral("0")},
        {"xEditLST17", QStringLiteral("0")}, {"xEditLST18", QStringLiteral("10")},
        {"xEditLST19", QStringLiteral("0")}};
    for (const auto& [name, value] : values)
        findChild<TxEdit*>(QString::fromLatin1(name))->setText(value);
    included_->setChecked(false);
}

void FormSGItem::startNew()
{
    // The state is set first, so the cleared boxes and the focus belong to the new entry.
    group_->setState(EntryGroup::State::New);
    ClearEntry();
    stateChanged();
}

void FormSGItem::startChange()
{
    // When the group refuses the change, the window stays as it was.
    if (!group_->beginChange(table_))
        return;
    ShowCurrentLine();
    group_->setState(EntryGroup::State::Change);
    // start_ keeps the amounts shown when the change began; reworkMerged compares them with what
    // was typed and what is stored at save time.
    start_ = shownInputs();
}

LineInputs FormSGItem::shownInputs() const
{
    const auto number = [this](const char* name) { return ValInt(findChild<TxEdit*>(QString::fromLatin1(name))->text()); };
    return {number("xEditLST15"), number("xEditLST16"), number("xEditLST17"), number("xEditLST18"), included_->isChecked()};
}

xb::Status FormSGItem::reworkMerged(QtTable& line) const
{
    // A price typed here with a quantity another PC saved meanwhile: the supply and
    // VAT are those of the line as merged, never this PC's nor the other's.
    const std::optional<LineAmounts> again = reworkMergedLine(start_, shownInputs(), lineInputs(line));
    if (!again)
        return {};
    if (!again->messages.isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput,
                                   (QStringLiteral("다른 곳에서 그 사이에 바꾼 값과 합하면:\r")
                                    + again->messages.join(QStringLiteral("\r")) + QStringLiteral("\r\r저장하지 않았습니다."))
                                       .toStdString());
    // Each write runs only if the one before succeeded, and the first failure is returned.
    xb::Status s = line.setInteger(QStringLiteral("LST15"), again->price);
    if (s) s = line.setInteger(QStringLiteral("LST16"), again->quantity);
    if (s) s = line.setInteger(QStringLiteral("LST17"), again->supply);
    if (s) s = line.setInteger(QStringLiteral("LST19"), again->vat);
    return s;
}

bool FormSGItem::workAmounts()
{
    // Outside editing, or while already working, it returns true untouched, so a box left again
    // behind a message box does nothing.
    if (!group_->editing() || working_)
        return true;
    const auto box = [this](const char* name) { return findChild<TxEdit*>(QString::fromLatin1(name)); };
    // Worked out from whole values only: a box refused or still typed in is left as
    // the shop has it.
    if (!BoxesFinished({box("xEditLST15"), box("xEditLST16"), box("xEditLST17"), box("xEditLST18")}))
        return false;
    working_ = true;   // a message box takes the focus: the boxes are left again
    const LineAmounts out = computeLineAmounts(
        {box("xEditLST15")->text(), box("xEditLST16")->text(), box("xEditLST17")->text(), box("xEditLST18")->text(),
         included_->isChecked()});
    for (const QString& message : out.messages)
        ShowMessageOK(message);
    // Results are written back even after messages, so the boxes show the corrected values; the
    // false return then stops SaveLine.
    box("xEditLST15")->setText(QString::number(out.price));
    box("xEditLST16")->setText(QString::number(out.quantity));
    box("xEditLST17")->setText(QString::number(out.supply));
    box("xEditLST19")->setText(QString::number(out.vat));
    working_ = false;
    return out.messages.isEmpty();
}

void FormSGItem::SaveLine()
{
    // The line's date is kept in three boxes: checked as one date, first, as every
    // save checks its dates.
    const auto box = [this](const char* name) { return findChild<TxEdit*>(QString::fromLatin1(name)); };
    if (group_->editing() && !CheckSplitDate(*box("xEditLST10"), *box("xEditLST11"), *box("xEditLST12"),
                                             QStringLiteral("거래일자")))
        return;
    // The amounts follow the one rule even when the save key comes before a box is left;
    // a value beyond a limit was corrected in its box and is not stored: the user
    // looks at the corrected line and saves again.
    if (!workAmounts())
        return;
    // The line goes under the party's number as stored now, read under the party's
    // lock and held to the line's write: a renumbering on another PC then either came
    // first or carries this line along.
    QString number = PartyNumber;
    // The party is held only if its row was found at show, the party set is open, and an edit is
    // under way.
    const bool holdsParty = partyRecord_ != 0 && PartySet->isOpen() && group_->editing();
    if (holdsParty) {
        // Moves the party set back to the remembered row if it has moved; a failed move aborts the
        // save.
        if (PartySet->recNo() != partyRecord_ && !ShowTableError(PartySet->go(partyRecord_)))
            return;
        const xb::Result<QString> held = HoldPartyNumber(*PartySet);
        if (!held) {
            // A Busy failure gets the locked-record message; any other failure gets its own
            // message.
            ShowMessageOK(held.status().kind() == xb::ErrorKind::Busy ? lockedRecordMessage(held.status()) : messageOf(held.status()));
            return;
        }
        number = *held;
    }
    const bool changing = group_->state() == EntryGroup::State::Change;
    // Inside the save the line's LST01 takes the held number, and on a change the merged amounts
    // are reworked. A failed write skips the rework and returns its status.
    const bool saved = group_->saveBound(table_, nullptr, [&](QtTable& t) {
        xb::Status s = t.setText(QStringLiteral("LST01"), number);
        return s && changing ? reworkMerged(t) : s;
    });
    // The party lock is released whether or not the save succeeded.
    if (holdsParty)
        ShowTableError(PartySet->unlockRecord());
    if (number != PartyNumber) {
        // Renumbered elsewhere: this window goes on with the party's lines under it.
        PartyNumber = number;
        // The filter follows the new number even if the save itself failed.
        ShowTableError(table_.setFilter(partyLinesFilter(PartyNumber)));
    }
    if (saved) {
        showCounts();
        ShowCurrentLine();
    }
}

void FormSGItem::cancel()
{
    group_->cancelEntry();
    ShowCurrentLine();
}

void FormSGItem::remove()
{
    if (table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!group_->stillThere(table_) || !AskYesNo(QStringLiteral("확실히 삭제하겠습니까?")))
        return;
    // The caption reads 자료삭제 during the delete and goes back to 자료조회 after; the New and Change
    // captions are passed through unchanged.
    group_->setCaptions(QStringLiteral("자료삭제"), group_->caption(EntryGroup::State::New),
                        group_->caption(EntryGroup::State::Change));
    group_->setState(EntryGroup::State::Viewing);
    const xb::Status s = DeleteLocked(table_);
    if (!s)
        ShowMessageOK(s.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(s) : messageOf(s));
    // Counts and the shown line are refreshed even when the delete failed.
    showCounts();
    group_->setCaptions(QStringLiteral("자료조회"), group_->caption(EntryGroup::State::New),
                        group_->caption(EntryGroup::State::Change));
    group_->setState(EntryGroup::State::Viewing);
    ShowCurrentLine();
}

void FormSGItem::print(PaperDocument document)
{
    if (!table_.isOpen() || !PartySet)
        return;
    // The request is seeded with the current line's document number, or left empty at eof.
    DocumentRequest request{table_.eof() ? QString() : table_.trimmed(QStringLiteral("LST02")), {}, {}};
    if (!askDocument(request))
        return;
    if (xb::Status s = PrintPaperDocument(document, table_, *PartySet, PartyNumber, request, Settings); !s)
        ShowMessageOK(messageOf(s));
    // The line is shown again whether the print succeeded or not.
    ShowCurrentLine();
}

void FormSGItem::openSettings()
{
    FormSGSet settings(this);
    // Settings are reloaded only when the settings dialog was accepted.
    if (settings.exec() == QDialog::Accepted)
        LoadSettings();
}

} // namespace nq
