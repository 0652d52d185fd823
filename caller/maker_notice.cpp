#include "caller/maker_notice.h"

#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"

#include <QThreadPool>

#include <tuple>

namespace nq {

void postMakerNotice(const QString& path, const FormFields& fields)
{
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(web::Section);
    const QString host = ini.readString(section, QString::fromLatin1(web::MakerSite), {}).trimmed();
    if (host.isEmpty())
        return;
    const int timeout = ini.readInteger(section, QString::fromLatin1(web::PostTimeout), web::DefaultPostTimeout);
    const QString url = host + path;
    QThreadPool::globalInstance()->start([url, fields, timeout] {
        // The reply (or the fixed failure reply) is not interpreted.
        std::ignore = FormPost(url, fields, QStringLiteral("-21|접속오류|0"), timeout);
    });
}

} // namespace nq
