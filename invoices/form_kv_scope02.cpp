/*
 * Builds the period report's range dialog on the shared issued-scope dialog and adds a group of
 * two radio buttons for the subtotal choice. A show that is not spontaneous checks one button from
 * the stored setting. confirm turns the checked button into SubtotalMode before the shared confirm
 * runs. done writes the same choice back on any close, so after a cancel the stored setting can
 * differ from SubtotalMode, which keeps its earlier value.
 */
#include "invoices/form_kv_scope02.h"

#include "common/settings/settings_files.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The same section and key are read in showEvent and written in done.
const QString kSection = QStringLiteral("KVScope02");
const QString kKey = QStringLiteral("DocuMode");

} // namespace

FormKVScope02::FormKVScope02(QWidget* parent)
    : IssuedScopeDialog(QStringLiteral("KVScope02"),
                        {QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                         QStringLiteral("작성되며 특정업체명을 입력하면 해당 업체의 자료"), QStringLiteral("만 출력합니다.")},
                        parent)
{
    setObjectName(QStringLiteral("FormKVScope02"));
    auto* group = new QGroupBox(QStringLiteral("기타"), this);
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    perDocument_ = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력합니다."), group);
    none_ = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력하지 않습니다."), group);
    column->addWidget(perDocument_);
    column->addWidget(none_);
    addGroup(group);
}

void FormKVScope02::showEvent(QShowEvent* event)
{
    IssuedScopeDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // An absent key reads as "2", and any stored value other than "1" checks the second button; a
    // stored "3", for example, selects none_.
    const bool perDocument = ReadStringSetting(kSection, kKey, QStringLiteral("2")) == u"1";
    (perDocument ? perDocument_ : none_)->setChecked(true);
}

void FormKVScope02::confirm()
{
    // Only this path changes SubtotalMode, so a cancelled dialog leaves the caller's value as it
    // was.
    SubtotalMode = perDocument_->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    IssuedScopeDialog::confirm();
}

void FormKVScope02::done(int result)
{
    // The choice is remembered however the dialog closes; a choice that cannot be
    // kept only means the next opening proposes the earlier one.
    std::ignore = WriteStringSetting(kSection, kKey, perDocument_->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    IssuedScopeDialog::done(result);
}

} // namespace nq
