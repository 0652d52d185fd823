/*
 * Reads and writes the bank book's two settings in KVBANK.INI. The path is rebuilt from the
 * current data folder on every call.
 */
#include "books/bank_settings.h"

#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"

namespace nq {
namespace {

const QString kSection = QStringLiteral("SET");

QString logFolder()
{
    return joinPath(GetDataFolder(), QStringLiteral("LOG"));
}

IniFile bankIni()
{
    return IniFile(joinPath(logFolder(), QStringLiteral("KVBANK.INI")));
}

} // namespace

bool IsBankBalancePerBank()
{
    // A missing key reads as its default, so by default a balance is kept per bank and the balance
    // runs automatically.
    return bankIni().readString(kSection, QStringLiteral("BANKSTAT"), QStringLiteral("1")) == QLatin1String("1");
}

bool IsBankBalanceAuto()
{
    return bankIni().readString(kSection, QStringLiteral("BANKAUTO"), QStringLiteral("Y")) == QLatin1String("Y");
}

xb::Status WriteBankSettings(bool perBank, bool autoBalance)
{
    // The LOG folder is made first because the file lives in it. Both keys then go out in one
    // call, with per bank written as "1" and overall as "2".
    if (!makeFolder(logFolder()))
        return xb::Status::failure(xb::ErrorKind::IO, ("설정 폴더를 만들지 못했습니다: " + logFolder()).toStdString());
    return bankIni().writeStrings({{kSection, QStringLiteral("BANKSTAT"), perBank ? QStringLiteral("1") : QStringLiteral("2")},
                                   {kSection, QStringLiteral("BANKAUTO"), autoBalance ? QStringLiteral("Y") : QStringLiteral("N")}});
}

} // namespace nq
