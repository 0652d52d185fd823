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

// Writes one letter into KVMAIL.DBF: appended, or over the current record (locked
// first; one another seat deleted meanwhile is refused, LockToChange); unlocked and
// committed in both cases.
[[nodiscard]] xb::Status WriteMailTemplate(QtTable& table, bool append, const QString& group, const QString& title,
                                           const QString& body);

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
};

} // namespace nq
