// FormYearFound: the search of the yearly-event list (" 자료찾기"), over the list's
// own data set as it stands: month and day, text, remark and note joined as stored.
// A match stays current and shows as "MM.DD (text)".
//
//     FormYearFound find(events_, this);
//     find.exec();    // events_ stands on the row found
#pragma once

#include "common/windows/find_dialog.h"

namespace nq {

FindSetup YearFoundSetup();

class FormYearFound : public FindDialog {
    Q_OBJECT
public:
    explicit FormYearFound(QtTable& table, QWidget* parent = nullptr);
};

} // namespace nq
