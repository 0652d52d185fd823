/*
 * Extends the shared date-scope dialog with a fourth date kind, no date, and with an issue-option
 * group inserted second in its layout. Choosing no date hides the four date boxes and focuses the
 * confirm button. A show that is not spontaneous checks the stored issue option, runs the shared
 * show, and hides the boxes again if no date is still checked. confirm either ends with NoDate and
 * empty bounds, without the shared confirm, or hands over to the shared confirm. done stores the
 * issue option on any close.
 */
#include "invoices/form_kv_scope45.h"

#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

const QString kSection = QStringLiteral("KVScope45");

} // namespace

FormKVScope45::FormKVScope45(QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope45"), 240, 110, QStringLiteral("발행일자"), parent)
{
    setObjectName(QStringLiteral("FormKVScope45"));
    // "지정안함" joins the date kinds of the shared dialog, in their group.
    QWidget* dateGroup = choiceButton(OneDay)->parentWidget();
    noDate_ = new QRadioButton(QStringLiteral("지정안함"), dateGroup);
    noDate_->setObjectName(QStringLiteral("RadioNoDate"));
    // The date group's layout is used as a QGridLayout, and the new button takes row 3, column 0
    // below the shared kinds.
    static_cast<QGridLayout*>(dateGroup->layout())->addWidget(noDate_, 3, 0);
    connect(noDate_, &QRadioButton::toggled, this, [this](bool on) {
        // Only switching the button on acts here; other date kinds are left to the shared dialog.
        if (!on)
            return;
        for (TxEdit* edit : {dayEdit(), monthEdit(), fromEdit(), toEdit()})
            edit->setVisible(false);
        confirmButton()->setFocus();
    });

    auto* box = new QGroupBox(QStringLiteral("발행옵션"), this);
    auto* boxLayout = new QVBoxLayout(box);
    const char* captions[3] = {"전체자료를 대상으로 합니다", "전자세금계산서 발행안한 자료만으로 합니다",
                               "전자세금계산서를 발행한 자료만으로 합니다"};
    for (int i = 0; i < 3; ++i) {
        issue_[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
        issue_[i]->setObjectName(QStringLiteral("RadioIssue%1").arg(i + 1));
        boxLayout->addWidget(issue_[i]);
    }
    // At index 1 the issue group follows the first item of the shared layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, box);
    // A small dialog of one size: as large as its controls need, not the size kept
    // for sizeable windows.
    setFixedSize(sizeHint());
}

void FormKVScope45::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        const QString stored = ReadStringSetting(kSection, QStringLiteral("SCOPE"), QStringLiteral("1"));
        // "1" checks the first button, "2" the second and any other value the third; an absent key
        // reads as "1".
        issue_[stored == QStringLiteral("1") ? 0 : stored == QStringLiteral("2") ? 1 : 2]->setChecked(true);
    }
    FormKVScope92::showEvent(event);
    // Re-hides the boxes after the shared show, so reopening with no date still chosen shows no
    // date box.
    if (!event->spontaneous() && noDate_->isChecked())
        for (TxEdit* edit : {dayEdit(), monthEdit(), fromEdit(), toEdit()})
            edit->setVisible(false);
}

void FormKVScope45::confirm()
{
    // With no button checked the option counts as 3 here.
    IssueOption = issue_[0]->isChecked() ? 1 : issue_[1]->isChecked() ? 2 : 3;
    if (noDate_->isChecked()) {
        // The bounds are emptied so values from an earlier confirm are not handed back together
        // with NoDate.
        ScopeKind = NoDate;
        ScopeFrom.clear();
        ScopeTo.clear();
        // accept() is called directly, so the shared confirm's handling of dates never runs for
        // this kind.
        accept();
        return;
    }
    FormKVScope92::confirm();
}

void FormKVScope45::done(int result)
{
    // Read from the buttons, not from IssueOption, so a cancelled dialog still stores what was
    // checked.
    const int option = issue_[0]->isChecked() ? 1 : issue_[1]->isChecked() ? 2 : 3;
    // Only a convenience for the next use; an unwritable settings file keeps the old choice.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("SCOPE"), QString::number(option));
    FormKVScope92::done(result);
}

} // namespace nq
