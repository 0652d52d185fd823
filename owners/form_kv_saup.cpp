#include "owners/form_kv_saup.h"

#include "owners/side_records.h"

#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_phones.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// In the order they are laid out, one a row; a box is as wide as its length.
const WindowFields& kFields = declareFields({"FormKVSaup", "JHDOC.DBF", {
    {"xEditJHDOC12", "JHDOC12", FieldShape::AsStored, {"등록번호", "999-99-99999", 12}},
    {"xEditJHDOC34", "JHDOC34", FieldShape::AsStored, {"종사업장번호", "999-99-99999", 12}},
    {"xEditJHDOC04", "JHDOC04", FieldShape::Trimmed, {"대표자명", "", 16}},
    {"xEditJHDOC03", "JHDOC03", FieldShape::Trimmed, {"상    호", "", 32}},
    {"xEditJHDOC05", "JHDOC05", FieldShape::Trimmed, {"주    소", "", 50}},
    {"xEditJHDOC06", "JHDOC06", FieldShape::Trimmed, {"", "", 50}},
    {"xEditJHDOC07", "JHDOC07", FieldShape::Trimmed, {"업    태", "", 32}},
    {"xEditJHDOC09", "JHDOC09", FieldShape::Trimmed, {"종    목", "", 32}},
    {"xEditJHDOC24", "JHDOC24", FieldShape::Trimmed, {"담당자명", "", 30}},
    {"xEditJHDOC25", "JHDOC25", FieldShape::Trimmed, {"휴 대 폰", "", 20}},
    {"xEditJHDOC26", "JHDOC26", FieldShape::Trimmed, {"이 메 일", "", 40}},
    {"ComboBoxJHDOC31", "JHDOC31", FieldShape::ComboText, {"발행구분"}},
    {"xEditJHDOC32", "JHDOC32", FieldShape::Trimmed, {"신분확인"}}}});

const QString kChange = QStringLiteral(" 사업자정보 ( 수정 ) ");
const QString kNew = QStringLiteral(" 사업자정보 ( 신규 ) ");

// A red warning beside a number box, shown while the number fails its check.
QLabel* warning(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    label->hide();
    return label;
}

} // namespace

