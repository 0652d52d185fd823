#include "common/data/road_address.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

#include <QStringList>

#include <algorithm>

namespace nq {
namespace {

// Region words tried in this order against the start of the address, and the
// region's table.
struct Region {
    const char16_t* word;
    const char* table;
};
constexpr Region kRegions[] = {
    {u"서울", "ZIPSW"},     {u"부산", "ZIPBS"},     {u"대구", "ZIPDG"},     {u"인천", "ZIPIC"},
    {u"광주", "ZIPKJ"},     {u"대전", "ZIPDJ"},     {u"울산", "ZIPUS"},     {u"경기", "ZIPGG"},
    {u"강원", "ZIPKW"},     {u"충북", "ZIPCB"},     {u"충청북도", "ZIPCB"}, {u"충남", "ZIPCN"},
    {u"충청남도", "ZIPCN"}, {u"전북", "ZIPJB"},     {u"전라북도", "ZIPJB"}, {u"전남", "ZIPJN"},
    {u"전라남도", "ZIPJN"}, {u"경북", "ZIPKB"},     {u"경상북도", "ZIPKB"}, {u"경남", "ZIPKN"},
    {u"경상남도", "ZIPKN"}, {u"제주", "ZIPJJ"},
};

constexpr qsizetype kMaxWords = 8;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool startsWithDigit(const QString& word)
{
    return !word.isEmpty() && isDigit(word.front());
}

const char* regionTableOf(const QString& address)
{
    for (const Region& region : kRegions)
        if (address.startsWith(QString::fromUtf16(region.word)))
            return region.table;
    return nullptr;
}

// The words of the address with the parcel number split into main and sub-number:
// "123-4" gives "123" "4"; "123" followed by more words gives "123" "0".
QStringList parcelWords(const QString& address)
{
    const QString text = QString(address).replace(QStringLiteral("번지"), QStringLiteral(" "));
    const qsizetype n = text.size();
    QStringList words;
    bool parcelSeen = false;
    qsizetype i = 0;
    while (words.size() < kMaxWords) {
        while (i < n && text[i] == u' ')
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        const bool parcel = !parcelSeen && isDigit(text[i]);
        while (i < n && text[i] != u' ' && !(parcel && text[i] == u'-'))
            ++i;
        words << text.mid(start, i - start);
        if (!parcel)
            continue;
        parcelSeen = true;
        if (i < n && text[i] == u'-')
            ++i; // the sub-number is the next word
        else if (i < n && words.size() < kMaxWords)
            words << QStringLiteral("0");
    }
    return words;
}

QString joinWords(const QStringList& words, qsizetype first, qsizetype last)
{
    QStringList part;
    for (qsizetype i = first; i <= last && i < words.size(); ++i)
        part << words[i];
    return part.join(u' ');
}

// The seek compares a prefix: "123 4" must not take the record of "123 45".
bool keyMatchesWholeWords(const QString& storedKey, const QString& key)
{
    return storedKey.startsWith(key) && (storedKey.size() == key.size() || storedKey[key.size()] == u' ');
}

void takeResults(const QtTable& table, const QString& detail, QString& address1, QString& postCode,
                 QString& address2)
{
    const QString subNumber = table.trimmed(QStringLiteral("KBU"));
    address1 = table.trimmed(QStringLiteral("SIDO")) + u' ' + table.trimmed(QStringLiteral("GUGUN")) + u' '
               + table.trimmed(QStringLiteral("DNAME")) + u' ' + table.trimmed(QStringLiteral("KBON"));
    if (!subNumber.isEmpty() && subNumber != QStringLiteral("0"))
        address1 += u'-' + subNumber;
    const QString building = table.trimmed(QStringLiteral("KNAME"));
    address2 = detail + QStringLiteral(" (") + table.trimmed(QStringLiteral("DONG"))
               + (building.isEmpty() ? QString() : u',' + building) + u')';
    const QString zip = table.trimmed(QStringLiteral("ZIPCODE"));
    postCode = zip.left(3) + u'-' + zip.mid(3, 3);
}

// First try: the key of district, dong, main and sub-number. True when found; a
// failure when the table could not be read.
xb::Result<bool> findByParcel(QtTable& table, const QString& address, QString& address1, QString& postCode,
                              QString& address2)
{
    QStringList words = parcelWords(address);
    // A numbered dong is filed under its plain name (역삼1동 under 역삼동).
    if (words.size() > 2 && std::any_of(words[2].cbegin(), words[2].cend(), isDigit))
        words[2].removeIf(isDigit);
    qsizetype keyEnd = 4;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (startsWithDigit(words[i])) {
            keyEnd = i + 1;
            break;
        }
    }
    const QString key = joinWords(words, 1, keyEnd).trimmed();
    const QString detail = joinWords(words, keyEnd + 1, kMaxWords - 1);
    const xb::Result<bool> found = table.seek(key);
    if (!found)
        return found.status();
    if (!*found || !keyMatchesWholeWords(table.text(QStringLiteral("ETC")), key))
        return false;
    takeResults(table, detail, address1, postCode, address2);
    return true;
}

// Second try for apartments: district and dong, then the first record of them whose
// building name holds the third word.
xb::Result<bool> findByBuilding(QtTable& table, const QString& address, QString& address1, QString& postCode,
                                QString& address2)
{
    const QStringList words =
        QString(address).remove(QStringLiteral("아파트")).split(u' ', Qt::SkipEmptyParts).mid(0, kMaxWords);
    // Without a building word every record of the dong would do.
    if (words.size() < 4)
        return false;
    const QString prefix = words[1].trimmed() + u' ' + words[2].trimmed();
    const QString building = words[3].trimmed();
    QString detail;
    for (qsizetype i = 4; i < words.size(); ++i)
        detail += u' ' + words[i];
    xb::Status s;
    for (s = table.seek(prefix).status(); s && !table.eof(); s = table.skip()) {
        const QString key = table.text(QStringLiteral("ETC"));
        if (!key.startsWith(prefix))
            return false;
        if (keyMatchesWholeWords(key, prefix) && table.text(QStringLiteral("KNAME")).contains(building)) {
            takeResults(table, detail, address1, postCode, address2);
            return true;
        }
    }
    if (!s)
        return s;
    return false;
}

} // namespace

bool ConvertToRoadAddress(const QString& programFolder, const QString& address, QString& address1,
                          QString& postCode, QString& address2)
{
    const QString trimmed = address.trimmed();
    const char* region = regionTableOf(trimmed);
    if (!region)
        return false;
    QtTable table;
    table.setTableName(QString::fromLatin1(region) + QStringLiteral(".DBF"));
    if (!ShowTableError(OpenTableZipRegion(programFolder, table, false, false)))
        return false;
    xb::Result<bool> found = findByParcel(table, trimmed, address1, postCode, address2);
    if (found && !*found)
        found = findByBuilding(table, trimmed, address1, postCode, address2);
    return ShowTableError(found.status()) && *found;
}

} // namespace nq
