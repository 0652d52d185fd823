/*
 * Reads, writes and checks the business's electronic tax-invoice account. Every value except the
 * password lives in one INI section under the data folder's LOG folder. The password is kept in
 * the secret store under a name derived from the data folder. LoadAccount starts from the struct's
 * defaults, overlays the file, takes the password from the store and moves an old clear-text
 * password into the store. SaveAccount stores the password first and then writes the file.
 * CheckAccountFields, MembershipText and CountAffordable turn account data and service answers
 * into text for the user.
 */
#include "invoices/etax_account.h"

#include "common/text/routines_numbers.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

namespace nq {

namespace {

QString section()
{
    return QString::fromLatin1(kEtaxSection);
}

// The password belongs to the account of one data folder.
QString passwordName(const QString& dataFolder)
{
    // The store name is built from the absolute, cleaned path, so a relative path and an absolute
    // path to the same folder share one password entry.
    return QStringLiteral("etax-password ") + QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
}

// Counts QChar digits anywhere in the text, so dashes and spaces are ignored: "123-45-67890"
// counts 10.
int digitCount(const QString& text)
{
    int n = 0;
    for (QChar ch : text)
        if (ch.isDigit())
            ++n;
    return n;
}

} // namespace

QString EtaxAccount::bizNo() const
{
    // The copy keeps No itself unchanged; dashes are removed before trimming.
    return QString(No).remove(QLatin1Char('-')).trimmed();
}

QString EtaxIniPath(const QString& dataFolder)
{
    return joinPath(joinPath(dataFolder, QStringLiteral("LOG")), QString::fromLatin1(kEtaxIniName));
}

xb::Result<EtaxAccount> LoadAccount(const QString& dataFolder)
{
    IniFile ini(EtaxIniPath(dataFolder));
    EtaxAccount a;
    const QString s = section();
    // Each key is read with the field's current value as its default, so a missing file or key
    // leaves the struct's default in place.
    auto read = [&](const char* key, QString& value) { value = ini.readString(s, QString::fromLatin1(key), value); };
    read("MODE", a.Mode);
    read("NO", a.No);
    read("COMP", a.Comp);
    read("NAME", a.Name);
    read("POST", a.Post);
    read("ADDR1", a.Addr1);
    read("ADDR2", a.Addr2);
    read("UP", a.Up);
    read("JONG", a.Jong);
    read("CONTACT", a.Contact);
    read("TEL1", a.Tel1);
    read("TEL2", a.Tel2);
    read("MOBILE", a.Mobile);
    read("EMAIL", a.Email);
    read("ID", a.Id);
    read("FILE", a.File);
    read("ETC1", a.Etc1);
    read("ETC2", a.Etc2);

    // A store that cannot be read fails the whole load. A store with no entry gives an empty
    // password.
    const xb::Result<std::optional<QString>> kept = secretStore().read(passwordName(dataFolder));
    if (!kept)
        return kept.status();
    a.Pw = kept->value_or(QString());

    // An older version kept both secrets in this shared file.
    const QString inFile = ini.readString(s, QStringLiteral("PW"), QString());
    // A password still in the file wins over the stored one. It is blanked in the file only after
    // the store has taken it.
    if (!inFile.isEmpty()) {
        a.Pw = inFile;
        if (secretStore().write(passwordName(dataFolder), inFile).ok())
            std::ignore = ini.writeString(s, QStringLiteral("PW"), QString());   // tried again at the next reading
    }
    // Any resident number other than the default is overwritten with the default; the value read
    // is never used.
    const QString jumin = ini.readString(s, QStringLiteral("JUMIN"), QString::fromLatin1(kEtaxJuminDefault));
    if (jumin != QLatin1String(kEtaxJuminDefault))
        std::ignore = ini.writeString(s, QStringLiteral("JUMIN"), QString::fromLatin1(kEtaxJuminDefault));   // likewise
    return a;
}

xb::Status SaveAccount(const QString& dataFolder, const EtaxAccount& a, bool success)
{
    // The folder must exist before either the store or the file is touched.
    if (!makeFolder(joinPath(dataFolder, QStringLiteral("LOG"))))
        return xb::Status::failure(xb::ErrorKind::IO,
                                   ("설정 폴더를 만들지 못했습니다: " + joinPath(dataFolder, QStringLiteral("LOG"))).toStdString());
    const QString s = section();
    QVector<IniFile::Value> values;
    // Without success, no MODE value is written, so the file keeps whatever MODE it had.
    if (success)
        values.push_back({s, QStringLiteral("MODE"), QStringLiteral("OK")});
    // JUMIN always goes out as the default and PW as empty, so neither secret reaches the shared
    // file. ETC1, ETC2 and FILE are left to SaveAccountOptions.
    const std::pair<const char*, QString> fields[] = {
        {"NO", a.No},         {"COMP", a.Comp},       {"NAME", a.Name},    {"POST", a.Post},
        {"ADDR1", a.Addr1},   {"ADDR2", a.Addr2},     {"UP", a.Up},        {"JONG", a.Jong},
        {"TEL1", a.Tel1},     {"TEL2", a.Tel2},       {"CONTACT", a.Contact},
        {"JUMIN", QString::fromLatin1(kEtaxJuminDefault)},
        {"MOBILE", a.Mobile}, {"EMAIL", a.Email},     {"ID", a.Id},        {"PW", QString()}};
    for (const auto& [key, value] : fields)
        values.push_back({s, QString::fromLatin1(key), value});
    // An empty password leaves the store untouched. A store failure returns before the file is
    // written, so nothing is half-saved.
    if (!a.Pw.isEmpty())
        if (const xb::Status kept = KeepAccountPassword(dataFolder, a.Pw); !kept)
            return kept;
    IniFile ini(EtaxIniPath(dataFolder));
    return ini.writeStrings(values);
}

xb::Status SaveAccountOptions(const QString& dataFolder, bool file, bool etc1, bool etc2)
{
    if (!makeFolder(joinPath(dataFolder, QStringLiteral("LOG"))))
        return xb::Status::failure(xb::ErrorKind::IO,
                                   ("설정 폴더를 만들지 못했습니다: " + joinPath(dataFolder, QStringLiteral("LOG"))).toStdString());
    // Each option is written as "Y" or "N", the values the sending code compares with "Y".
    auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    const QString s = section();
    IniFile ini(EtaxIniPath(dataFolder));
    return ini.writeStrings({{s, QStringLiteral("FILE"), yn(file)},
                             {s, QStringLiteral("ETC1"), yn(etc1)},
                             {s, QStringLiteral("ETC2"), yn(etc2)}});
}

xb::Status KeepAccountPassword(const QString& dataFolder, const QString& password)
{
    return secretStore().write(passwordName(dataFolder), password);
}

QString CheckAccountFields(const EtaxAccount& a)
{
    // The comparison is strict and runs after trimming: "ABCD" (4) passes against 3, "ABC" fails.
    auto longer = [](const QString& text, int n) { return text.trimmed().size() > n; };
    const std::pair<bool, const char*> checks[] = {
        {digitCount(a.No) == 10, "오류: 사업자등록번호"},
        {longer(a.Comp, 3), "오류: 업체명"},
        {longer(a.Name, 3), "오류: 대표자명"},
        {longer(a.Post, 6), "오류: 우편번호"},
        {longer(a.Addr1, 3), "오류: 사업장주소1"},
        {longer(a.Up, 3), "오류: 업태"},
        {longer(a.Jong, 3), "오류: 종목"},
        {longer(a.Tel1, 3), "오류: 전화번호1"},
        {longer(a.Contact, 3), "오류: 담당자명"},
        {digitCount(a.Jumin) == 13, "오류: 담당자주민번호"},
        {longer(a.Mobile, 3), "오류: 담당자휴대폰"},
        {longer(a.Email, 3), "오류: 담당자이메일"},
        {longer(a.Id, 3), "오류: 아이다"},
        {longer(a.Pw, 3), "오류: 패스워드"},
    };
    // The checks run in table order and only the first failure is reported. For example, a bad
    // business number hides every later error.
    for (const auto& [passes, message] : checks)
        if (!passes)
            return QString::fromUtf8(message);
    return {};
}

QString MembershipText(int result)
{
    // Only -2, -1 and 1 have their own wording; every other value, 0 included, falls to the
    // not-joined text with the number appended.
    switch (result) {
    case -2:
        return QStringLiteral("가입하셨다가 탈퇴하셨습니다");
    case -1:
        return QStringLiteral("휴/폐업 상태입니다");
    case 1:
        return QStringLiteral("이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다");
    default:
        return QStringLiteral("가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(%1)")
            .arg(result);
    }
}

QString EtaxAmountText(qint64 amount)
{
    // The number is laid out under the mask "9,999,999".
    return FormatNumberMask(QString::number(amount), QStringLiteral("9,999,999"));
}

AffordableCounts CountAffordable(qint64 balance, qint64 invoicePrice, qint64 messagePrice)
{
    AffordableCounts counts;
    // A zero or negative balance leaves all three texts empty.
    if (balance <= 0)
        return counts;
    if (invoicePrice > 0)
        counts.invoices = EtaxAmountText(balance / invoicePrice) + QStringLiteral(" ( 세금계산서만 전송시 )");
    if (messagePrice > 0)
        counts.messages = EtaxAmountText(balance / messagePrice) + QStringLiteral(" ( 문자메시지만 전송시 )");
    // Integer division rounds down. With a balance of 10000, an invoice price of 100 and a message
    // price of 20, the texts start 100, 500 and 83 (10000 / 120).
    if (invoicePrice > 0 && messagePrice > 0)
        counts.both = EtaxAmountText(balance / (invoicePrice + messagePrice))
                      + QStringLiteral(" ( 세금계산서+문자메시지 동시전송시 )");
    return counts;
}

} // namespace nq
