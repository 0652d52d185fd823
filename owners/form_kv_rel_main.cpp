/*
 * Lists and edits the related persons of one owner in KVREL.DBF. showEvent opens the table once
 * and narrows it to the rows whose KVREL01 is the owner's key. The grid shows that view, and the
 * EntryGroup binds the field boxes to its current row. The group's state drives the flow. Viewing
 * shows the row under the grid. New clears the boxes and fills defaults. Change starts only when
 * beginChange allows it. save writes the boxes and then the owner's key under the owner's lock and
 * returns to Viewing. done keeps the grid's layout and closes the table.
 */
#include "owners/form_kv_rel_main.h"

#include "owners/side_records.h"
#include "common/widgets/window_parts.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "common/windows/tx_zip_code.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "xbase/expr.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// Each column is a field, its caption and its width in pixels; the key field KVREL01 comes last.
const WindowColumns& kColumns = declareColumns({"FormKVRelMain", "KVREL.DBF", {
    {"KVREL03", "고객성명", 90}, {"KVREL04", "고객정보", 90}, {"KVREL02", "구분일자", 80},
    {"KVREL05", "주민번호", 100}, {"KVREL06", "참고사항1", 90}, {"KVREL07", "참고사항2", 90},
    {"KVREL12", "휴대폰번호", 100}, {"KVREL22", "직장주소(시,구,동)", 160}, {"KVREL23", "직장(번지,호)", 160},
    {"KVREL24", "직장상호", 120}, {"KVREL25", "직장부서", 90}, {"KVREL26", "직장직책", 90},
    {"KVREL27", "직장전화1", 100}, {"KVREL29", "직장전화2", 100}, {"KVREL32", "자택주소(시,구,동)", 160},
    {"KVREL33", "자택주소(번지,호)", 160}, {"KVREL34", "자택전화1", 100}, {"KVREL36", "자택전화2", 100},
    {"KVREL01", "관리번호", 80}}});

// The boxes in the order they are laid out: a box whose look has no caption goes
// beside the one before.
const WindowFields& kFields = declareFields({"FormKVRelMain", "KVREL.DBF", {
    {"xEditKVREL03", "KVREL03", FieldShape::Trimmed, {"고객성명", "", 22}},
    {"xEditKVREL04", "KVREL04", FieldShape::Trimmed, {"고객정보", "", 22}},
    {"xEditKVREL02", "KVREL02", FieldShape::AsStored, {"*구분일자  ", "9999.99.99"}},
    {"xEditKVREL05", "KVREL05", FieldShape::AsStored, {"주민등록", "999999-9999999"}},
    {"xEditKVREL32", "KVREL32", FieldShape::Trimmed, {"자택주소", "", 40}},
    {"xEditKVREL33", "KVREL33", FieldShape::Trimmed, {"", "", 40}},
    {"xEditKVREL34", "KVREL34", FieldShape::AsStored, {"전화번호", "####-#########"}},
    {"xEditKVREL36", "KVREL36", FieldShape::AsStored, {"", "####-#########"}},
    {"xEditKVREL12", "KVREL12", FieldShape::AsStored, {"휴 대 폰", "###-##########"}},
    {"xEditKVREL06", "KVREL06", FieldShape::Trimmed, {"참고사항", "", 10}},
    {"xEditKVREL07", "KVREL07", FieldShape::Trimmed, {"", "", 14}},
    {"xEditKVREL22", "KVREL22", FieldShape::Trimmed, {"직장주소", "", 40}},
    {"xEditKVREL23", "KVREL23", FieldShape::Trimmed, {"", "", 40}},
    {"xEditKVREL27", "KVREL27", FieldShape::AsStored, {"전화번호", "####-#########"}},
    {"xEditKVREL29", "KVREL29", FieldShape::AsStored, {"", "####-#########"}},
    {"xEditKVREL24", "KVREL24", FieldShape::Trimmed, {"직장상호", "", 30}},
    {"xEditKVREL25", "KVREL25", FieldShape::Trimmed, {"직장부서", "", 14}},
    {"xEditKVREL26", "KVREL26", FieldShape::Trimmed, {"*직   책", "", 14}}}});

// The five phone boxes; only KVREL12 takes the mobile prefix, the rest take an area code.
const char* const kPhones[] = {"xEditKVREL34", "xEditKVREL36", "xEditKVREL27", "xEditKVREL29", "xEditKVREL12"};

} // namespace

