/*
 * Reads and checks the values of masked entry boxes (TxEdit) and words the message shown when a
 * value is refused. Mask tests (post code, phone, literals only) let MaskedBoxValue return what is
 * stored rather than the shown text. CheckBox finishes one box, and CheckSplitDate reads year,
 * month and day boxes as one date; both beep, put the caret at the fault and show a message built
 * by FinishedRefusal or dateRefusal. FollowDateMark ties a date box to a solar/lunar mark box
 * through a dynamic property, which CheckBox reads to send the caret to the mark. MarkSavesEntry
 * sets a button flag that savesEntry reads.
 */
#include "common/widgets/masked_value.h"

#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_date.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>

namespace nq {

namespace {

// What a date of the mask and calendar looks like, for the refusal.
QString dateExample(const EditMask& mask, DateCalendar calendar)
{
    // Two runs with a four-digit first run is a year and month such as "9999.99"; that wording
    // ignores the calendar.
    const std::vector<int> runs = dateRuns(mask);
    if (runs.size() == 2 && runs[0] == 4)
        return QStringLiteral("연도 네 자리를 포함한 실제 연월(예: 2026.01)");
    // Otherwise two runs are a month and day, and three a full date with its year; Solar falls
    // through to the plain wording.
    switch (calendar) {
    case DateCalendar::Solar: break;
    case DateCalendar::Lunar:
        return runs.size() == 2 ? QStringLiteral("음력 달력에 있는 월일(예: 01.05)")
                                : QStringLiteral("연도 네 자리를 포함한, 그 해 음력 달력에 있는 날짜(예: 2026.01.05)");
    case DateCalendar::SolarOrLunar:
        return runs.size() == 2 ? QStringLiteral("양력이나 음력 달력에 있는 월일(예: 01.05)")
                                : QStringLiteral("연도 네 자리를 포함한, 양력이나 음력 달력에 있는 날짜(예: 2026.01.05)");
    case DateCalendar::SolarAndLunar:
        return runs.size() == 2 ? QStringLiteral("양력과 음력 달력에 모두 있는 월일(예: 01.05)")
                                : QStringLiteral("연도 네 자리를 포함한, 양력과 음력 달력에 모두 있는 날짜(예: 2026.01.05)");
    }
    return runs.size() == 2 ? QStringLiteral("달력에 있는 월일(예: 01.05)")
                            : QStringLiteral("연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)");
}

// The refusal of a save: the date named by caption and what it holds, why nothing was
// saved, and what to enter instead (mend: which box, where the date spans several).
QString dateRefusal(const QString& caption, const QString& text, const DateCheck& check, const EditMask& mask,
                    const DateRule& rule, const QString& mend = {})
{
    // A date found in only one calendar under a blank mark: it is checked again as solar to name
    // the calendar it belongs to.
    if (check.fault == DateFault::MarkNeeded) {
        MaskedText date(mask);
        date.setText(text);
        const bool solar = checkDate(date, {DateCalendar::Solar}).fault == DateFault::None;
        return QStringLiteral("%1 \"%2\"은(는) %3에만 있는 날짜여서 저장하지 않았습니다.\r양/음 구분이 비어 있으면(모름) "
                              "양력과 음력 달력에 모두 있는 날짜만 받습니다: 양/음 구분에서 양(양력)이나 음(음력)을 "
                              "고르십시오.")
            .arg(caption, text, solar ? QStringLiteral("양력") : QStringLiteral("음력"));
    }
    // mend names the box to correct before the example, as CheckSplitDate passes "일 칸을 고쳐 ".
    const QString example = mend + dateExample(mask, rule.calendar);
    if (check.fault == DateFault::Missing)
        return QStringLiteral("%1 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: %2로 입력하십시오.")
            .arg(caption, example);
    // Only an optional date offers leaving the box empty.
    const QString what = rule.required ? QStringLiteral("입력하십시오.") : QStringLiteral("입력하거나 비워 두십시오.");
    return QStringLiteral("%1 \"%2\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r%3로 %4").arg(caption, text, example, what);
}

// The solar/lunar mark box a date box follows (FollowDateMark).
constexpr const char* kDateMarkBox = "dateMarkBox";

// Null when FollowDateMark never attached a mark or the stored object is not a TxEdit.
TxEdit* dateMarkBox(const TxEdit& date)
{
    return qobject_cast<TxEdit*>(date.property(kDateMarkBox).value<QObject*>());
}

} // namespace

bool holdsOnlyLiterals(const TxEdit& box)
{
    // Unmasked boxes and date masks never count as holding only literals, so a blank date still
    // goes through the date check.
    if (!box.isMasked())
        return false;
    const EditMask mask(box.TextFormat());
    if (isDateMask(mask))
        return false;
    MaskedText held(mask);
    held.setText(box.text());
    // Only input positions count: a post-code box showing just its dash holds nothing.
    return held.inputCharacters().trimmed().isEmpty();
}

bool isPostCodeMask(const EditMask& mask)
{
    // Accepts only "ddd-ddd": seven positions with literals saved, a '-' literal at position 3,
    // and at each other position an input that takes a digit but not a letter.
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
    // A phone mask holds only '#' inputs and exactly one '-' literal, at least 12 inputs, and
    // inputs at both ends; a second dash fails through ++dashes > 1.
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
    // Literals alone read as empty, so a bare dash is never stored.
    if (holdsOnlyLiterals(box))
        return QString();
    if (box.isMasked()) {
        const EditMask mask(box.TextFormat());
        if (isPostCodeMask(mask)) {
            MaskedText held(mask);
            held.setText(box.text());
            static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
            // When the input positions hold exactly five digits, those digits come back without
            // the dash; any other content returns the box text as shown.
            if (const QString digits = held.inputCharacters(); fiveDigits.match(digits).hasMatch())
                return digits;
        }
    }
    return box.text();
}

void ShowPostCode(TxEdit& box, const QString& code, const QString& lotMask)
{
    static const QRegularExpression lotCode(QStringLiteral("^\\d{3}-?\\d{3}$"));
    // A code of only dashes and blanks becomes empty; any other code is trimmed.
    const QString trimmed = QString(code).remove(QLatin1Char('-')).trimmed().isEmpty() ? QString() : code.trimmed();
    // The lot mask is used only for an empty code or six digits with or without a dash ("123-456",
    // "123456"); any other code, such as five digits, is shown unmasked.
    const bool masked = !lotMask.isEmpty() && (trimmed.isEmpty() || lotCode.match(trimmed).hasMatch());
    box.setTextFormat(masked ? lotMask : QString());
    box.setMaxLength(7);
    box.setText(masked ? code : trimmed);
}

// True when the typed text is a whole number rather than the rest after the prefix.
bool TypedWholePhone(const EditMask& mask, const QString& prefix, const QString& typed)
{
    // No mobile number has more digits; its rest after "01" has at most nine.
    constexpr int kMobileDigits = 11;
    const int prefixDigits = int(DigitsOf(prefix).size());
    if (prefixDigits == 0)
        return true;
    QString number = typed.trimmed();
    while (number.startsWith(QLatin1Char('(')))
        number = number.mid(1).trimmed();
    if (number.startsWith(QLatin1Char('+')))
        return true;   // a country code: a whole number
    // Only a leading 0 can begin a whole number; any other start is the rest after the prefix.
    if (!number.startsWith(QLatin1Char('0')))
        return false;
    int firstRun = 0;
    while (mask.isInput(firstRun))
        ++firstRun;
    if (prefix.size() > firstRun)
        return true;   // an area code with its dash: no rest after it begins with 0
    // Leading digits followed by a separator, more of them than the first run leaves after the
    // prefix, make a whole number: prefix "010" with a four-position first run takes "031-" (3 >
    // 1) as whole.
    int group = 0;
    while (group < number.size() && number[group] >= QLatin1Char('0') && number[group] <= QLatin1Char('9'))
        ++group;
    if (group < number.size() && group > firstRun - prefixDigits)
        return true;
    // Else whole only when prefix and typed digits exceed eleven: prefix "02" and "0212345678"
    // give 2 + 10 = 12, whole; "01234567" gives 10, a rest.
    return prefixDigits + DigitsOf(number).size() > kMobileDigits;
}

QString BoxCaption(const TxEdit& box, const QString& field, const QString& fallback)
{
    // The label named "Label"+field comes first, then the first label whose buddy is the box, then
    // the accessible name, then the fallback; '*' and '&' are stripped.
    QString caption;
    if (QWidget* window = box.window()) {
        if (!field.isEmpty())
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("Label") + field))
                caption = label->text();
        for (QLabel* label : window->findChildren<QLabel*>())
            if (caption.trimmed().isEmpty() && label->buddy() == &box)
                caption = label->text();
    }
    if (caption.trimmed().isEmpty())
        caption = box.accessibleName();
    if (caption.trimmed().isEmpty())
        caption = fallback;
    return caption.remove(QLatin1Char('*')).remove(QLatin1Char('&')).simplified();
}

