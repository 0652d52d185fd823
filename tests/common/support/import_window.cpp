/*
 * Answers the modal windows of an Excel import from a 10 ms timer whose ticks run inside whatever
 * event loop run() enters. The statistics question gets the chosen policy and F12. The import
 * window gets F12 once its save button is enabled, and it is closed if it is seen again after
 * that. The file-picker override lasts only for this call.
 */
#include "support/import_window.h"

#include "common/settings/file_picker.h"
#include "common/windows/form_excel2_dbf.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq::test {

void runImportWindow(const QString& path, int policy, const std::function<void()>& run, const QString& title)
{
    // Every file request made during run() gets the same path.
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    bool saved = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* stat = dynamic_cast<FormExcel2Stat*>(modal)) {
            stat->choice(policy)->setChecked(true);
            QTest::keyClick(stat, Qt::Key_F12);
        } else if (auto* excel = dynamic_cast<FormExcel2DBF*>(modal)) {
            // A disabled save button makes the tick return and try again 10 ms later.
            if (!excel->saveButton()->isEnabled())
                return;   // the workbook is still being read
            if (saved) {
                excel->closeButton()->click();
                return;
            }
            // Set before the save, so that when the window shows up again (refused, or nothing
            // read) it is closed instead of being saved a second time.
            saved = true;
            if (!title.isEmpty()) {
                EXPECT_EQ(excel->titleLabel()->text(), title);
            }
            // Posted: the policy question runs its own loop, in which this driver must tick.
            QTimer::singleShot(0, excel, [excel] { QTest::keyClick(excel, Qt::Key_F12); });
        }
    });
    driver.start();
    run();
    driver.stop();
}

} // namespace nq::test
