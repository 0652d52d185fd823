/*
 * Backs the entry dialog for one saved SMS message (a group and a multi-line text) and the shared
 * routine that writes such a message to its table. The dialog reads the current record into its
 * two editors when shown and keeps that as start_. On save it passes start_ and the edited values
 * to WriteSmsMessage. WriteSmsMessage appends when given no start, or otherwise locks the record,
 * merges texts and writes only changed fields, then rebuilds the summary column from the stored
 * text and releases the record.
 */
#include "messaging/form_kv_sms_msg_get.h"

#include "common/data/changed_fields.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace nq {

QString SmsMessageSummary(const QString& text)
{
    return MemoToList(text.split(QLatin1Char('\n')), 0);
}

xb::Status WriteSmsMessage(QtTable& table, const SavedSms* start, const SavedSms& now,
                           const std::function<QString(const QString&)>& summaryOf)
{
    // Only a failed lock or append returns before ReleaseRecord; after that, every failure still
    // goes through ReleaseRecord with its status.
    xb::Status s = start ? LockToChange(table) : table.append();
    if (!s)
        return s;
    const QString text = QString::fromLatin1(smsmsg::Text);
    // An append compares against an empty message, so each non-empty field counts as changed.
    const SavedSms from = start ? *start : SavedSms{};
    FieldEdits edits = {{QString::fromLatin1(smsmsg::Group), from.group, now.group},
                        {text, from.text, now.text, FieldEdit::Memo}};
    // A text another PC changed meanwhile keeps its lines that were not changed here.
    if (start)
        s = MergeChangedTexts(table, edits, QStringLiteral("메시지 내용"));
    if (s)
        s = WriteChangedFields(table, edits, !start);
    if (s) {
        // The summary is taken from the memo as the record holds it after the merge, not from
        // `now.text`.
        const QString stored = table.memo(text);
        s = table.setText(QString::fromLatin1(smsmsg::Summary), summaryOf ? summaryOf(stored) : SmsMessageSummary(stored));
    }
    return ReleaseRecord(table, s);
}

FormKVSMSMsgGet::FormKVSMSMsgGet(QWidget* parent) : PlacedDialog(QStringLiteral("SMSMsgGet"), 120, 120, parent)
{
    setObjectName(QStringLiteral("FormKVSMSMsgGet"));
    setWindowTitle(QStringLiteral(" 이모티콘-등록"));
    auto* box = new QGroupBox(this);
    auto* form = new QFormLayout(box);
    group_ = new TxEdit(box);
    group_->setObjectName(QStringLiteral("xEditGroup"));
    // Limits the group to the column width, so a typed group is not cut short when stored.
    group_->setMaxLength(smsmsg::GroupWidth);
    memo_ = new QPlainTextEdit(box);
    memo_->setObjectName(QStringLiteral("MemoMessage"));
    // No wrapping, so each line shown is one stored line.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("메시지 그룹"), group_);
    form->addRow(QStringLiteral("메시지 내용"), memo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("자료저장[F12]"), QStringLiteral("저장취소[Esc]"), [this] { save(); });
    layout->addLayout(buttons.row);
}

bool FormKVSMSMsgGet::adding() const
{
    // Changing needs a record to change: on an empty list the entry becomes a new one.
    return EditMode == QStringLiteral("ADD") || !Table || !Table->isOpen() || Table->eof();
}

void FormKVSMSMsgGet::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    applyFormColor(this);
    const bool add = adding();
    // adding() is true whenever Table is null or closed, so Table is only read here when a record
    // exists to change.
    group_->setText(add ? QString() : Table->trimmed(QString::fromLatin1(smsmsg::Group)));
    memo_->setPlainText(add ? QString() : Table->memo(QString::fromLatin1(smsmsg::Text)));
    // Read back from the widgets after filling, so the baseline matches exactly what the user saw.
    start_ = {group_->text(), memo_->toPlainText()};
}

void FormKVSMSMsgGet::save()
{
    if (!Table || !Table->isOpen())
        return;
    const QString text = memo_->toPlainText();
    // Both fields are checked before anything is written; the first that does not fit stops the
    // save.
    if (!FitsCodePageOrSay(QStringLiteral("메시지 그룹"), group_->text()) || !FitsCodePageOrSay(QStringLiteral("메시지 내용"), text))
        return;
    const bool add = adding();
    const xb::Status saved = WriteSmsMessage(*Table, add ? nullptr : &start_, {group_->text(), text});
    // A failed change on a record that is now deleted closes as rejected and moves the list off
    // it; any other status goes to ShowTableError, and the dialog closes as accepted only when
    // that returns true.
    if (!add && !saved && Table->deleted()) {
        reject();   // nothing written: the message is gone, the list goes on from the nearest
        LeaveDeletedRecord(*Table);
    } else if (ShowTableError(saved)) {
        accept();
    }
}

} // namespace nq