QString PhoneRefusal(const TxEdit& box, bool saving, const QString& caption)
{
    // A caption passed in wins over any looked up.
    const QString name = caption.isEmpty() ? BoxCaption(box, {}, QStringLiteral("전화번호")) : caption;
    const QString what = saving ? QStringLiteral("전화번호가 아니어서 저장하지 않았습니다.")
                                : QStringLiteral("전화번호가 아닙니다.");
    const QString mend = saving ? QStringLiteral("번호 하나로 고쳐 입력하거나 비워 두십시오.")
                                : QStringLiteral("고쳐 입력하거나 Esc 키로 입력을 취소하십시오.");
    // The raw typed text is shown, not the value formatted by the mask.
    return QStringLiteral("%1 \"%2\"은(는) %3\r%4.\r%5")
        .arg(name, box.enteredText(TxEdit::RawTyping()), what, QString::fromUtf8(kPhoneNumberRule), mend);
}

QString FinishedRefusal(const TxEdit& box, const EntryBoxModel::Finished& finished, bool saving, const QString& caption)
{
    using Fault = EntryBoxModel::Finished::Fault;
    const auto named = [&](const char* fallback) {
        return caption.isEmpty() ? BoxCaption(box, {}, QString::fromUtf8(fallback)) : caption;
    };
    const QString mendOrEsc = QStringLiteral("고쳐 입력하거나 Esc 키로 입력을 취소하십시오.");
    // saving picks the save-time wording; otherwise the message is for leaving the box and offers
    // Esc.
    switch (finished.fault) {
    case Fault::None: return {};
    case Fault::Phone: return PhoneRefusal(box, saving, caption);
    case Fault::Date:
        if (saving)
            return dateRefusal(named("날짜"), finished.value, finished.date, EditMask(box.TextFormat()), box.dateRule());
        return QStringLiteral("%1 \"%2\": ").arg(named("날짜"), finished.value) + QString::fromUtf8(kInvalidDateMessage);
    case Fault::Time: {
        // The time as typed, without the separators of runs left empty behind it.
        static const QRegularExpression emptyRuns(QStringLiteral("[\\s:]+$"));
        // Trailing blanks and colons go: "12:  :  " shows as "12".
        const QString typed = QString(finished.value).remove(emptyRuns);
        // Masks longer than eight positions carry thousandths of a second, so their rule names the
        // 000~999 range.
        const QString rule = EditMask(box.TextFormat()).size() > 8
                                 ? QStringLiteral("시는 00~23, 분과 초는 00~59, 천분의 일 초는 000~999")
                                 : QStringLiteral("시는 00~23, 분과 초는 00~59");
        if (saving)
            return QStringLiteral("%1 \"%2\"은(는) 시각이 아니어서 저장하지 않았습니다.\r%3로 입력하거나 비워 두십시오.")
                .arg(named("시각"), typed, rule);
        return QStringLiteral("%1 \"%2\": ").arg(named("시각"), typed)
               + QString::fromUtf8(kInvalidTimeMessage);
    }
    case Fault::Number: {
        const QString why = QStringLiteral("숫자만 남기면 값이 달라집니다 (%1)").arg(finished.digits);
        const QString how = QStringLiteral("쉼표는 세 자리마다 찍거나 빼고 숫자만 입력하십시오.");
        if (saving)
            return QStringLiteral("%1 \"%2\"은(는) 저장하지 않았습니다: %3.\r%4").arg(named("숫자"), finished.value, why, how);
        return QStringLiteral("%1 \"%2\": %3.\r%4 Esc 키로 입력을 취소할 수 있습니다.").arg(named("숫자"), finished.value, why, how);
    }
    // Input shares the generic wording below with any unlisted fault.
    case Fault::Input: break;
    }
    return QStringLiteral("%1 \"%2\": ").arg(named("입력"), finished.value.trimmed()) + QString::fromUtf8(kInvalidInputMessage);
}

