// The dialogs that ask for a record's new unique number (management number):
// FormChangeNo for one record (refusing an empty number or one in use) and
// FormChangeNoAuto for the start number of a renumbering from the current record on.
// Both return the number as stored: ten characters, right-aligned, blank-padded. The
// result counts only when the dialog returns Accepted.
#pragma once

#include "common/data/person_keys.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>

class QCheckBox;
class QLabel;

namespace nq {

class QtTable;
class TxEdit;

class FormChangeNo : public PlacedDialog {
public:
    explicit FormChangeNo(QWidget* parent = nullptr);

    // Set by the caller before showing.
    QtTable* DataSet = nullptr;
    QString NumberField;        // also the name of the tag that orders by number
    QString CurrentNumber;
    bool HasName = false;
    QString CurrentName;

    // Results. The dialog moves the data set: go back to CurrentRecNo before writing.
    QString NewNumber;
    QString NewName;
    std::uint32_t CurrentRecNo = 0;
    std::uint32_t NextRecNo = 0;        // the record after it, or the last record
    bool MoveToNextAfterChange = false;

    TxEdit* newNumberEdit() const { return newNumber_; }
    TxEdit* newNameEdit() const { return newName_; }
    QString resultText() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

protected:
    void confirm() override;

private:
    // The message that refuses the number, or empty when it is free.
    QString refusalOf(const QString& number);

    TxEdit* oldNumber_;
    TxEdit* newNumber_;
    TxEdit* oldName_;
    TxEdit* newName_;
    QLabel* nameLabel_;
    QCheckBox* moveToNext_;
    QLabel* result_;
};

class FormChangeNoAuto : public PlacedDialog {
public:
    explicit FormChangeNoAuto(QWidget* parent = nullptr);

    QString CurrentNumber;
    QString StartNumber;   // result

    TxEdit* newNumberEdit() const { return newNumber_; }
    QString resultText() const;

protected:
    void showEvent(QShowEvent* event) override;

protected:
    void confirm() override;

private:

    TxEdit* oldNumber_;
    TxEdit* newNumber_;
    QLabel* result_;
};

} // namespace nq
