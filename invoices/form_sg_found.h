// FormSGFound and FormSGSort: the find and sort dialogs of the invoice parties, on
// the shared find and sort dialogs. The find walks the party window's rows (party
// rows only, as its table is filtered) over number, date and name; the sort offers
// the number (order 1) and the name (order 2).
#pragma once

#include "common/windows/find_dialog.h"
#include "common/windows/sort_dialog.h"

namespace nq {

class FormSGFound : public FindDialog {
    Q_OBJECT
public:
    explicit FormSGFound(QtTable& parties, QWidget* parent = nullptr);
};

class FormSGSort : public SortDialog {
    Q_OBJECT
public:
    explicit FormSGSort(QtTable& parties, QWidget* parent = nullptr);
};

} // namespace nq
