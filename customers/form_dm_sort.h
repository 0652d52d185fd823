// FormDMSort: the order of the anniversary list (caption " 정렬순서"), the shared sort
// dialog with the seven orders of KVMS.DBF's tags, from "1.관리번호순" to "7.양력일자순".
//
//     FormDMSort sort(kvms, this);
//     sort.exec();
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormDMSort : public SortDialog {
public:
    explicit FormDMSort(QtTable& anniversaries, QWidget* parent = nullptr);
};

} // namespace nq
