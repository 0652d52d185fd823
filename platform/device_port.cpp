#include "platform/device_port.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace nq {

#ifdef Q_OS_UNIX

namespace {

bool failed(QString* error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

bool WriteToDevice(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty()) {
        errno = ENOENT;
        return failed(error);
    }
    // A device that is not there (a printer unplugged) is an error, never a new
    // file in its place that would swallow the receipts.
    const int create = path.startsWith(QLatin1String("/dev/")) ? 0 : O_CREAT;
    int fd;
    do
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | create | O_NOCTTY | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(error);
    if (::isatty(fd)) {
        termios mode {};
        if (::tcgetattr(fd, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd, TCSANOW, &mode);
        }
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int why = errno;
            ::close(fd);
            errno = why;
            return failed(error);
        }
        data += n;
        left -= n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failed(error);
    return true;
}

#else

bool WriteToDevice(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile device(path);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    device.close();
    return true;
}

#endif

} // namespace nq
