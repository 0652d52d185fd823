// NQSetup <data folder>: prepares a data folder for the programs (see installer.h)
// and prints what it made. Exit code 0 on success, 1 on failure.
#include "common/settings/qt_korean.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nq::InstallQtKorean();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].trimmed().isEmpty()) {
        err << "사용법: NQSetup <데이터 폴더>\n";
        return 2;
    }
    const nq::InstallResult result = nq::InstallDataFolder(args[1], QStringLiteral(":/templates"));
    for (const QString& made : result.made)
        out << "만들었습니다: " << made << "\n";
    out.flush();
    if (!result.ok()) {
        err << "설치하지 못했습니다. " << result.error << "\n";
        return 1;
    }
    out << "데이터 폴더가 준비되었습니다: " << args[1] << "\n";
    return 0;
}
