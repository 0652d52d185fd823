// FormKVDoc: up to nine document files attached to a customer or company. Attaching
// copies the file into the documents folder under a name of its own (never over
// another file: owners/documents.h); the record in KVDOC.DBF keeps a description
// and the stored name per slot, written under the owner's record lock while the
// owner still has its number. A save lays only the rows changed here onto the
// slots as stored now, each found by its stored name (common/data/list_edits.h), so
// a document another seat attached, changed or removed meanwhile stays as it did;
// the used slots close up, and more than nine is refused (kTooManyDocuments).
// "보기" opens only plain names inside the folder. FormKVDocPath chooses the folder
// (per PC).
//
//     FormKVDoc docs(this);
//     docs.RecordOwner = {OwnerKind::Customer, number};
//     docs.OwnerName = name;
//     docs.exec();            // OK when saved
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <QVector>

#include <array>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nq {

class EntryGroup;

inline constexpr const char* kTooManyDocuments =
    "다른 곳에서 그 사이에 첨부한 문서와 합하면 9개를 넘어 저장하지 않았습니다.\r\r창을 닫고 다시 열어 문서를 정리한 후 "
    "저장하십시오.";

class FormKVDoc : public PlacedDialog {
public:
    explicit FormKVDoc(QWidget* parent = nullptr);
    ~FormKVDoc() override;

    Owner RecordOwner;
    QString OwnerName;

    static constexpr int kRows = 9;
    // A row's description and stored name, trimmed.
    using Entry = std::pair<QString, QString>;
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
    // Every row as the dialog holds it now.
    QVector<Entry> entries() const;

    QtTable table_;
    EntryGroup* group_;
    std::array<Row, kRows> rows_{};
    // Each row's description and stored name as shown (trimmed).
    QVector<Entry> shownRows_;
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
