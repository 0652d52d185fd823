/*
 * Lists the letters stored in KVMAIL.DBF in a grid, with the current letter's body below it, and
 * lets the user add, change, delete or pick one. FormKVMailMsgGet is the entry dialog.
 * WriteMailTemplate is the write path used both by that dialog and by the send window. The list
 * opens table_ when shown and closes it in done(), so each showing opens it afresh. On Accepted,
 * done() copies the current title and body into the public fields while the record can still be
 * read. The entry dialog works on the list's table through Table and EditMode and remembers in
 * start_ what it showed, so that a change writes only the fields edited there.
 */
#include "messaging/form_kv_mail_message.h"

#include "common/data/changed_fields.h"
#include "common/data/locked_write.h"
#include "common/data/mail_tables.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "messaging/saved_texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// Declared once at namespace scope under the window and table names; the grid shows only the group
// and title fields.
const WindowColumns& kColumns = declareColumns({"FormKVMailMessage", "KVMAIL.DBF", {
    {"MAILGRP", "메시지 그룹", 140}, {"MAILMSG", "메시지 제목", 320}}});

} // namespace

xb::Status WriteMailTemplate(QtTable& t, const MailTemplate* start, const MailTemplate& now)
{
    // A change locks the current record and a new letter appends one. Either failure returns
    // before any field is touched, so no lock is left to release.
    xb::Status s = start ? LockToChange(t) : t.append();
    if (!s)
        return s;
    // For an append, the "before" side is an empty letter.
    const MailTemplate from = start ? *start : MailTemplate{};
    FieldEdits edits = {{kvmail::Group, from.group, now.group},
                        {kvmail::Title, from.title, now.title},
                        {kvmail::Body, from.body, now.body, FieldEdit::Memo}};
    // A letter another PC changed meanwhile keeps its lines that were not changed here.
    if (start)
        s = MergeChangedTexts(t, edits, QStringLiteral("메일 내용"));
    // Writing is skipped if the merge failed, but the status still reaches ReleaseRecord below.
    if (s)
        s = WriteChangedFields(t, edits, !start);
    // Reached on success and on any merge or write failure, so a record locked above is released
    // in every case after a successful lock.
    return ReleaseRecord(t, s);
}

FormKVMailMessage::FormKVMailMessage(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVMailMessage"), 120, 12, parent)
{
    setWindowTitle(QStringLiteral(" 메일보내기-양식"));
    auto* layout = new QVBoxLayout(this);
    // The grid is bound to table_, which is opened only in showEvent.
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridMail"));
    layout->addWidget(grid_, 2);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LabelRecord"));
    layout->addWidget(label_);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoMem"));
    memo_->setReadOnly(true);
    layout->addWidget(memo_, 1);
    const SavedTextButtons buttons = addSavedTextButtons(
        this, layout, grid_, {QStringLiteral("신규[F2]"), QStringLiteral("수정[F3]"), QStringLiteral("삭제[F4]"),
                               QStringLiteral("선택[F12]"), QStringLiteral("닫기[Esc]")},
        {[this](const QString& mode) { edit(mode); }, [this] { remove(); }, [this] { choose(); }});
    add_ = buttons.add;
    change_ = buttons.change;
    delete_ = buttons.remove;
    // Each move in the grid refreshes the counter and the memo.
    connect(grid_, &TableGridView::recordChanged, this, [this] { showRecord(); });
}

FormKVMailMessage::~FormKVMailMessage() = default;

void FormKVMailMessage::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    applyFormColor(this);
    // Because done() closes table_, this opens it on each showing. If opening fails, the buttons
    // keep their state and nothing is shown.
    if (!table_.isOpen()) {
        if (!ShowTableError(OpenTableKVMAIL(GetDataFolder(), table_, true, false)))
            return;
        std::ignore = ShowTableError(table_.goTop());   // an unreadable first record shows an empty list
    }
    add_->setEnabled(CanAdd());
    change_->setEnabled(CanChange());
    delete_->setEnabled(CanDelete());
    showRecord();
}

