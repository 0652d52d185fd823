// The customer sort order (" 정렬순서"): the shared sort dialog over the first seven
// orders of NQM.DBF. Changes the order of the data set it is given, at once.
//
//     FormNQPointSort sort(customers_, this);
//     sort.exec();
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormNQPointSort : public SortDialog {
    Q_OBJECT
public:
    explicit FormNQPointSort(QtTable& customers, QWidget* parent = nullptr);
};

} // namespace nq
