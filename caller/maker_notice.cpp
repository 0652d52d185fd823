/*
 * Reads the host and the time-out from the user INI file, then posts the form on a detached
 * thread. One atomic counter tracks how many posts are still in flight.
 */
#include "caller/maker_notice.h"

#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"

#include <atomic>
#include <thread>
#include <tuple>

namespace nq {

namespace {

// Changed from the caller's thread and from the posting threads, hence atomic.
std::atomic<int> pending{0};

} // namespace

bool postMakerNotice(const QString& path, const FormFields& fields)
{
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(web::Section);
    const QString host = ini.readString(section, QString::fromLatin1(web::MakerSite), {}).trimmed();
    if (host.isEmpty())
        return false;
    const int timeout = ini.readInteger(section, QString::fromLatin1(web::PostTimeout), web::DefaultPostTimeout);
    const QString url = host + path;
    // Raised before the thread starts, so a caller that reads the count right after this call
    // already sees this post.
    ++pending;
    // The thread holds only its own copies.
    std::thread([url, fields, timeout] {
        std::ignore = FormPost(url, fields, QStringLiteral("-21|접속오류|0"), timeout);   // the reply is not read
        --pending;
    }).detach();
    return true;
}

int makerNoticesPending()
{
    return pending.load();
}

} // namespace nq
