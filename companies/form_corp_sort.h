// The company sort order (" 정렬순서"): the shared sort dialog over the nine company
// orders of KVC.DBF. Changes the order of the data set it is given, at once; keys
// "1" to "9" choose that order and close, "A" to "E" the ninth.
//
//     FormCorpSort sort(companies_, this);
//     sort.exec();
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormCorpSort : public SortDialog {
    Q_OBJECT
public:
    explicit FormCorpSort(QtTable& DataSet, QWidget* parent = nullptr);
};

} // namespace nq
