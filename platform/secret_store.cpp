#include "platform/secret_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace nq {

namespace {

SecretStore*& installed()
{
    static SecretStore* store = nullptr;
    return store;
}

xb::Status storeFailure(const char* what)
{
    return xb::Status::failure(xb::ErrorKind::IO, std::string("이 PC의 비밀번호 보관함을 ") + what + " ("
                                                      + std::strerror(errno) + ")");
}

} // namespace

SecretStore& secretStore()
{
    static FileSecretStore user(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                + QStringLiteral("/NQRun/secrets"));
    return installed() ? *installed() : user;
}

ScopedSecretStore::ScopedSecretStore(SecretStore& store) : ScopedInstall(installed(), &store) {}

FileSecretStore::FileSecretStore(QString folder) : folder_(std::move(folder)) {}

QString FileSecretStore::fileOf(const QString& name) const
{
    return folder_ + QLatin1Char('/')
           + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
}

#ifndef _WIN32

xb::Result<std::optional<QString>> FileSecretStore::read(const QString& name) const
{
    QFile file(fileOf(name));
    if (!file.exists())
        return std::optional<QString>();
    if (!file.open(QIODevice::ReadOnly))
        return storeFailure("읽지 못했습니다.");
    return std::optional<QString>(QString::fromUtf8(file.readAll()));
}

xb::Status FileSecretStore::write(const QString& name, const QString& value)
{
    // The folder is made for its owner alone before anything goes in.
    if (!QDir().mkpath(folder_))
        return storeFailure("만들지 못했습니다.");
    const QByteArray folder = QFile::encodeName(folder_);
    if (::chmod(folder.constData(), S_IRWXU) != 0)
        return storeFailure("보호하지 못했습니다.");
    const QByteArray target = QFile::encodeName(fileOf(name));
    const QByteArray temp = target + ".new";
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return storeFailure("쓰지 못했습니다.");
    const QByteArray bytes = value.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        const xb::Status failed = storeFailure("쓰지 못했습니다.");
        ::unlink(temp.constData());
        return failed;
    }
    return {};
}

xb::Status FileSecretStore::remove(const QString& name)
{
    const QByteArray target = QFile::encodeName(fileOf(name));
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return storeFailure("정리하지 못했습니다.");
    return {};
}

#else

// The Windows store goes through the data-protection API behind this interface.
xb::Result<std::optional<QString>> FileSecretStore::read(const QString&) const
{
    return xb::Status::failure(xb::ErrorKind::IO, "이 PC에서는 비밀번호 보관함을 쓸 수 없습니다.");
}
xb::Status FileSecretStore::write(const QString&, const QString&)
{
    return xb::Status::failure(xb::ErrorKind::IO, "이 PC에서는 비밀번호 보관함을 쓸 수 없습니다.");
}
xb::Status FileSecretStore::remove(const QString&)
{
    return {};
}

#endif

} // namespace nq