FormKVSaup::FormKVSaup(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVSaup"), 260, 300, parent)
{
    setObjectName(QStringLiteral("FormKVSaup"));
    setWindowTitle(QStringLiteral(" 사업자등록증"));
    box_ = new QGroupBox(kNew, this);
    auto* grid = new QGridLayout(box_);
    int r = 0;
    TxEdit* edits[11] = {};
    for (const BindingDef& def : kFields.bindings) {
        if (!def.control.startsWith(QLatin1String("xEdit")) || def.field == u"JHDOC32")
            continue;   // the kind and the identity follow the warnings below
        const EntryBox b = entryBox(def, box_);
        b.edit->setMinimumWidth(def.look.length * 7);
        grid->addWidget(b.caption ? b.caption : new QLabel(box_), r, 0);
        grid->addWidget(b.edit, r, 1);
        edits[r++] = b.edit;
    }
    numberError_ = warning(QStringLiteral("사업자번호 오류"), box_);
    subNumberError_ = warning(QStringLiteral("종사업장번호 오류"), box_);
    grid->addWidget(numberError_, 0, 2);
    grid->addWidget(subNumberError_, 1, 2);
    const BindingDef& kindDef = kFields.bindings[kFields.bindings.size() - 2];
    receiptKind_ = new QComboBox(box_);
    receiptKind_->setObjectName(kindDef.control);
    receiptKind_->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
    receiptKind_->setToolTip(QStringLiteral("개인소득공제, 사업자지출증빙"));
    grid->addWidget(new QLabel(kindDef.look.caption, box_), r, 0);
    grid->addWidget(receiptKind_, r++, 1);
    receiptKind_->installEventFilter(this);
    const EntryBox identity = entryBox(kFields.bindings.back(), box_);
    identity.edit->setToolTip(QStringLiteral("주민등록번호, 휴대폰번호, 신용카드번호 / 사업자등록번호, QR코드 ( - 입력가능 )"));
    grid->addWidget(identity.caption, r, 0);
    grid->addWidget(identity.edit, r++, 1);

    auto* keys = new KeyMap(this);
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(buttons);

    group_ = new EntryGroup(nullptr, this);
    group_->setAsksOnClose(false);   // its cancel closes it too, without a question
    group_->addEntryButtons({save, cancel});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setState(EntryGroup::State::Change);
    group_->setSaveHold(OwnerSaveHold(&owner_));

    // The warnings only warn: a failing number is stored all the same.
    connect(edits[0], &TxEdit::exited, this, [this, e = edits[0]] { numberError_->setVisible(!IsValidBusinessNo(e->text())); });
    connect(edits[1], &TxEdit::exited, this,
            [this, e = edits[1]] { subNumberError_->setVisible(!IsValidBusinessNo(e->text())); });
    // The mobile typed is laid out as every mobile box lays it out when left; one the
    // shop did not touch, or a text that is no single number, stays as it is.
    connect(edits[9], &TxEdit::exited, this, [e = edits[9]] {
        if (!e->touched())
            return;
        if (const std::optional<QString> laidOut = PhoneNumberInField(e->text(), e->maxLength()))
            e->setText(laidOut->trimmed());
    });
}

FormKVSaup::~FormKVSaup() = default;

bool FormKVSaup::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the kind box goes on to the identity, as in the text boxes; left to the
    // dialog it would press the default button and save a half-filled form.
    if (watched == receiptKind_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

QString FormKVSaup::searchKey(const QString& registration, const QString& ceo, const QString& name,
                              const QString& identity)
{
    QString key = registration + "," + ceo + "," + name + "," + identity;
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('-'));
    return key;   // the field's width cuts it, at a character boundary
}

xb::Result<bool> FormKVSaup::seekOwn()
{
    xb::Result<bool> found = table_.seek(Number + Kind);
    if (!found)
        return found;
    // The seek compares the key as a prefix: only this number and kind letter count.
    return *found && !table_.deleted() && table_.text("JHDOC01") == Number && table_.text("JHDOC35") == Kind;
}

void FormKVSaup::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    owner_ = Owner{Kind == QLatin1String("C") ? OwnerKind::Company : OwnerKind::Customer, Number};
    PinOwner(owner_);
    if (!ShowTableError(OpenTableJHDOC(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("JHDOC01"))))
        return;
    const xb::Result<bool> found = seekOwn();
    if (!ShowTableError(found.status()))
        return;
    if (*found) {
        box_->setTitle(kChange);
        group_->setState(EntryGroup::State::Viewing);
        ShowTableError(group_->show(table_));
        group_->setState(EntryGroup::State::Change);
    } else {
        fillNew();
    }
}

void FormKVSaup::fillNew()
{
    box_->setTitle(kNew);
    group_->bindings().clear();
    const std::pair<const char*, QString> defaults[] = {
        {"xEditJHDOC03", CompanyName}, {"xEditJHDOC04", CEOName},     {"xEditJHDOC05", Address1},
        {"xEditJHDOC06", Address2},    {"xEditJHDOC24", ContactName}, {"xEditJHDOC25", Mobile},
        {"xEditJHDOC26", EMail}};
    for (const auto& [name, value] : defaults)
        findChild<TxEdit*>(QString::fromLatin1(name))->setText(value.trimmed());
    receiptKind_->setCurrentIndex(0);
}

void FormKVSaup::confirm()
{
    if (!table_.isOpen())
        return;
    const xb::Result<bool> found = seekOwn();
    if (!ShowTableError(found.status()))
        return;
    group_->setState(*found ? EntryGroup::State::Change : EntryGroup::State::New);
    const bool saved = group_->saveBound(table_, nullptr, [this](QtTable& t) -> xb::Status {
        // The search key from the record as written: a name another PC changed
        // meanwhile, which this save left as stored, is in it.
        const QString key = searchKey(t.text(QStringLiteral("JHDOC12")), t.text(QStringLiteral("JHDOC04")),
                                      t.text(QStringLiteral("JHDOC03")), t.text(QStringLiteral("JHDOC32")));
        for (const auto& [field, value] : {std::pair{QStringLiteral("JHDOC01"), Number},
                                           std::pair{QStringLiteral("JHDOC35"), Kind},
                                           std::pair{QStringLiteral("JHDOC65"), key}})
            if (xb::Status s = t.setText(field, value); !s)
                return s;
        return {};
    });
    if (saved)
        accept();
    else
        group_->setState(EntryGroup::State::Change);
}

void FormKVSaup::done(int result)
{
    table_.close();
    PlacedDialog::done(result);
}

} // namespace nq
