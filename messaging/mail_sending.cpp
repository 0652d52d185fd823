/*
 * Holds the mail work that involves no widgets. It loads and saves the SMTP account in KVUSER.INI,
 * keeping the password through the setting-secret routines. It sends one letter per distinct
 * address and writes a CP949 log of failures and totals, and it builds the mailto link.
 * SendMailRows and SendTestMail both convert the account with smtpOf and send each message over
 * sendSmtpMail. Only the outcome is returned, to be shown by the caller.
 */
#include "messaging/mail_sending.h"

#include "common/settings/app_folders.h"
#include "common/settings/setting_secrets.h"
#include "platform/ini_file.h"
#include "platform/mail_message.h"
#include "platform/smtp_client.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace nq {
namespace {

const QString kSection = QStringLiteral("Mail");

QString kvuser()
{
    return settingsFile(QStringLiteral("KVUSER.INI"));
}

SmtpAccount smtpOf(const MailAccount& a)
{
    bool ok = false;
    // A port that is not a whole number becomes 0; "25 " reads as 25 after trimming, but "25a"
    // gives 0.
    const int port = a.port.trimmed().toInt(&ok);
    return {a.site.trimmed(), ok ? port : 0, a.user.trimmed(), a.pass.trimmed()};
}

QString failureText(const xb::Status& s)
{
    return QString::fromStdString(s.message());
}

} // namespace

MailAccount defaultMailAccount()
{
    return {QStringLiteral("smtp.example.com"), QStringLiteral("25"), QStringLiteral("user@example.com"),
            QStringLiteral("4627"), QStringLiteral("user@example.com")};
}

QString defaultMailProviderWord()
{
    return QStringLiteral("example");
}

MailAccount LoadMailAccount()
{
    IniFile ini(kvuser());
    const MailAccount d = defaultMailAccount();
    // Each key falls back to its own default, so a file holding only Site still yields a full
    // account.
    return {ini.readString(kSection, "Site", d.site), ini.readString(kSection, "Port", d.port),
            ini.readString(kSection, "User", d.user), ReadSettingSecret(ini, kSection, "Pass", d.pass),
            ini.readString(kSection, "Addr", d.addr)};
}

xb::Status SaveMailAccount(const MailAccount& a)
{
    // The folder is made first, and a failed secret store returns before any key is written.
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    IniFile ini(kvuser());
    if (xb::Status kept = KeepSettingSecret(ini, kSection, "Pass", a.pass); !kept)
        return kept;
    return ini.writeStrings({{kSection, "Site", a.site}, {kSection, "Port", a.port}, {kSection, "User", a.user},
                             {kSection, "Pass", QString()}, {kSection, "Addr", a.addr}});
}

QString mailFailureLogPath()
{
    return settingsFile(QStringLiteral("ZTERR.TXT"));
}

MailRunResult SendMailRows(const QVector<MailRow>& rows, const MailAccount& account, const QString& subject,
                           const QString& letter, const std::function<void()>& betweenRows)
{
    MailRunResult r;
    r.logPath = mailFailureLogPath();
    QString log;
    const SmtpAccount smtp = smtpOf(account);
    const QString from = account.addr.trimmed();
    // An address several rows share (two companies with one office) gets one letter;
    // the case of an address does not make it another.
    QSet<QString> addressed;
    for (int i = 0; i < rows.size(); ++i) {
        const QString email = rows[i].email.trimmed();
        const QString name = rows[i].name.trimmed();
        if (!email.contains(QLatin1Char('@'))) {
            ++r.blank;
            continue;
        }
        const QString key = email.toLower();
        if (addressed.contains(key)) {
            ++r.duplicates;
            continue;
        }
        addressed.insert(key);
        MailMessage m;
        m.from = from;
        m.to = email;
        m.toName = name;
        m.subject = subject.trimmed();
        m.htmlBody = letter;
        if (sendSmtpMail(smtp, from, email, buildMailMessage(m))) {
            ++r.sent;
        } else {
            ++r.failed;
            // The number is the row's position counting from 1, so the log points at the grid row
            // even when earlier rows were skipped.
            log += QStringLiteral("[실패] ") + QString::number(i + 1).rightJustified(5) + " " + name + " - " + email
                + "\r\n\r\n";
        }
        // Blank and duplicate rows skip this callback; it runs only after a send attempt.
        if (betweenRows)
            betweenRows();
    }
    r.summary = QString::number(r.sent) + QStringLiteral("명에게 성공적으로 메일을 보냈습니다");
    // Failed, blank and duplicate counts are added only when non-zero; the sent count is always
    // present.
    if (r.failed > 0)
        r.summary += QStringLiteral("\r\n실패 : ") + QString::number(r.failed);
    if (r.blank > 0)
        r.summary += QStringLiteral("\r\n공백 : ") + QString::number(r.blank);
    if (r.duplicates > 0)
        r.summary += QStringLiteral("\r\n중복 : ") + QString::number(r.duplicates);
    log += r.summary + "\r\n\r\n";

    // The log is rewritten on every run, even when nothing failed, so it never holds an earlier
    // run's lines.
    QFile file(r.logPath);
    // Any failure of the folder, open, write or flush is reported through logStatus; the counts
    // are still returned.
    if (!ensureSettingsFolder() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(toCp949(log)) < 0 || !file.flush())
        r.logStatus = xb::Status::failure(xb::ErrorKind::IO, "로그파일을 쓸 수 없습니다: " + r.logPath.toStdString());
    return r;
}

QString SendTestMail(const MailAccount& account, const QString& subject, const QString& letter)
{
    MailMessage m;
    m.from = account.addr.trimmed();
    m.to = account.addr.trimmed();
    m.subject = subject;
    m.htmlBody = letter;
    // Unlike SendMailRows, the test letter sets UTF-8 and sends the subject untrimmed.
    m.charset = "UTF-8";
    const xb::Status s = sendSmtpMail(smtpOf(account), m.from, m.to, buildMailMessage(m));
    return s ? QString() : failureText(s);
}

QUrl mailProgramLink(const QString& to, const QString& subject, const QString& body, const QStringList& blindCopies)
{
    // Keeps "@" unencoded in addresses; everything else outside the unreserved set is
    // percent-encoded.
    const auto address = [](const QString& a) { return QUrl::toPercentEncoding(a.trimmed(), "@"); };
    QByteArray link = "mailto:" + address(to) + "?subject=" + QUrl::toPercentEncoding(subject) + "&Body="
        + QUrl::toPercentEncoding(body);
    if (!blindCopies.isEmpty()) {
        QByteArray bcc;
        for (const QString& a : blindCopies)
            bcc += address(a) + ";";
        link += "&bcc=" + bcc;
    }
    // StrictMode makes fromEncoded reject a malformed encoding instead of correcting it.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

} // namespace nq
