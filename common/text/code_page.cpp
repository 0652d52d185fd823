#include "common/text/code_page.h"

#include "platform/text.h"

#include <QList>

namespace nq {

bool FitsCodePage949(const QString& text)
{
    return fromCp949(toCp949(text)) == text;
}

QString ReplaceOutsideCodePage949(const QString& text, QChar replacement)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : text.toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        out += FitsCodePage949(one) ? one : QString(replacement);
    }
    return out;
}

} // namespace nq
