/*
 * Reads the company main window's settings from its INI section. Two fixed tables drive it:
 * thirteen caption keys and seven duplicate switches. LoadSettings walks both, filling captions
 * and Korean input modes by field name and duplicate flags by switch key; testsDuplicates later
 * maps a field back through the switch table to its flag.
 */
#include "companies/corp_main_settings.h"

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"

namespace nq {

const QVector<CorpCaptionKey>& CorpCaptionKeys()
{
    static const QVector<CorpCaptionKey> keys = {
        {"07", "KVM07", "1. 구분일자", "*구분일자", "구분일자", "가입일자", false},
        {"04", "KVM04", "2. 고객분류", "*고객분류", "고객분류", "회원분류", false},
        {"01", "KVM01", "3. 업 체 명", "업 체 명", "업 체 명", "클 럽 명", false},
        {"09", "KVC09", "4. 개업일자", "개업일자", "개업일자", "개업일자", true},
        {"12", "KVC12", "5. 년매출액", "년매출액", "년매출액", "년매출액", true},
        {"13", "KVC13", "6. 종업원수", "종업원수", "종업원수", "종업원수", true},
        {"20", "KVC20", " 7. 비고 - 1", "비고 - 1", "비고 - 1", "비고 - 1", true},
        {"14", "KVC14", " 8. 비고 - 2", "비고 - 2", "비고 - 2", "비고 - 2", true},
        {"15", "KVC15", " 9. 비고 - 3", "비고 - 3", "비고 - 3", "비고 - 3", true},
        {"41", "KVC41", "10. 기타 - 1", "기타 - 1", "기타 - 1", "기타 - 1", true},
        {"43", "KVC43", "11. 기타 - 2", "기타 - 2", "기타 - 2", "기타 - 2", true},
        {"42", "KVC42", "12. 기타 - 3", "기타 - 3", "기타 - 3", "기타 - 3", true},
        {"44", "KVC44", "13. 기타 - 4", "기타 - 4", "기타 - 4", "기타 - 4", true},
    };
    return keys;
}

const QVector<CorpDuplicateSwitch>& CorpDuplicateSwitches()
{
    static const QVector<CorpDuplicateSwitch> switches = {
        {"DUP01", "1. 업체명", "KVM01", nullptr},         {"DUP13", "2. 대표자 휴대폰", "KVM13", nullptr},
        {"DUP12", "3. 담당자 휴대폰", "KVM12", nullptr},  {"DUP27", "4. 사업부전화번호", "KVM27", "KVM29"},
        {"DUP28", "5. 사업부팩스번호", "KVM28", nullptr}, {"DUP34", "6. 본사전화번호", "KVM34", "KVM36"},
        {"DUP35", "7. 본사팩스번호", "KVM35", nullptr},
    };
    return switches;
}

bool CorpMainSettings::testsDuplicates(const QString& field) const
{
    for (const CorpDuplicateSwitch& s : CorpDuplicateSwitches())
        if (field == QLatin1String(s.field) || (s.second && field == QLatin1String(s.second)))
            return duplicates.value(QString::fromLatin1(s.key), true);
    return false;
}

CorpMainSettings LoadSettings()
{
    const IniFile ini(settingsFile(QString::fromLatin1(kCorpMainFile)));
    const QString section = QString::fromLatin1(kCorpMainSection);
    auto read = [&](const QString& key, const QString& fallback) { return ini.readString(section, key, fallback); };
    auto yes = [&](const QString& key, const char* fallback) {
        // Only an exact "Y" counts as yes; "y" or "Yes" read as no.
        return read(key, QString::fromLatin1(fallback)) == QLatin1String("Y");
    };
    CorpMainSettings s;
    s.noZip = yes(QStringLiteral("NOZIP"), "N");
    s.goMemo = yes(QStringLiteral("GoMemo"), "N");
    s.addPic = yes(QStringLiteral("AddPic"), "N");
    for (const CorpCaptionKey& k : CorpCaptionKeys()) {
        const QString number = QString::fromLatin1(k.number);
        const QString field = QString::fromLatin1(k.field);
        QString caption = QString::fromUtf8(k.standard);
        // With CHK set the stored text replaces the caption; a standard caption beginning with '*'
        // keeps the star, e.g. "*" plus the trimmed custom text.
        if (yes(QStringLiteral("CHK") + number, "N")) {
            const QString text = read(QStringLiteral("FLD") + number, QString::fromUtf8(k.windowText)).trimmed();
            caption = caption.startsWith(u'*') ? QStringLiteral("*") + text : text;
        }
        s.captions.insert(field, caption);
        if (k.hasInputMode)
            s.korean.insert(field, yes(QStringLiteral("HAN") + number, "Y"));
    }
    for (const CorpDuplicateSwitch& d : CorpDuplicateSwitches())
        s.duplicates.insert(QString::fromLatin1(d.key), yes(QString::fromLatin1(d.key), "Y"));
    return s;
}

} // namespace nq
