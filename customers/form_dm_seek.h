// FormDMSeek: the anniversary search (caption " 빠른검색"), the shared quick-search
// dialog over a data set of its own on KVMS.DBF, inside the list's base filter:
// 1.관리번호 (a seek of the number, right-aligned), 2.고객성명, 3.참고사항 (the text
// contained in the name or the note) and 4.양력일자 (this year's solar date). The
// last mode is remembered under "DMMakeSeek". The caller goes to chosenRecord().
//
//     FormDMSeek seek(this);
//     if (seek.exec() == QDialog::Accepted && seek.chosenRecord() != 0) kvms.go(seek.chosenRecord());
#pragma once

#include "common/windows/quick_search_dialog.h"

namespace nq {

class FormDMSeek : public QuickSearchDialog {
public:
    explicit FormDMSeek(QWidget* parent = nullptr);
};

} // namespace nq
