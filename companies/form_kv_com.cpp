#include "companies/form_kv_com.h"

#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/rights.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "companies/equipment_labels.h"
#include "companies/form_kv_com_menu.h"
#include "companies/form_kv_com_set.h"
#include "owners/side_records.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

WindowFields sheetBindings()
{
    WindowFields fields{QStringLiteral("FormKVCom"), QString::fromLatin1(equipment::SheetFile), {}};
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part) {
        const QString field = equipment::partField(part);
        fields.bindings.push_back(
            {QStringLiteral("xEdit") + field, field, FieldShape::Trimmed, BoxLook{{}, {}, equipment::PartWidth}});
    }
    return fields;
}

const WindowFields& kFields = declareFields(sheetBindings());

} // namespace

FormKVCom::FormKVCom(QWidget* parent) : PlacedDialog(QStringLiteral("KVCom"), 120, 390, parent)
{
    setObjectName(QStringLiteral("FormKVCom"));
    auto* box = new QGroupBox(this);
    auto* rows = new QGridLayout(box);
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part) {
        const int row = part - equipment::FirstPart;
        QLabel* caption = nullptr;
        if (!equipment::listColumn(part).isEmpty())
            // With a value chosen the focus moves on to the next part.
            caption = clickableCaption(QString(), box, [this, part] {
                if (pickPart(part))
                    edit(part + 1)->setFocus();
            });
        else
            caption = new QLabel(box);
        caption->setObjectName(QStringLiteral("Label") + equipment::partField(part));
        captions_[std::size_t(row)] = caption;
        TxEdit* e = entryBox(kFields.bindings[row], box).edit;
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (equipment::PartWidth + 4));
        edits_[std::size_t(row)] = e;
        if (!equipment::listColumn(part).isEmpty())
            // Enter in a blank box opens its list; with a value chosen, Enter moves on.
            e->setOnKeyDown([this, part, e](int& key, Qt::KeyboardModifiers) {
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsBlank(e->text()) && !pickPart(part))
                    key = 0;
            });
        // Two columns of ten: the computer's parts, then the free items.
        rows->addWidget(caption, row % 10, row / 10 * 2);
        rows->addWidget(e, row % 10, row / 10 * 2 + 1);
    }

    auto* keys = new KeyMap(this, commandButton);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { save(); });
    auto* settings = keys->add(Qt::Key_F9, QStringLiteral("환경설정[F9]"), [this] { changeLabels(); });
    settings->setEnabled(CanAdmin());
    buttons.row->insertWidget(0, settings);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons.row);

    // The sheet is always being entered: there is no list to view.
    group_ = new EntryGroup(nullptr, this);
    group_->setSaveHold(OwnerSaveHold(&owner_));
    group_->setAsksOnClose(false);   // its cancel closes it too, without a question
    group_->addEntryButtons({buttons.confirm, buttons.cancel});
    group_->setBindings(FieldBindings::attach(this, kFields));

    onPickValue = [this](const QString& column, const QString& label) -> std::optional<QString> {
        FormKVComMenu menu(column, label, this);
        if (menu.exec() != QDialog::Accepted)
            return std::nullopt;
        return menu.Value;
    };
    onChangeLabels = [this] {
        FormKVComSet settings(this);
        return settings.exec() == QDialog::Accepted;
    };
}

FormKVCom::~FormKVCom() = default;

void FormKVCom::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (table_.isOpen())
        return;
    setWindowTitle(QStringLiteral(" 기타내역 ( ") + OwnerName.trimmed() + QStringLiteral(" )"));
    // The key is the company's number followed by "C".
    owner_ = Owner{OwnerKind::Company, OwnerKey.chopped(OwnerKey.endsWith(u'C') ? 1 : 0)};
    PinOwner(owner_);
    loadLabels();
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
    if (!ShowTableError(OpenTableKVCOM(GetDataFolder(), table_, false, false)))
        return;
    const xb::Result<bool> found = table_.seek(OwnerKey);
    if (ShowTableError(found.status()) && *found)
        ShowTableError(group_->bindings().show(table_));
    // The sheet is open for typing from here: its save writes only the parts changed
    // since, so that parts another PC saved meanwhile stay.
    group_->markEditStart();
    edit(equipment::FirstPart)->setFocus();
}

void FormKVCom::loadLabels()
{
    const EquipmentLabels labels = ReadEquipmentLabels();
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part)
        captions_[std::size_t(part - equipment::FirstPart)]->setText(EquipmentCaption(part, labels.of(part)));
}

bool FormKVCom::pickPart(int part)
{
    const QString label = captions_[std::size_t(part - equipment::FirstPart)]->text().mid(1);
    const std::optional<QString> value = onPickValue(equipment::listColumn(part), label);
    if (!value)
        return false;
    edit(part)->setText(cutToBytes(*value, equipment::PartWidth).trimmed());
    return true;
}

void FormKVCom::save()
{
    if (!table_.isOpen())
        return;
    // The company's row as it stands now: another PC may have made it since the
    // sheet opened, and then it is changed rather than made twice.
    const xb::Result<bool> found = table_.seek(OwnerKey);
    if (!ShowTableError(found.status()))
        return;
    group_->setState(*found ? EntryGroup::State::Change : EntryGroup::State::New);
    const bool saved = group_->saveBound(table_, nullptr, [this](QtTable& t) {
        return t.setText(QString::fromLatin1(equipment::OwnerKey), OwnerKey);
    });
    if (saved)
        accept();
}

void FormKVCom::changeLabels()
{
    if (onChangeLabels())
        loadLabels();
}

void FormKVCom::done(int result)
{
    table_.close();
    PlacedDialog::done(result);
}

} // namespace nq
