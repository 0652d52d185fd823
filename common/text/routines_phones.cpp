#include "common/text/routines_phones.h"

#include "common/text/routines_text.h"

#include <QStringList>

#include <array>

namespace nq {
namespace {

// Digits from..to (1-based, inclusive); to = 0 runs to the end.
QString digitsAt(const QString& digits, int from, int to = 0)
{
    return to > 0 ? digits.mid(from - 1, to - from + 1) : digits.mid(from - 1);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The text with the marks other programs write for a phone's digits, dashes and
// blanks as the plain ones they stand for: a word processor's dashes (hyphen, figure,
// en and em dash, horizontal bar, minus), a web page's no-break blanks and every
// other blank of Unicode, a tab between cells, and the full-width forms of an input
// method in its wide mode ("０２－１２３"). Any other character stays as it is, so
// that words and other marks are still refused by the rule.
QString plainPhoneMarks(const QString& text)
{
    QString plain = text;
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)   // full-width '!'..'~'
            c = QChar(char16_t(u - 0xFEE0));
        else if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0xFE63)
            c = u'-';
        else if (u == u'\t' || c.category() == QChar::Separator_Space)
            c = u' ';
    }
    return plain;
}


// Address patterns, tried in this order; a third unit of u'\0' marks a two-word pattern.
struct AddressPattern {
    char16_t first, second, third;
};
constexpr std::array<AddressPattern, 12> kAddressPatterns = {{
    {u'시', u'구', u'동'}, {u'구', u'동', 0}, {u'시', u'구', u'가'}, {u'구', u'가', 0},
    {u'도', u'시', u'읍'}, {u'시', u'읍', 0}, {u'도', u'시', u'군'}, {u'시', u'군', 0},
    {u'시', u'동', 0},    {u'시', u'면', 0}, {u'군', u'읍', u'리'}, {u'군', u'면', u'리'},
}};

// A unit word: the unit name followed by one blank.
QString unitWord(char16_t unit) { return QString(QChar(unit)) + u' '; }

// Moves the text up to and including the unit name of the word from rest to the result.
QString cutAfterWord(QString& rest, char16_t unit)
{
    const qsizetype at = rest.indexOf(unitWord(unit));
    const QString piece = rest.left(at + 1);
    rest = rest.mid(at + 1);
    return piece;
}

} // namespace

QString FormatPhoneNumber(const QString& text)
{
    const QString d = DigitsOf(text);
    const auto n = d.size();
    const bool seoul = d.startsWith(u"02");
    const bool mobile = d.startsWith(u"01");
    if (n <= 8)
        return text;
    if (n == 9 && mobile)
        return digitsAt(d, 1, 3) + u'-' + digitsAt(d, 4, 6) + u'-' + digitsAt(d, 7, 9);
    if (seoul && n < 10)
        return "02  -" + digitsAt(d, 3, 5) + u'-' + digitsAt(d, 6, 9);
    if (seoul)
        return "02  -" + digitsAt(d, 3, 6) + u'-' + digitsAt(d, 7, 10);
    if (mobile && n == 10)
        return digitsAt(d, 1, 3) + u'-' + digitsAt(d, 4, 6) + u'-' + digitsAt(d, 7, 10);
    if (mobile)
        return digitsAt(d, 1, 3) + u'-' + digitsAt(d, 4, 7) + u'-' + digitsAt(d, 8, 11);
    if (n <= 10)
        return digitsAt(d, 1, 3) + " -" + digitsAt(d, 4, 6) + u'-' + digitsAt(d, 7);
    if (n == 11)
        return digitsAt(d, 1, 3) + " -" + digitsAt(d, 4, 7) + u'-' + digitsAt(d, 8);
    return digitsAt(d, 1, 4) + " -" + digitsAt(d, 5, 8) + u'-' + digitsAt(d, 9);
}

std::optional<QString> ReadPhoneNumber(const QString& text)
{
    QString t = plainPhoneMarks(text).trimmed();
    // A point closing the number (the end of a sentence or of a list's item) is no
    // mark of the number; any other mark at its end, or a point after a blank, is.
    if (t.size() > 1 && t.endsWith(u'.') && isDigit(t[t.size() - 2]))
        t.chop(1);
    if (IsEmptyBoxText(t))
        return QString();
    QString number;   // t as read so far
    qsizetype i = 0;
    const auto at = [&](char16_t c) { return i < t.size() && t[i] == c; };
    const auto take = [&] { number += t[i++]; };
    const auto blanks = [&] {
        while (at(u' '))
            take();
    };
    const auto group = [&] {
        const qsizetype from = i;
        while (i < t.size() && isDigit(t[i]))
            take();
        return i > from;
    };
    // Between groups: blanks, or one '-' or '.' (read as a dash) with the blanks around it.
    const auto separator = [&] {
        const qsizetype from = i;
        blanks();
        if (at(u'-') || at(u'.')) {
            number += u'-';
            ++i;
            blanks();
        }
        return i > from;
    };
    int groups = 0;
    bool needSeparator = true;   // before the next group
    if (at(u'+')) {
        // The Korean number behind "+82", whose leading 0 the country code stands for.
        if (!QStringView(t).mid(1).startsWith(u"82"))
            return std::nullopt;
        i += 3;
        separator();   // "+8210..." is as clear as "+82 10..."
        if (i == t.size() || !isDigit(t[i]) || t[i] == u'0')
            return std::nullopt;
        number = QStringLiteral("0");
        needSeparator = false;
    } else if (at(u'(')) {
        take();
        blanks();
        if (!group())
            return std::nullopt;
        blanks();
        if (!at(u')'))
            return std::nullopt;
        take();
        ++groups;
        needSeparator = false;
    } else if (at(u'-')) {
        ++groups;   // the empty area code of a number written without it
        needSeparator = false;
    } else {
        if (!group())
            return std::nullopt;
        ++groups;
        if (at(u')')) {
            take();
            needSeparator = false;
        }
    }
    while (i < t.size()) {
        if (!separator() && needSeparator)
            return std::nullopt;
        needSeparator = true;
        // The dash a phone box keeps behind an area code or prefix alone ("01 -").
        if (i == t.size() && t.endsWith(u'-'))
            break;
        if (!group())
            return std::nullopt;
        ++groups;
    }
    if (groups == 0 || groups > 3)
        return std::nullopt;
    return number;
}

