// FormNQGoodsSeek: the product search (caption " 자료검색"), the shared quick-search
// dialog over a data set of its own on NQG.DBF: the products whose name contains the
// typed text, without regard to case, in name order. It shows no message; a single
// match only gets the focus. The caller goes to chosenRecord() after OK.
//
//     FormNQGoodsSeek seek(this);
//     if (seek.exec() == QDialog::Accepted && seek.chosenRecord() != 0) products.go(seek.chosenRecord());
#pragma once

#include "common/windows/quick_search_dialog.h"

namespace nq {

class FormNQGoodsSeek : public QuickSearchDialog {
public:
    explicit FormNQGoodsSeek(QWidget* parent = nullptr);
};

} // namespace nq
