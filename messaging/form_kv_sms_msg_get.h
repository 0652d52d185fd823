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

#include <functional>

class QPlainTextEdit;

namespace nq {

class QtTable;
class TxEdit;

// The summary column of a saved message: its trimmed non-empty lines joined with ",".
QString SmsMessageSummary(const QString& text);

// A saved message as the entry dialog shows it.
struct SavedSms {
    QString group;
    QString text;
};

// Appends a record (no `start`) or changes the current one (locked first; one another
// seat deleted meanwhile is refused, LockToChange), unlocks and commits. A change
// writes only the group and the text that differ from `start` (what this seat read as
// it began), so that what another seat saved meanwhile in the other stays; the
// summary is made (by `summaryOf`, SmsMessageSummary when none) from the text as the
// record then holds it.
[[nodiscard]] xb::Status WriteSmsMessage(QtTable& table, const SavedSms* start, const SavedSms& now,
                                         const std::function<QString(const QString&)>& summaryOf = {});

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
    SavedSms start_;   // the message as shown when the dialog opened
};

} // namespace nq
