// FormKVSMSMessage: the saved SMS messages of KVSMS.DBF in group order, with the
// text of the current message and the five after it in six preview boxes, from
// which the user takes one into a vendor window. "자료선택[F12]" (Enter, a double
// click) closes with Accepted and the current text in SelectedText; "작업완료[Esc]"
// closes with Rejected, and so does choosing from an empty list, so that the text
// being written is never replaced by nothing. Adding and changing go through
// FormKVSMSMsgGet; the three edit buttons follow the user's rights.
//
//     FormKVSMSMessage list(this);
//     if (list.exec() == QDialog::Accepted) message->setPlainText(list.SelectedText);
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <QVector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class TableGridView;

class FormKVSMSMessage : public PlacedDialog {
public:
    explicit FormKVSMSMessage(QWidget* parent = nullptr);
    ~FormKVSMSMessage() override;

    QString SelectedText;

    QtTable& table() { return table_; }
    static constexpr int kPreviews = 6;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void confirm() override { choose(); }

private:
    bool empty();
    void showRecord();
    void edit(const QString& mode);
    void remove();
    void choose();

    QtTable table_;
    QtTable previews_;   // a second cursor on the table: the grid's stays where it is
    bool opened_ = false;
    TableGridView* grid_;
    QLabel* label_;
    QVector<QPlainTextEdit*> previewBoxes_;
    QPushButton *add_, *change_, *delete_;
};

} // namespace nq
