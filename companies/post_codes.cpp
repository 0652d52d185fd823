/*
 * Composes the ETC search text and DDD area code of POSTCODE.DBF rows from their address fields,
 * and rewrites both for every row. RebuildPostCodes walks the table in order 0, gets ETC from
 * ComposePostSearchText and DDD from AreaCodeOfRow, and writes the pair through WriteLocked before
 * moving on. AreaCodeOfRow cuts the stored city to its leading bytes and leaves the choice to
 * AreaCodeFor's city exceptions and province table.
 */
#include "companies/post_codes.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/routines_text.h"

#include <QHash>

namespace nq {

QString ComposePostSearchText(const QString& sido, const QString& gugun, const QString& dong,
                              const QString& bunji)
{
    // Each step trims before adding a blank, so empty middle parts leave no double blanks: "서울",
    // "종로구", "", "1" gives "서울 종로구 1", while an empty last part leaves one trailing blank.
    QString s = sido.trimmed() == QStringLiteral("세종") ? QStringLiteral("세종시") : sido.trimmed();
    for (const QString& part : {gugun, dong, bunji})
        s = s.trimmed() + QLatin1Char(' ') + part.trimmed();
    return s;
}

QString AreaCodeFor(const QString& province, const QString& city, const QString& addressText)
{
    QString c = city.trimmed();
    // Only a blank city is looked up in the address text, the first of the four names found
    // winning; they are exactly the cities the exceptions below test.
    if (c.isEmpty() && !addressText.isEmpty())
        for (const char* known : {"경산시", "광명시", "과천시", "부천시"})
            if (addressText.contains(QString::fromUtf8(known))) {
                c = QString::fromUtf8(known);
                break;
            }
    const QString p = province.trimmed();
    // The two provinces with city exceptions are settled before the table: 경기 with 과천시 gives "02",
    // 경기 with any other city "031".
    if (p == QStringLiteral("경북"))
        return c == QStringLiteral("경산시") ? QStringLiteral("053") : QStringLiteral("054");
    if (p == QStringLiteral("경기")) {
        if (c == QStringLiteral("광명시") || c == QStringLiteral("과천시"))
            return QStringLiteral("02");
        return c == QStringLiteral("부천시") ? QStringLiteral("032") : QStringLiteral("031");
    }
    // Built once on the first call; a province not in it, a blank one included, gives "000".
    static const QHash<QString, QString> codes = {
        {QStringLiteral("서울"), QStringLiteral("02 ")}, {QStringLiteral("인천"), QStringLiteral("032")},
        {QStringLiteral("강원"), QStringLiteral("033")}, {QStringLiteral("충남"), QStringLiteral("041")},
        {QStringLiteral("대전"), QStringLiteral("042")}, {QStringLiteral("충북"), QStringLiteral("043")},
        {QStringLiteral("세종"), QStringLiteral("044")}, {QStringLiteral("부산"), QStringLiteral("051")},
        {QStringLiteral("울산"), QStringLiteral("052")}, {QStringLiteral("대구"), QStringLiteral("053")},
        {QStringLiteral("경남"), QStringLiteral("055")}, {QStringLiteral("전남"), QStringLiteral("061")},
        {QStringLiteral("광주"), QStringLiteral("062")}, {QStringLiteral("전북"), QStringLiteral("063")},
        {QStringLiteral("제주"), QStringLiteral("064")}};
    return codes.value(p, QStringLiteral("000"));
}

QString AreaCodeOfRow(const QString& sido, const QString& gugun)
{
    QString city, rest;
    // The address text is empty here, so a blank city is not looked up and such rows get 경기 "031"
    // or 경북 "054".
    SplitAtBytes(gugun, 1, 6, city, rest);
    return AreaCodeFor(sido, city, QString());
}

xb::Status RebuildPostCodes(QtTable& table, const std::function<void(std::uint32_t record)>& onRecord)
{
    const int order = table.order();
    // The previous order is saved first and set back even after a failure.
    xb::Status run = table.setOrder(0);
    if (run)
        run = table.goTop();
    while (run && !table.eof()) {
        const std::uint32_t record = table.recNo();
        // The counter test gives records 1, 100, 199 and so on; with no callback nothing is
        // reported.
        if (onRecord && record % 99 == 1)
            onRecord(record);
        const QString etc = ComposePostSearchText(table.text(QStringLiteral("SIDO")), table.text(QStringLiteral("GUGUN")),
                                                  table.text(QStringLiteral("DONG")), table.text(QStringLiteral("BUNJI")));
        const QString ddd = AreaCodeOfRow(table.text(QStringLiteral("SIDO")), table.text(QStringLiteral("GUGUN")));
        // A failed write stops the loop before the skip, leaving the rows before it rewritten.
        run = WriteLocked(table, {{QStringLiteral("DDD"), ddd}, {QStringLiteral("ETC"), etc}});
        if (run)
            run = table.skip(1);
    }
    const xb::Status back = table.setOrder(order);
    // The run's own failure wins over a failure to set the order back; otherwise the restore's
    // status is returned.
    return run ? back : run;
}

} // namespace nq
