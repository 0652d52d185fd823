#include "shell/start_up.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"

namespace nq {

StartUpSettings readStartUpSettings()
{
    std::ignore = ensureSettingsFolder(); // a failure is not reported: the reads then give their defaults
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(kServerSection);
    const auto read = [&](const char* key, const QString& fallback) {
        return ini.readString(section, QString::fromLatin1(key), fallback);
    };
    StartUpSettings s;
    s.DispFullMode = read("DispFullMode", QStringLiteral("1"));
    s.AppMode = read("AppMode", QStringLiteral("0"));
    s.AppName = read("AppName", QStringLiteral("포인트"));
    s.DateShowMode = read("DateShowMode", QStringLiteral("1"));
    s.ServerName = read("ServerName", programFolder());
    return s;
}

QString windowTitleOf(const StartUpSettings& settings)
{
    return settings.AppMode == u"1" ? settings.AppName : QStringLiteral("포인트");
}

QString mainCaption(const StartUpSettings& settings, const QDate& today, const QString& userName)
{
    QString caption;
    if (settings.DateShowMode == u"1")
        caption = "【 " + DateToDotText(today) + "/" + WeekdayLetter(today) + " 】 ";
    return caption + windowTitleOf(settings) + "   사용자명: " + userName;
}

CompanyWording CompanyWording::forWord(const QString& w)
{
    CompanyWording wording;
    // Menus and buttons read "&" as a mnemonic; window titles show it as it is.
    const QString c = CaptionText(w);
    wording.SpeedButtonCorp = c + "자료";
    wording.CorpMenu = c + "관리(&V)     ";
    wording.MenuCorpMain = "&1. " + c + "자료  고 객 관 리";
    wording.MenuCorpRep = "&2. " + c + "자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송";
    wording.FormCorpMainCaption = " " + w + " 자료관리";
    wording.FormCorpRepCaption = " " + w + "자료 관리대장";
    return wording;
}

std::optional<QString> companyWord()
{
    const QString path = settingsFile(QStringLiteral("CORPMAIN.INI"));
    if (!fileExists(path))
        return std::nullopt;
    const IniFile ini(path);
    if (ini.readString(QStringLiteral("SET"), QStringLiteral("CCorpMode"), QStringLiteral("N")) != u"Y")
        return std::nullopt;
    return ini.readString(QStringLiteral("SET"), QStringLiteral("FCorpMode"), QStringLiteral("병원")).trimmed();
}

} // namespace nq
