#include "platform/text.h"

#include "xbase/cp949.h"

#include <string>
#include <string_view>

namespace nq {
namespace {

std::string bytesOf(const QString& text)
{
    return xb::cp949::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

QByteArray toByteArray(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::size_t width(int bytes)
{
    return bytes < 0 ? 0 : static_cast<std::size_t>(bytes);
}

} // namespace

QByteArray toCp949(const QString& text)
{
    return toByteArray(bytesOf(text));
}

QString fromCp949(const char* bytes, qsizetype size)
{
    const std::u16string u = xb::cp949::toUtf16(std::string_view(bytes, static_cast<std::size_t>(size)));
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

QString fromCp949(const QByteArray& bytes)
{
    return fromCp949(bytes.constData(), bytes.size());
}

int cp949Length(const QString& text)
{
    return static_cast<int>(bytesOf(text).size());
}

QByteArray cutBytes(const QByteArray& cp949, int maxBytes)
{
    const std::string_view s(cp949.constData(), static_cast<std::size_t>(cp949.size()));
    return cp949.left(static_cast<qsizetype>(xb::cp949::cutPoint(s, width(maxBytes))));
}

QString cutToBytes(const QString& text, int maxBytes)
{
    return fromCp949(toByteArray(xb::cp949::cut(bytesOf(text), width(maxBytes))));
}

QString padRightToBytes(const QString& text, int width_)
{
    return fromCp949(toByteArray(xb::cp949::padRight(bytesOf(text), width(width_))));
}

QString padLeftToBytes(const QString& text, int width_)
{
    return fromCp949(toByteArray(xb::cp949::padLeft(bytesOf(text), width(width_))));
}

QString upperCaseAscii(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace nq