void MarkSavesEntry(QWidget* button)
{
    // savesEntry reads this flag; a button without it reads false.
    button->setProperty("nqSavesEntry", true);
}

bool BoxesFinished(std::initializer_list<const TxEdit*> boxes)
{
    // Null boxes are skipped; any box awaiting correction or holding unfinished input stops the
    // save.
    for (const TxEdit* box : boxes)
        if (box && (box->awaitsCorrection() || box->holdsUnfinished()))
            return false;
    return true;
}

bool savesEntry(const QWidget* button)
{
    return button && button->property("nqSavesEntry").toBool();
}

bool CheckBox(TxEdit& box, const QString& caption)
{
    // finish() runs the same check as leaving the box and returns the value or the fault.
    const EntryBoxModel::Finished finished = box.finish();
    if (!finished.refused()) {
        // What the shop entered is stored as entered or not at all: a character the
        // code page cannot hold would come back as '?'.
        if (!box.touched()
            || FitsCodePageOrSay(caption.isEmpty() ? BoxCaption(box, {}, QStringLiteral("입력칸")) : caption, finished.value))
            return true;
        QApplication::beep();
        box.setFocus();
        return false;
    }
    QApplication::beep();
    // A day of one calendar under a blank mark is mended in the mark.
    TxEdit* mark = finished.date.fault == DateFault::MarkNeeded ? dateMarkBox(box) : nullptr;
    if (mark)
        mark->showRefusedValue();
    else
        box.showRefusedValue(std::max(finished.position, 0));
    ShowMessageOK(FinishedRefusal(box, finished, true, caption));
    return false;
}