std::optional<QString> PhoneNumberInField(const QString& text, int width)
{
    const std::optional<QString> number = ReadPhoneNumber(text);
    if (!number)
        return std::nullopt;
    QString phone = FormatPhoneNumber(*number);
    const QString digits = DigitsOf(*number);
    const qsizetype laidOut = DigitsOf(phone).size();
    if (laidOut < digits.size())
        phone += digits.mid(laidOut);   // the layout keeps the leading digits in order
    while (TextLength(phone) > width && phone.contains(u' '))
        phone.remove(phone.indexOf(u' '), 1);
    while (TextLength(phone) > width && phone.contains(u'-'))
        phone.remove(phone.lastIndexOf(u'-'), 1);
    if (TextLength(phone) > width)
        return std::nullopt;
    return phone;
}

bool IsPhonePlaceholder(const QString& number)
{
    // A box's bare prefix: its first group alone, with or without the dash behind it
    // ("01" is what a mobile box of a new entry holds and is stored as, left untouched).
    QString trimmed = number.trimmed();
    if (trimmed.endsWith(u'-'))
        trimmed = trimmed.chopped(1).trimmed();
    const QString digits = DigitsOf(trimmed);
    if (digits.isEmpty())
        return IsEmptyBoxText(number);
    return digits.size() == trimmed.size() && digits.startsWith(u'0') && digits.size() >= 2 && digits.size() <= 4;
}

QString PhoneDigitsFault(const QString& number)
{
    const QString digits = DigitsOf(number);
    if (digits.isEmpty())
        return {};
    if (IsPhonePlaceholder(number))
        return {};
    const qsizetype n = digits.size();
    if (digits.startsWith(u'0') && n < 9)
        return QStringLiteral("0으로 시작하는 번호인데 숫자가 %1자리뿐입니다 (지역번호·식별번호가 있는 번호는 9자리 이상)").arg(n);
    if (!digits.startsWith(u'0') && n >= 9)
        return QStringLiteral("숫자 %1자리가 0으로 시작하지 않습니다 (앞자리 0이 빠진 번호는 셀 서식을 텍스트로 하거나 "
                              "0을 붙여 적으십시오)").arg(n);
    if (n < 7)
        return QStringLiteral("숫자가 %1자리뿐입니다").arg(n);
    return {};
}

QString SplitAddress(const QString& address, int selector)
{
    for (const AddressPattern& p : kAddressPatterns) {
        if (!address.contains(unitWord(p.first)) || !address.contains(unitWord(p.second))
            || (p.third && !address.contains(unitWord(p.third))))
            continue;
        QString rest = address;
        QString admin = cutAfterWord(rest, p.first);
        admin += cutAfterWord(rest, p.second);
        if (p.third) {
            admin += cutAfterWord(rest, p.third);
        } else {
            admin += rest.left(1);
            rest = rest.mid(1);
        }
        return selector == 1 ? admin.trimmed() : rest.trimmed();
    }
    QString admin;
    QString detail;
    SplitAtBytes(address, 1, 40, admin, detail);
    return selector == 1 ? admin : detail;
}

bool IsValidBusinessNo(const QString& text)
{
    if (text == u"000-00-00000")
        return true;
    const QString t = QString(text).remove(u'-').trimmed();
    if (t.isEmpty())
        return true;
    if (t.size() != 10 || !IsAllDigits(t))
        return false;
    const auto d = [&](int i) { return t[i - 1].unicode() - '0'; };
    const int s = d(1) + 3 * d(2) + 7 * d(3) + d(4) + 3 * d(5) + 7 * d(6) + d(7) + 3 * d(8) + 5 * d(9)
                  + 5 * d(9) / 10;
    int c = s % 10;
    if (c > 0)
        c = 10 - c;
    return c == d(10);
}

void CutMobileNumber(const QString& text, QString& rest, QString& mobile)
{
    QString prefix;
    for (const char* candidate : {"010-", "011-", "016-", "017-", "018-", "019-"})
        if (text.contains(QLatin1String(candidate)))
            prefix = QLatin1String(candidate);
    if (prefix.isEmpty()) {
        rest = text;
        mobile.clear();
        return;
    }
    mobile = prefix;
    for (qsizetype i = text.indexOf(prefix) + prefix.size(); i < text.size() && mobile.size() < 15; ++i) {
        const QChar c = text[i];
        if (!isDigit(c) && c != u' ' && c != u'-')
            break;
        mobile += c;
    }
    rest = QString(text).remove(mobile);
    for (qsizetype i = 0; i < rest.size() && !isDigit(rest[i]); ++i)
        rest[i] = u' ';
    rest = rest.trimmed();
}

} // namespace nq