FormKVRelMain::FormKVRelMain(QWidget* parent) : PlacedDialog(QStringLiteral("RelMain"), 140, 130, parent)
{
    setObjectName(QStringLiteral("FormKVRelMain"));
    setWindowTitle(QStringLiteral(" 관계인 자료"));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVREL"));
    // The name column is yellow except in the selected row.
    grid_->setCellBackground([](const QString& field, const QString&, bool selected) {
        return field == QLatin1String("KVREL03") && !selected ? QColor(Qt::yellow) : QColor();
    });

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    count_ = new QLabel(box_);
    count_->setObjectName(QStringLiteral("LabelRecordCount"));
    fields->addWidget(count_, 0, 0, 1, 2);
    // Row 0 holds the count. Each captioned box first moves to a new row, so the first box lands
    // on row 2. A box with an empty caption joins the row before: the ten- and fourteen-character
    // note boxes share one row.
    int row = 1;
    int column = 0;
    for (const BindingDef& def : kFields.bindings) {
        std::function<void()> onCaption;   // a starred caption acts on its box
        // Only the starred captions (구분일자 and 직책) get a click handler, which captionClicked
        // dispatches by box name.
        if (def.look.caption.startsWith(QLatin1Char('*')))
            onCaption = [this, name = def.control] { captionClicked(name); };
        const EntryBox b = entryBox(def, box_, onCaption);
        if (b.caption) {
            ++row;
            column = 0;
            fields->addWidget(b.caption, row, column++);
        }
        fields->addWidget(b.edit, row, column++);
    }

    auto* keys = new KeyMap(this);
    new_ = keys->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    change_ = keys->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    delete_ = keys->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* saveButton = keys->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    // Escape is bound twice. Below, 저장취소 is put among the group's entry buttons and 작업완료 among its
    // list buttons.
    close_ = keys->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change_, delete_, saveButton, cancelButton, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box_);
    layout->addLayout(buttons);

    group_ = new EntryGroup(box_, this);
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButtons({close_});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    connect(group_, &EntryGroup::moved, this, &FormKVRelMain::showRecord);

    // While a record is being entered, moving in the grid does not overwrite the boxes.
    connect(grid_, &TableGridView::recordChanged, this, [this] {
        if (!group_->editing())
            showRecord();
    });

    edit("xEditKVREL02")->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // With the dots removed, the bare date mask counts as empty. Enter then opens the
        // calendar, and setting key to 0 keeps Enter from acting further.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit("xEditKVREL02")->text().trimmed().remove('.').isEmpty()) {
            key = 0;
            pickDate();
        }
    });
    edit("xEditKVREL26")->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit("xEditKVREL26")->text().trimmed().isEmpty()) {
            key = 0;
            pickTitle();
        }
    });
    // Enter in an address's first line looks the address up; the two phones of the
    // address take its area code.
    const struct {
        const char* line1;
        const char* line2;
        const char* phone1;
        const char* phone2;
    } addresses[] = {{"xEditKVREL32", "xEditKVREL33", "xEditKVREL34", "xEditKVREL36"},
                     {"xEditKVREL22", "xEditKVREL23", "xEditKVREL27", "xEditKVREL29"}};
    for (const auto& a : addresses) {
        edit(a.line1)->setOnKeyDown([this, a](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return;
            // Enter in an address's first line is always consumed, even when the lookup is
            // abandoned.
            key = 0;
            TxZipCode zip;
            if (!zip.SeekAddress(edit(a.line1)->text(), edit(a.line2)->text(), false, this))
                return;
            edit(a.line1)->setText(zip.Address1);
            edit(a.line2)->setText(zip.Address2);
            for (const char* phone : {a.phone1, a.phone2})
                edit(phone)->setText(zip.AreaCode.trimmed() + QLatin1Char('-') + edit(phone)->text().mid(5));
            edit(a.line2)->setFocus();
        });
    }
    // Entering a phone selects the number after the mobile prefix or the area code.
    for (const char* name : kPhones)
        edit(name)->setPhonePrefix(QByteArray(name) == "xEditKVREL12" ? TxEdit::PhonePrefix::Mobile
                                                                       : TxEdit::PhonePrefix::AreaCode);
}

FormKVRelMain::~FormKVRelMain() = default;

TxEdit* FormKVRelMain::edit(const char* name) const
{
    // Boxes are found by object name on each call, using the names declared in kFields.
    return findChild<TxEdit*>(QString::fromLatin1(name));
}

void FormKVRelMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The table is opened and narrowed only on the first show from code.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    PinOwner(RecordOwner);
    const QString key = RecordOwner.relatedPersonsKey();
    // The scope narrows to the key as a prefix (a company key shares the customer's);
    // the filter compares the whole field.
    if (!ShowTableError(OpenTableKVREL(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("KVREL01"))) || !ShowTableError(table_.setScope(key, key)) ||
        !ShowTableError(table_.setFilter(QStringLiteral("rtrim(KVREL01) == ") +
                                         QString::fromStdString(xb::quoteLiteral(key.toStdString())))) ||
        !ShowTableError(table_.goBottom()))
        return;
    grid_->loadLayout(QStringLiteral("KVRelMain"));
    viewing();
}

int FormKVRelMain::countInView()
{
    if (!table_.isOpen())
        return 0;
    // Counts the rows in the current scope and filter. A failed count shows its error and reads as
    // 0.
    const xb::Result<int> counted = CountRecords(table_);
    ShowTableError(counted.status());
    return counted ? *counted : 0;
}

void FormKVRelMain::showRecord()
{
    count_->setText(QString::number(countInView()));
    // An empty view leaves the table at eof, and then the boxes are cleared.
    if (table_.isOpen() && !table_.eof())
        ShowTableError(group_->show(table_));
    else
        group_->bindings().clear();
}

void FormKVRelMain::viewing()
{
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void FormKVRelMain::startNew()
{
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
    // A new row starts with today's date as yyyy.MM.dd and "01" in the mobile box, and focus goes
    // to the name.
    edit("xEditKVREL02")->setText(currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    edit("xEditKVREL12")->setText(QStringLiteral("01"));
    edit("xEditKVREL03")->setFocus();
    edit("xEditKVREL03")->selectAll();
}

void FormKVRelMain::startChange()
{
    // If beginChange refuses, the window stays in Viewing. Otherwise the row is shown again as
    // beginChange left the table before editing starts.
    if (!group_->beginChange(table_))
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
    edit("xEditKVREL03")->setFocus();
    edit("xEditKVREL03")->selectAll();
}

void FormKVRelMain::save()
{
    if (!table_.isOpen())
        return;
    bool saved = false;
    // The lambda always returns success, so s reports only the owner's lock. NotFound is shown as
    // the owner-gone message.
    const xb::Status s = WriteForOwner(RecordOwner, [&]() -> xb::Status {
        // The boxes, then the owner's key the row belongs to.
        saved = group_->saveBound(table_, nullptr, [this](QtTable& t) {
            return t.setText(QStringLiteral("KVREL01"), RecordOwner.relatedPersonsKey());
        });
        return {};
    });
    if (!s) {
        ShowMessageOK(s.kind() == xb::ErrorKind::NotFound ? QString::fromUtf8(kOwnerGone) : messageOf(s));
        return;
    }
    // When saveBound returns false, the group stays in entry and the typed values remain.
    if (saved)
        viewing();
}

void FormKVRelMain::cancel()
{
    group_->cancelEntry();
    viewing();
}

void FormKVRelMain::remove()
{
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // The row is checked with stillThere before the question, which names the person by KVREL03
    // and KVREL04.
    if (!group_->stillThere(table_) ||
        !AskYesNo(table_.text(QStringLiteral("KVREL03")) + QStringLiteral(" ") + table_.text(QStringLiteral("KVREL04")) +
                  QStringLiteral("\r\r") + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
        return;
    ShowTableError(DeleteLocked(table_));
    // Refreshes the count and the boxes for whichever row is current after the delete.
    showRecord();
}

void FormKVRelMain::captionClicked(const QString& box)
{
    if (!group_->editing())
        return;   // the boxes take nothing while a record is only shown
    if (box == u"xEditKVREL02")
        pickDate();
    else if (box == u"xEditKVREL26")
        pickTitle();
}

void FormKVRelMain::pickDate()
{
    QString date = edit("xEditKVREL02")->text();
    if (PickDate(date, this))
        edit("xEditKVREL02")->setText(date);
}

void FormKVRelMain::pickTitle()
{
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVM26"), this))
        edit("xEditKVREL26")->setText(cutToBytes(pick.Value, 10));   // ten columns, no half syllable
}

void FormKVRelMain::done(int result)
{
    // The layout is saved only when the table was opened, matching showEvent, which loads it only
    // after a successful open.
    if (table_.isOpen())
        grid_->saveLayout(QStringLiteral("KVRelMain"));
    table_.close();
    PlacedDialog::done(result);
}

} // namespace nq