void FollowDateMark(TxEdit* date, TxEdit* mark)
{
    mark->setSolarLunarMark(true);
    // The calendar is read from the mark at each check: "음" lunar, "양" solar, and anything else,
    // blank included, needs a day in both calendars.
    date->setDateCalendar([mark] {
        const QString m = mark->text().trimmed();
        if (m == QStringLiteral("음"))
            return DateCalendar::Lunar;
        return m == QStringLiteral("양") ? DateCalendar::Solar : DateCalendar::SolarAndLunar;
    });
    // Kept as a property so CheckBox can find the mark through dateMarkBox.
    date->setProperty(kDateMarkBox, QVariant::fromValue<QObject*>(mark));
}

bool CheckSplitDate(TxEdit& year, TxEdit& month, TxEdit& day, const QString& caption)
{
    // A month or day of one digit, typed ("2 ") or stored by an earlier line (" 2"), is
    // that month or day: the box takes its two digits, which the save stores and the
    // lists by period compare.
    for (TxEdit* box : {&month, &day}) {
        const QString held = box->text().trimmed();
        // One digit gets its leading zero: "2 " and " 2" both become "02".
        if (held.size() == 1 && held[0] >= QLatin1Char('0') && held[0] <= QLatin1Char('9'))
            box->setText(QLatin1Char('0') + held);
    }
    // The three boxes read as one date box, by the same rule.
    MaskedText date{EditMask(QStringLiteral("9999.99.99"))};
    // Joined as "2026" + "." + "02" + "." + "05" into "2026.02.05", checked under a default
    // DateRule.
    const QString text = year.text() + QLatin1Char('.') + month.text() + QLatin1Char('.') + day.text();
    date.setText(text);
    DateRule rule;
    const DateCheck check = checkDate(date, rule);
    if (check.fault == DateFault::None)
        return true;
    // The box of the position, and the position within it.
    struct Part {
        TxEdit* box;
        int start;
        const char* name;
    };
    // Listed from the last start down, so the first start not past the position is its box:
    // position 9 is the day at offset 1, position 6 the month at offset 1.
    const Part parts[] = {{&day, 8, "일"}, {&month, 5, "월"}, {&year, 0, "년도"}};
    const Part& part =
        *std::find_if(std::begin(parts), std::end(parts), [&](const Part& p) { return check.position >= p.start; });
    QApplication::beep();
    part.box->showRefusedValue(check.position - part.start);
    ShowMessageOK(dateRefusal(caption, date.text(), check, date.mask(), rule,
                              QStringLiteral("%1 칸을 고쳐 ").arg(QString::fromUtf8(part.name))));
    return false;
}

} // namespace nq
