// The include rule of the source tree, checked on the files themselves: the rooms of
// common/ are layers (text, settings, data, widgets, windows, each using only the
// rooms before it), common/ never reaches up into print/, owners/, the shell or a
// module; owners/ (what customers and companies keep alike) uses only the engine, the
// platform layers, common/ and print/, so that every module may use it; and a module
// never includes the shell or another module. The caller-ID program uses the floors
// and the messaging and owners folders only: NQRun shows the record windows for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QStringList kRooms{"text", "settings", "data", "widgets", "windows"};
const QStringList kModules{"messaging", "customers", "companies", "books", "invoices", "caller"};

struct Include {
    QString file;    // relative to the source root
    QString target;  // as written between the quotes
};

std::vector<Include> includesUnder(const QString& folder)
{
    std::vector<Include> found;
    const QDir root(QStringLiteral(NQ_SOURCE_DIR));
    if (!root.exists(folder))
        return found;
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();)
            found.push_back({root.relativeFilePath(path), m.next().captured(1)});
    }
    return found;
}

// The room of a path under common/ (-1: the top of common/, which only the module
// hooks occupy and which every room may use).
int roomOf(const QString& path)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() < 3 || parts[0] != u"common")
        return -1;
    return int(kRooms.indexOf(parts[1]));
}

TEST(Layers, CommonRoomsUseOnlyTheRoomsBeforeThem)
{
    QStringList wrong;
    for (const Include& inc : includesUnder(QStringLiteral("common"))) {
        if (inc.target.startsWith(u"print/") || inc.target.startsWith(u"shell/")
            || inc.target.startsWith(u"owners/") || kModules.contains(inc.target.section(u'/', 0, 0))) {
            wrong << inc.file + " -> " + inc.target;
            continue;
        }
        if (!inc.target.startsWith(u"common/"))
            continue;
        const int from = roomOf(inc.file);
        const int to = roomOf(inc.target);
        if (to >= 0 && from >= 0 && to > from)
            wrong << inc.file + " -> " + inc.target;
        if (to >= 0 && from < 0 && inc.file.count(u'/') == 1 && to > kRooms.indexOf(u"data"))
            wrong << inc.file + " -> " + inc.target;   // the hooks stay free of windows
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

TEST(Layers, EveryCommonFileSitsInARoom)
{
    const QDir root(QStringLiteral(NQ_SOURCE_DIR "/common"));
    QStringList loose;
    for (const QString& name : root.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
        if (name != u"module_hooks.h" && name != u"module_hooks.cpp")
            loose << name;
    for (const QString& dir : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!kRooms.contains(dir))
            loose << dir + "/";
    EXPECT_TRUE(loose.isEmpty()) << loose.join(u' ').toStdString();
}

TEST(Layers, OwnersUseOnlyTheFloorsBelowTheModules)
{
    const QStringList allowed{"xbase", "platform", "common", "print", "owners"};
    QStringList wrong;
    for (const Include& inc : includesUnder(QStringLiteral("owners")))
        if (!allowed.contains(inc.target.section(u'/', 0, 0)))
            wrong << inc.file + " -> " + inc.target;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

TEST(Layers, ModulesNeverIncludeTheShellOrEachOther)
{
    QStringList wrong;
    for (const QString& module : kModules) {
        for (const Include& inc : includesUnder(module)) {
            const QString top = inc.target.section(u'/', 0, 0);
            const bool callerMayUse = module == u"caller" && top == u"messaging";
            if (top == u"shell" || (kModules.contains(top) && top != module && !callerMayUse))
                wrong << inc.file + " -> " + inc.target;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

} // namespace
