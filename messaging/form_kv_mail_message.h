// FormKVMailMessage: the letters kept in KVMAIL.DBF, in group and title order, from
// which the user takes one into the e-mail window; FormKVMailMsgGet adds or changes
// one. "선택[F12]" (Enter, a double click) closes with Accepted and the current
// letter in TemplateTitle and TemplateBody; "닫기[Esc]", Esc and the title bar close
// with Rejected, and so does choosing from an empty list, so that the letter being
// written is never replaced by nothing.
//
//     FormKVMailMessage list(this);
//     if (list.exec() == QDialog::Accepted) use(list.TemplateTitle, list.TemplateBody);
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class TableGridView;
class TxEdit;

// A kept letter as the entry dialog shows it.
struct MailTemplate {
    QString group;
    QString title;
    QString body;
};

// Writes one letter into KVMAIL.DBF: appended (no `start`), or into the current record
// (locked first; one another seat deleted meanwhile is refused, LockToChange), where
// only the group, title and body that differ from `start` (what this seat read as it
// began) are written, so that what another seat saved meanwhile in the others stays;
// unlocked and committed in both cases.
[[nodiscard]] xb::Status WriteMailTemplate(QtTable& table, const MailTemplate* start, const MailTemplate& now);

class FormKVMailMessage : public PlacedDialog {
public:
    explicit FormKVMailMessage(QWidget* parent = nullptr);
    ~FormKVMailMessage() override;

    QString TemplateBody;
    QString TemplateTitle;

    QtTable& table() { return table_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void confirm() override { choose(); }

private:
    void showRecord();
    void edit(const QString& mode);
    void remove();
    void choose();

    QtTable table_;
    TableGridView* grid_;
    QLabel* label_;
    QPlainTextEdit* memo_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;
};

class FormKVMailMsgGet : public PlacedDialog {
public:
    explicit FormKVMailMsgGet(QWidget* parent = nullptr);

    QString EditMode = QStringLiteral("ADD");   // "ADD" appends; any other changes the current record
    QtTable* Table = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override { save(); }

private:
    void save();

    TxEdit* group_;
    TxEdit* title_;
    QPlainTextEdit* memo_;
    MailTemplate start_;   // the letter as shown when the dialog opened
};

} // namespace nq
