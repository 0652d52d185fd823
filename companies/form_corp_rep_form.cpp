/*
 * Lets the user pick one of three report layouts with radio buttons and stores the picked index as
 * the text "0", "1" or "2" through WriteCompanyListForm. The constructor builds the buttons, then
 * LoadChoice reads the stored text into loaded_ and ShowChoice ticks the matching button. Each
 * later tick is saved at once, and closing by Esc, confirm or reject saves again. ShowChoice reads
 * only loaded_, so LoadChoice must run before it.
 */
#include "companies/form_corp_rep_form.h"

#include "companies/company_list_report.h"
#include "common/widgets/key_map.h"
#include "common/widgets/window_parts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nq {

FormCorpRepForm::FormCorpRepForm(QWidget* parent) : PlacedDialog(QStringLiteral("KVCorpRepForm"), 220, 300, parent)
{
    setWindowTitle(QStringLiteral(" 업체자료 관리대장 양식지정"));
    applyFormColor(this);
    auto* group = new QGroupBox(QStringLiteral(" 양식선택 "), this);
    auto* inGroup = new QVBoxLayout(group);
    const QString captions[] = {
        QStringLiteral("업체명부#1 ( KVPRT#C0 ) - 관리번호,대표자,업체명,전화번호,팩스번호등 2줄"),
        QStringLiteral("업체명부#2 ( KVPRT#C1 ) - 담당자직책,주소,업체,종목,분류,구분일자추가 4줄"),
        QStringLiteral("업체명부#3 ( KVPRT#C2 ) - 위의 양식에 전자메일,홈페이지주소추가 4줄")};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(captions[i], group);
        choices_[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        inGroup->addWidget(choices_[i]);
        // A choice is stored as soon as it is made.
        connect(choices_[i], &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires both for the button turned off and for the one turned on, so reacting
            // only to "on" writes once per change.
            if (on)
                SaveChoice();
        });
    }
    auto* keys = new KeyMap(this, commandButton);
    auto* ok = keys->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(row);

    LoadChoice();
    ShowChoice();
}

void FormCorpRepForm::LoadChoice()
{
    loaded_ = ReadCompanyListForm();
}

void FormCorpRepForm::ShowChoice()
{
    // For example "1" gives 1 and "2" gives 2, while "0", an empty text or "7" all give 0.
    const int index = loaded_ == QLatin1String("1") ? 1 : loaded_ == QLatin1String("2") ? 2 : 0;
    // Signals stay blocked while the loaded button is ticked and another is unticked, so showing
    // the stored value does not call SaveChoice and write it straight back.
    const QSignalBlocker b0(choices_[0]), b1(choices_[1]), b2(choices_[2]);
    choices_[index]->setChecked(true);
}

void FormCorpRepForm::SaveChoice()
{
    for (int i = 0; i < 3; ++i)
        if (choices_[i]->isChecked()) {
            // Writes the index as text, in the same form ShowChoice parses. With no button ticked,
            // nothing is written.
            WriteCompanyListForm(QString::number(i));
            return;
        }
}

void FormCorpRepForm::reject()
{
    SaveChoice();
    PlacedDialog::reject();
}

} // namespace nq
