// A pick list exported by its editor ("엑셀저장하기") and imported by it into an
// empty list of a fresh data folder ("엑셀붙여넣기") comes back entry for entry: the
// caption the export writes over its column is no entry of the list.
#include "common/data/code_table.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_table_data.h"
#include "common/windows/form_kv_table_import.h"
#include "support/code_table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

QPushButton* button(QWidget* w, const char* caption) { return control<QPushButton>(w, QString::fromUtf8(caption)); }

class PickListRoundTrip : public CodeTableTest {
protected:
    MessageRecorder messages;
};

} // namespace

TEST_F(PickListRoundTrip, AListComesBackEntryForEntryInAFreshFolder)
{
    // The two-column list of cash summaries: a summary to its field's last byte, one
    // without its kind.
    const CodeListColumns columns = codeListColumns(QStringLiteral("KVB021"));
    addRecords({{{"KVB0211", "매출"}, {"KVB0212", "수입"}},
                {{"KVB0211", "한한한한한한"}, {"KVB0212", "지출"}},
                {{"KVB0211", "잡비"}}});
    const auto entries = [&columns, dataDir = dataDir()] {
        QtTable t;
        EXPECT_TRUE(OpenCodeTable(dataDir, t, false).ok());
        QStringList list;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            list << t.text(columns.first) + "|" + t.text(columns.second);
        return list;
    };
    const QStringList before = entries();
    ASSERT_EQ(before.size(), 3);
    const QString path = programDir() + QStringLiteral("/목록.xlsx");
    {
        ScopedFilePicker picker([&](const FileRequest&) { return path; });
        FormKVTableData editor(dataDir(), columns);
        editor.show();
        QTimer::singleShot(0, [] {
            auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget());
            ASSERT_NE(excel, nullptr);
            pressKey(excel, Qt::Key_F6);
            excel->close();
        });
        button(&editor, "엑셀저장하기")->click();
    }
    ASSERT_TRUE(QFile::exists(path)) << messages.texts().join("|").toStdString();
    messages.clear();

    // A fresh data folder: the list's table as set-up installs it, empty.
    for (const QString& file : QDir(dataDir()).entryList({QStringLiteral("KVWITH.*")}))
        ASSERT_TRUE(QFile::remove(dataFile(file)));
    createTable(dataFile(QString::fromLatin1(kCodeTableFile)), findTable(kCodeTableFile)->fields);
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    FormKVTableData editor(dataDir(), columns);
    editor.show();
    QTimer::singleShot(0, [] {
        auto* import = dynamic_cast<FormKVTableImport*>(QApplication::activeModalWidget());
        ASSERT_NE(import, nullptr);
        pressKey(import, Qt::Key_F12);
    });
    button(&editor, "엑셀붙여넣기")->click();
    editor.close();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
}
