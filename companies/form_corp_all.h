// FormCorpAll (" 전체자료보기"): every company of the company window's record set in
// one grid (the set is shared, not copied: the record current when the view closes
// is the one the company window shows next). F5 searches all companies and goes to
// the chosen one, F6 changes the set's order, F9 prints company cards with the
// range left to the user; the order's column is yellow.
//
//     FormCorpAll all(companies_, this);
//     all.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

class QLabel;
class QPushButton;

namespace nq {

class QtTable;
class TableGridView;

class FormCorpAll : public PlacedDialog {
public:
    explicit FormCorpAll(QtTable& DataSet, QWidget* parent = nullptr);

    TableGridView* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void searchCompany();
    void sortCompanies();
    void printCards();
    void showCounter();

    QtTable& companies_;
    TableGridView* grid_;
    QLabel* counter_;
    QPushButton* cards_;
    bool shown_ = false;
};

} // namespace nq
