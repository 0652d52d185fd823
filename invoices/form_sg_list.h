// FormSGList: every issued line of every party (" 전체발행내역") with the party's
// name, sortable by party or document number; deletes a line (delete right) and
// brings all document numbers to one width (FormSGListChange, change right). The
// party columns are looked up only for the rows the grid reads, once per number, so
// the list opens at once over any number of lines.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"
#include "common/windows/sort_dialog.h"
#include "invoices/issued_lines.h"

#include <memory>

class QComboBox;
class QLabel;

namespace nq {

class KeyMap;
class TableGridView;

class FormSGListSort : public SortDialog {
    Q_OBJECT
public:
    explicit FormSGListSort(QtTable& lines, QWidget* parent = nullptr);
};

// The tidy of the document numbers (" 문서번호정리").
class FormSGListChange : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormSGListChange(QtTable& lines, QWidget* parent = nullptr);
    QtTable& Table;

protected:
    void confirm() override;

private:
    QComboBox* width_;
};

class FormSGList : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormSGList(QWidget* parent = nullptr);
    ~FormSGList() override;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ApplyRights();
    void remove();
    void chooseOrder();
    void tidy();
    void moved();

    QtTable table_;
    std::unique_ptr<PartyLookup> parties_;
    TableGridView* grid_;
    KeyMap* keys_;
    QLabel* position_;
};

} // namespace nq
