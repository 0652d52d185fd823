#include "owners/form_kv_fam.h"

#include "owners/form_kv_stat_yang.h"
#include "owners/side_records.h"

#include "common/data/anniversary_tables.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QPushButton>

namespace nq {
namespace {

} // namespace

FormKVFam::FormKVFam(QWidget* parent) : PlacedDialog(QStringLiteral("KVFam"), 120, 300, parent)
{
    setWindowTitle(QStringLiteral(" 가족사항"));
    applyFormColor(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);   // twenty rows close together fit a desktop with a task bar
    const char* captions[] = {"성   명", "*가족관계", "생년월일", "*양/음", "참고사항"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(captions[c]), this), 0, c);
    for (int i = 0; i < kFamilySlots; ++i) {
        auto make = [&](const char* name, int column, int bytes) {
            auto* e = new TxEdit(this);
            e->setObjectName(QString::fromLatin1(name) + QString::number(i + 1));
            if (bytes > 0)
                e->setMaxLength(bytes);
            grid->addWidget(e, i + 1, column);
            return e;
        };
        Row& r = rows_[std::size_t(i)];
        r.name = make("xEditName", 0, 30);
        // As wide as the pick list's values; an older table's narrower field refuses
        // a relation it cannot hold when the family is saved.
        r.relation = make("xEditRel", 1, kFamilyRelationWidth);
        r.birthday = make("xEditBirth", 2, 0);
        r.birthday->setTextFormat(QStringLiteral("9999.99.99"));
        r.birthday->setTakesZeroDate(true);   // "0000.00.00" removes the member
        r.birthday->setAccessibleName(QStringLiteral("%1번째 줄의 생년월일").arg(i + 1));
        r.mark = make("xEditMark", 3, 2);
        FollowDateMark(r.birthday, r.mark);
        r.note = make("xEditNote", 4, 14);
        ChooseOnEnter(r.relation, &onChooseRelation);
        ChooseOnEnter(r.mark, &onChooseMark);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("생년월일을 '0000.00.00'으로 입력하면 저장되지"), this));
    layout->addWidget(new QLabel(QStringLiteral("않으며 자동으로 삭제되어집니다."), this));
    auto* keys = new KeyMap(this);
    const DialogButtons buttons = makeDialogButtons(this, *keys, QStringLiteral("자료저장[F12]"),
                                                    QStringLiteral("저장취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
    MarkSavesEntry(buttons.confirm);

    onChooseRelation = [this](QString& relation) { return ChooseListValue(QStringLiteral("QT032"), this, relation); };
    onChooseMark = [this](QString& mark) { return ChooseDateMark(this, mark); };
}

void FormKVFam::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    PinOwner(OwnerKey);
    const xb::Result<FamilySlots> loaded = LoadFamily(OwnerKey);
    if (!ShowTableError(loaded.status()))
        return;
    readable_ = true;
    loaded_ = *loaded;
    for (int i = 0; i < kFamilySlots; ++i) {
        const FamilyMember& m = loaded_[std::size_t(i)];
        const Row& r = rows_[std::size_t(i)];
        r.name->setText(m.name);
        r.relation->setText(m.relation);
        r.birthday->setText(m.birthday);
        r.mark->setText(m.mark);
        r.note->setText(m.note);
    }
}

FamilySlots FormKVFam::edited() const
{
    FamilySlots members;
    for (int i = 0; i < kFamilySlots; ++i) {
        const Row& r = rows_[std::size_t(i)];
        // Compared with the loaded values as they were shown, so an untouched row
        // counts as unchanged.
        QString birthday = r.birthday->text();
        const QString& before = loaded_[std::size_t(i)].birthday;
        if (IsBlank(birthday) && IsBlank(before))
            birthday = before;   // the empty mask is no change of an empty birthday
        QString mark = r.mark->text();
        if (mark.trimmed().isEmpty() && loaded_[std::size_t(i)].mark.trimmed().isEmpty())
            mark = loaded_[std::size_t(i)].mark;
        members[std::size_t(i)] = {r.name->text().trimmed(), r.relation->text().trimmed(), birthday, mark,
                                 r.note->text().trimmed()};
    }
    return members;
}

void FormKVFam::confirm()
{
    if (!readable_) {
        reject();   // what could not be read is not written over
        return;
    }
    if (!CheckWriteRight(WriteRight::Change))
        return;
    // A birthday is a day of its row's calendar, empty, or the "0000.00.00" that
    // removes the member: the rows and their birthday anniversaries are written alike.
    // Only a birthday or mark changed here is judged: a row stored earlier, which this
    // save leaves as it is, never blocks the others.
    const FamilySlots typed = edited();
    for (int i = 0; i < kFamilySlots; ++i) {
        const FamilyMember& was = loaded_[std::size_t(i)];
        const FamilyMember& now = typed[std::size_t(i)];
        if (now.birthday == was.birthday && now.mark == was.mark)
            continue;
        if (!CheckBox(*rows_[std::size_t(i)].birthday, QStringLiteral("%1번째 줄의 생년월일").arg(i + 1)))
            return;
    }
    // The rows as the boxes hand them on once checked ("1980.5.3" is 1980.05.03).
    const FamilySlots members = edited();
    QString notes;
    xb::Status s;
    {
        WaitCursor wait;
        // Under the owner's record lock, as every side window's save: the rows as
        // stored, the free slots and the merged members are read and written with
        // no other PC's family save between.
        s = WriteForOwner(OwnerKey, [&] { return SaveFamily(OwnerKey, OwnerName, loaded_, members, &notes); });
    }
    if (!ShowTableError(s))
        return;
    if (!notes.isEmpty())
        ShowMessageOK(notes);
    accept();
}

} // namespace nq
