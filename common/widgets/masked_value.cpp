#include "common/widgets/masked_value.h"

#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_date.h"

#include <QApplication>
#include <QRegularExpression>

namespace nq {

namespace {

// What a date of the box's mask looks like, for the refusal.
QString dateExample(const EditMask& mask)
{
    const std::vector<int> runs = dateRuns(mask);
    if (runs.size() == 2 && runs[0] == 4)
        return QStringLiteral("연도 네 자리를 포함한 실제 연월(예: 2026.01)");
    if (runs.size() == 2)
        return QStringLiteral("달력에 있는 월일(예: 01.05)");
    return QStringLiteral("연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)");
}

} // namespace

bool holdsOnlyLiterals(const TxEdit& box)
{
    if (!box.isMasked())
        return false;
    const EditMask mask(box.TextFormat());
    if (isDateMask(mask))
        return false;
    MaskedText held(mask);
    held.setText(box.text());
    return held.inputCharacters().trimmed().isEmpty();
}

bool isPostCodeMask(const EditMask& mask)
{
    if (mask.size() != 7 || !mask.saveLiterals())
        return false;
    for (int pos = 0; pos < 7; ++pos) {
        if (pos == 3) {
            if (mask.isInput(pos) || mask.at(pos).literal != QLatin1Char('-'))
                return false;
        } else if (!mask.isInput(pos) || !mask.accepts(pos, QLatin1Char('0')) || mask.accepts(pos, QLatin1Char('A'))) {
            return false;
        }
    }
    return true;
}

bool isPhoneMask(const EditMask& mask)
{
    int inputs = 0;
    int dashes = 0;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (mask.isInput(pos)) {
            if (mask.at(pos).directive != QLatin1Char('#'))
                return false;
            ++inputs;
        } else if (mask.at(pos).literal != QLatin1Char('-') || ++dashes > 1) {
            return false;
        }
    }
    return dashes == 1 && inputs >= 12 && mask.isInput(0) && mask.isInput(mask.size() - 1);
}

QString MaskedBoxValue(const TxEdit& box)
{
    if (holdsOnlyLiterals(box))
        return QString();
    if (box.isMasked()) {
        const EditMask mask(box.TextFormat());
        if (isPostCodeMask(mask)) {
            MaskedText held(mask);
            held.setText(box.text());
            static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
            if (const QString digits = held.inputCharacters(); fiveDigits.match(digits).hasMatch())
                return digits;
        }
    }
    return box.text();
}

void ShowPostCode(TxEdit& box, const QString& code, const QString& lotMask)
{
    static const QRegularExpression lotCode(QStringLiteral("^\\d{3}-?\\d{3}$"));
    const QString trimmed = QString(code).remove(QLatin1Char('-')).trimmed().isEmpty() ? QString() : code.trimmed();
    const bool masked = !lotMask.isEmpty() && (trimmed.isEmpty() || lotCode.match(trimmed).hasMatch());
    box.setTextFormat(masked ? lotMask : QString());
    box.setMaxLength(7);
    box.setText(masked ? code : trimmed);
}

bool CheckDateBox(TxEdit& box, const QString& caption)
{
    if (box.holdsStorableValue())
        return true;
    QApplication::beep();
    box.showRefusedValue();
    ShowMessageOK(QStringLiteral("%1 \"%2\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r%3로 입력하거나 비워 두십시오.")
                      .arg(caption, box.text(), dateExample(EditMask(box.TextFormat()))));
    return false;
}

} // namespace nq
