/*
 * Loads Qt's Korean translation once per process, trying the program's translations folder before
 * Qt's own. It installs the translation into the running application and reports whether it is in
 * place.
 */
#include "common/settings/qt_korean.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace nq {

bool InstallQtKorean()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The translator is static because installTranslator keeps only a pointer to it. Once one call
    // has installed it, later calls return true at once.
    static bool installed = false;
    static QTranslator qt;
    if (installed)
        return true;
    const QStringList folders = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders)
        if (qt.load(QStringLiteral("qtbase_ko"), folder))
            break;
    // Only the first folder that loads wins, so an empty translator means neither folder had
    // qtbase_ko.
    if (qt.isEmpty())
        return false;
    QCoreApplication::installTranslator(&qt);
    installed = true;
    return true;
}

} // namespace nq
