// FormKVSMSMsgGet: the entry dialog of one saved SMS message (group and text) in
// KVSMS.DBF, opened by the saved-message list. "자료저장[F12]" writes and closes with
// Accepted (a message another PC deleted meanwhile takes nothing: said, closed, the
// list on the nearest message); "저장취소[Esc]" closes without writing. WriteSmsMessage is the one write
// of a saved message, shared with the vendor windows' "문장저장하기"; nothing else
// writes the table.
//
//     FormKVSMSMsgGet dialog(this);
//     dialog.EditMode = "REP";          // or "ADD"
//     dialog.Table = &table_;           // positioned on the record to change
//     dialog.exec();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "xbase/result.h"

class QPlainTextEdit;

namespace nq {

class QtTable;
class TxEdit;

// The summary column of a saved message: its trimmed non-empty lines joined with ",".
QString SmsMessageSummary(const QString& text);

// Appends a record (append) or changes the current one (locked first; one another
// seat deleted meanwhile is refused, LockToChange), writes the group, the summary and
// the text, unlocks and commits.
[[nodiscard]] xb::Status WriteSmsMessage(QtTable& table, bool append, const QString& group, const QString& summary,
                                         const QString& text);

class FormKVSMSMsgGet : public PlacedDialog {
public:
    explicit FormKVSMSMsgGet(QWidget* parent = nullptr);

    QString EditMode = QStringLiteral("ADD");   // "ADD" appends; any other value changes the current record
    QtTable* Table = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override { save(); }

private:
    bool adding() const;
    void save();

    TxEdit* group_;
    QPlainTextEdit* memo_;
};

} // namespace nq
