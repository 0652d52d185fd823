// FormKVDoc: up to nine document files attached to a customer or company. Attaching
// copies the file into the documents folder under a name of its own (never over
// another file: owners/documents.h); the record in KVDOC.DBF keeps a description
// and the stored name per slot, written under the owner's record lock while the
// owner still has its number. "보기" opens only plain names inside the folder.
// FormKVDocPath chooses the folder (per PC).
//
//     FormKVDoc docs(this);
//     docs.RecordOwner = {OwnerKind::Customer, number};
//     docs.OwnerName = name;
//     docs.exec();            // OK when saved
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nq {

class EntryGroup;

class FormKVDoc : public PlacedDialog {
public:
    explicit FormKVDoc(QWidget* parent = nullptr);
    ~FormKVDoc() override;

    Owner RecordOwner;
    QString OwnerName;

    static constexpr int kRows = 9;
    struct Row {
        QLineEdit* description;
        QLineEdit* fileName;
        QPushButton* open;
        QPushButton* attach;
        QPushButton* clear;
    };
    const Row& row(int n) const { return rows_[std::size_t(n - 1)]; }   // 1 to 9
    QString folder() const { return folder_; }

    // Paints every row with a stored name by whether its file is in the folder.
    void CheckState();

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;
    void done(int result) override;

private:
    void attach(int n);
    void openDocument(int n);
    void readFolder();

    QtTable table_;
    EntryGroup* group_;
    std::array<Row, kRows> rows_{};
    QLabel* folderLabel_;
    QPushButton* settings_;
    QString folder_;
    bool shown_ = false;
};

class FormKVDocPath : public PlacedDialog {
public:
    explicit FormKVDocPath(QWidget* parent = nullptr);
    QLineEdit* pathBox() const { return path_; }

protected:
    void confirm() override;

private:
    QLineEdit* path_;
};

} // namespace nq
