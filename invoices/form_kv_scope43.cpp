/*
 * Extends the shared date-scope dialog with three radio groups (company, issue, print) and two
 * boxes, then rebuilds the layout into two columns above the shared remainder. A show that is not
 * spontaneous fills the boxes from the presets and checks each group from its stored setting. The
 * shared show then runs and sets the date focus. confirm turns the checked buttons into 1-based
 * out fields before the shared confirm, and done stores the group choices on any close. When
 * ForPeriodList is false, the print group is fixed to its first button and is neither read nor
 * stored.
 */
#include "invoices/form_kv_scope43.h"

#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

const QString kSection = QStringLiteral("KVScope43");

} // namespace

FormKVScope43::FormKVScope43(QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope43"), 240, 110, QStringLiteral("발행일자"), parent)
{
    setObjectName(QStringLiteral("FormKVScope43"));
    // The shared dialog's top-level layout is used as a QVBoxLayout; the two-column block is
    // inserted into it at the end of the constructor.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());

    auto* companyBox = new QGroupBox(QStringLiteral("업체지정"), this);
    auto* companyLayout = new QGridLayout(companyBox);
    const char* companyCaptions[3] = {"업체를 지정하지 않음", "아래의 업체명으로 지정", "아래의 사업자번호로 지정"};
    for (int i = 0; i < 3; ++i) {
        company_[i] = new QRadioButton(QString::fromUtf8(companyCaptions[i]), companyBox);
        company_[i]->setObjectName(QStringLiteral("RadioCompany%1").arg(i + 1));
        companyLayout->addWidget(company_[i], i, 0, 1, 2);
    }
    name_ = new TxEdit(companyBox);
    name_->setObjectName(QStringLiteral("xEditName"));
    name_->setMaxLength(26);
    bizNo_ = new TxEdit(companyBox);
    bizNo_->setObjectName(QStringLiteral("xEditBizNo"));
    bizNo_->setMaxLength(12);
    companyLayout->addWidget(new QLabel(QStringLiteral("업 체 명"), companyBox), 3, 0);
    companyLayout->addWidget(name_, 3, 1);
    companyLayout->addWidget(new QLabel(QStringLiteral("사업자번호"), companyBox), 4, 0);
    companyLayout->addWidget(bizNo_, 4, 1);
    // Choosing a company mode that needs a value moves the cursor to the box that mode reads in
    // confirm.
    connect(company_[1], &QRadioButton::toggled, this, [this](bool on) { if (on) name_->setFocus(); });
    connect(company_[2], &QRadioButton::toggled, this, [this](bool on) { if (on) bizNo_->setFocus(); });

    auto* issueBox = new QGroupBox(QStringLiteral("발행옵션"), this);
    auto* issueLayout = new QVBoxLayout(issueBox);
    const char* issueCaptions[3] = {"전체자료를 대상으로 합니다", "세금계산서 발행안한 자료만으로 합니다",
                                    "세금계산서를 발행한 자료만으로 합니다"};
    for (int i = 0; i < 3; ++i) {
        issue_[i] = new QRadioButton(QString::fromUtf8(issueCaptions[i]), issueBox);
        issue_[i]->setObjectName(QStringLiteral("RadioIssue%1").arg(i + 1));
        issueLayout->addWidget(issue_[i]);
    }
    // Either restricted issue option also sends the cursor to the name box, and so does choosing
    // to print details.
    for (int i : {1, 2})
        connect(issue_[i], &QRadioButton::toggled, this, [this](bool on) { if (on) name_->setFocus(); });

    auto* printBox = new QGroupBox(QStringLiteral("인쇄옵션"), this);
    auto* printLayout = new QVBoxLayout(printBox);
    const char* printCaptions[2] = {"세부내역을 인쇄하지 않습니다", "품목,규격등 세부내역을 인쇄합니다"};
    for (int i = 0; i < 2; ++i) {
        print_[i] = new QRadioButton(QString::fromUtf8(printCaptions[i]), printBox);
        print_[i]->setObjectName(QStringLiteral("RadioPrint%1").arg(i + 1));
        printLayout->addWidget(print_[i]);
    }
    connect(print_[1], &QRadioButton::toggled, this, [this](bool on) { if (on) name_->setFocus(); });

    // Two columns, so that the dialog fits the screen below its place.
    QWidget* dateGroup = choiceButton(OneDay)->parentWidget();
    // The date group is taken out of the shared layout and re-parented into the left column under
    // the company group.
    layout->removeWidget(dateGroup);
    auto* left = new QVBoxLayout;
    left->addWidget(companyBox);
    left->addWidget(dateGroup);
    auto* right = new QVBoxLayout;
    right->addWidget(issueBox);
    right->addWidget(printBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // Inserted at index 0, the columns sit above whatever remains of the shared layout.
    layout->insertLayout(0, columns);
    // A small dialog of one size: as large as its controls need, not the size kept
    // for sizeable windows.
    setFixedSize(sizeHint());
}

// Returns the 1-based position of the first checked button, or 1 when none is checked. An unset
// group therefore counts as its first choice, in the out fields and in the stored settings alike.
int FormKVScope43::checkedOf(QRadioButton* const* buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i + 1;
    return 1;
}

void FormKVScope43::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        name_->setText(PresetName);
        bizNo_->setText(PresetBizNo);
        // Every stored choice defaults to "1" when its key is absent.
        const auto stored = [](const char* key) {
            return ReadStringSetting(kSection, QString::fromLatin1(key), QStringLiteral("1"));
        };
        const QString gubun = stored("GUBUN");
        // "1" checks the first button, "2" the second, and any other value the third. A stored
        // "9", for example, checks the by-business-number button.
        company_[gubun == QStringLiteral("1") ? 0 : gubun == QStringLiteral("2") ? 1 : 2]->setChecked(true);
        const QString scope = stored("SCOPE");
        issue_[scope == QStringLiteral("1") ? 0 : scope == QStringLiteral("2") ? 1 : 2]->setChecked(true);
        // For the period list, a stored "1" checks the first detail button and any other value the
        // second, and the user may change it. For the other list the first button is forced and
        // the second is disabled.
        if (ForPeriodList) {
            print_[stored("PFORM") == QStringLiteral("1") ? 0 : 1]->setChecked(true);
            print_[1]->setEnabled(true);
        } else {
            print_[0]->setChecked(true);
            print_[1]->setEnabled(false);
        }
    }
    // The shared part focuses the date of the chosen kind last.
    FormKVScope92::showEvent(event);
}

void FormKVScope43::confirm()
{
    CompanyMode = checkedOf(company_, 3);
    // Modes 1 and 2 read the name box and mode 3 reads the number box. Mode 1 then clears the
    // value, so CompanyValue is empty whenever all companies are chosen.
    CompanyValue = (CompanyMode == 3 ? bizNo_ : name_)->text().trimmed();
    if (CompanyMode == 1)
        CompanyValue.clear();
    IssueOption = checkedOf(issue_, 3);
    // Outside the period list the detail is always 1, which matches the forced first button.
    PrintDetail = ForPeriodList ? checkedOf(print_, 2) : 1;
    FormKVScope92::confirm();
}

void FormKVScope43::done(int result)
{
    // Conveniences for the next use; an unwritable settings file keeps the old choices.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("GUBUN"), QString::number(checkedOf(company_, 3)));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("SCOPE"), QString::number(checkedOf(issue_, 3)));
    // PFORM is written only for the period list, so opening the other list never overwrites the
    // stored detail choice with its forced first button.
    if (ForPeriodList)
        std::ignore = WriteStringSetting(kSection, QStringLiteral("PFORM"), QString::number(checkedOf(print_, 2)));
    FormKVScope92::done(result);
}

} // namespace nq