void FormKVMailMessage::showRecord()
{
    if (!table_.isOpen())
        return;
    // Past the end and an empty table both count as no record. For example, an empty table shows
    // "0 / 0" and an empty memo.
    const bool empty = table_.eof() || table_.recordCount() == 0;
    label_->setText(QString::number(empty ? 0 : table_.liveRecNo()) + " / " + QString::number(table_.liveRecordCount()));
    memo_->setPlainText(empty ? QString() : table_.memo(kvmail::Body));
}

void FormKVMailMessage::edit(const QString& mode)
{
    // The entry dialog type is passed as a template argument, and showRecord is handed over to
    // refresh the list after the edit.
    EditSavedText<FormKVMailMsgGet>(this, table_, mode, [this] { showRecord(); });
}

void FormKVMailMessage::remove()
{
    // With no current record, an empty group and title are passed.
    const bool none = !table_.isOpen() || table_.eof();
    DeleteSavedText(table_, none ? QString() : table_.trimmed(kvmail::Group),
                    none ? QString() : table_.trimmed(kvmail::Title));
    showRecord();
}

void FormKVMailMessage::choose()
{
    // Picking with no current record rejects, so the caller keeps the letter it is writing.
    if (!table_.isOpen() || table_.eof() || table_.recordCount() == 0) {
        reject();
        return;
    }
    accept();
}

void FormKVMailMessage::done(int result)
{
    // Ignored while a saved-text action is running.
    if (busy())
        return;
    // Copied before close(), after which the record can no longer be read; a rejected close leaves
    // both fields as they were.
    if (result == QDialog::Accepted && table_.isOpen() && !table_.eof()) {
        TemplateBody = table_.memo(kvmail::Body);
        TemplateTitle = table_.trimmed(kvmail::Title);
    }
    table_.close();
    PlacedDialog::done(result);
}

FormKVMailMsgGet::FormKVMailMsgGet(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVMailMsgGet"), 120, 120, parent)
{
    setWindowTitle(QStringLiteral(" 메일보내기-등록"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    group_ = new TxEdit(this);
    group_->setObjectName(QStringLiteral("xEditGRP"));
    group_->setMaxLength(20);
    title_ = new TxEdit(this);
    title_->setObjectName(QStringLiteral("xEditMSG"));
    title_->setMaxLength(50);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoMail"));
    form->addRow(QStringLiteral("메시지 그룹"), group_);
    form->addRow(QStringLiteral("메시지 제목"), title_);
    form->addRow(QStringLiteral("메시지 내용"), memo_);
    layout->addLayout(form);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("자료저장[F12]"), QStringLiteral("저장취소[Esc]"), [this] { save(); });
    layout->addLayout(buttons.row);
}

void FormKVMailMsgGet::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    applyFormColor(this);
    // The boxes start empty for "ADD", for a missing table, or when the table stands past its end.
    const bool adding = EditMode == "ADD" || !Table || Table->eof();
    group_->setText(adding ? QString() : Table->trimmed(kvmail::Group));
    title_->setText(adding ? QString() : Table->trimmed(kvmail::Title));
    memo_->setPlainText(adding ? QString() : Table->memo(kvmail::Body));
    // Taken from the boxes after they are filled, so start_ holds the trimmed group and title
    // exactly as shown.
    start_ = {group_->text(), title_->text(), memo_->toPlainText()};
}

void FormKVMailMsgGet::save()
{
    if (!Table)
        return;
    // A change requested while the table stands past its end is written as a new letter.
    const bool append = EditMode == "ADD" || Table->eof();
    const xb::Status saved =
        WriteMailTemplate(*Table, append ? nullptr : &start_, {group_->text(), title_->text(), memo_->toPlainText()});
    // A change refused because the record was deleted elsewhere shows no error box; the dialog
    // closes and the list moves off the deleted record. Other failures are shown and keep the
    // dialog open, and success accepts.
    if (!append && !saved && Table->deleted()) {
        reject();   // nothing written: the letter is gone, the list goes on from the nearest
        LeaveDeletedRecord(*Table);
    } else if (ShowTableError(saved)) {
        accept();
    }
}

} // namespace nq
