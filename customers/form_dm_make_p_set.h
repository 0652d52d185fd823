// FormDMMakePSet: the anniversary report's settings (caption " 보고서 환경설정"): the
// form (KVPRT#04 or KVPRT#05), an own title, no range in the title, no separator
// lines. Kept in DMMakePSet.INI of the settings folder, section DMMakePSet, and
// written when "작업진행[F12]" confirms.
//
//     FormDMMakePSet settings(this);
//     settings.Title = "기념일현황";                   // the default title
//     if (settings.exec() == QDialog::Accepted) print(settings.FormName, ...);
#pragma once

#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QRadioButton;

namespace nq {

class TxEdit;

class FormDMMakePSet : public PlacedDialog {
public:
    explicit FormDMMakePSet(QWidget* parent = nullptr);

    // In: the default title. Out, after OK: the choices.
    QString Title;
    QString FormName;        // "KVPRT#04" or "KVPRT#05"
    bool OwnTitle = false;   // "2. 보고서 제목을 다음과 같이 변경합니다."
    bool NoScope = false;    // "3. 보고서 제목에 범위설정기간을 명시하지 않습니다."
    QString NoLine = QStringLiteral("N");   // "Y": "4. 자료사이의 경계선을 사용하지 않습니다."

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QRadioButton* first_;
    QRadioButton* second_;
    QCheckBox* ownTitle_;
    TxEdit* title_;
    QCheckBox* noScope_;
    QCheckBox* noLine_;
};

} // namespace nq
