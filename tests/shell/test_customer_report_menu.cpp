// The customers-registered report reached from the main menu: the entry opens the
// period window modally, and a month printed from it holds exactly that month's
// customers.
#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "customers/form_nq_rep31.h"
#include "platform/clock.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "shell/form_main_nq.h"
#include "shell/module_windows.h"
#include "support/table_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nq;

namespace {

TEST(CustomerReportMenu, TheMonthChosenFromTheMenuIsExactlyWhatPrints)
{
    test::TempProgramFolder root;
    // The clock is fixed in May 2024, and the four customers below are registered one day on
    // either side of each edge of May, so a month filter that is off by a day shows up as an extra
    // or a missing name.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 20), QTime(9, 30))};
    MessageRecorder messages;
    const QString data = GetDataFolder();
    ASSERT_TRUE(QDir().mkpath(data + "/sys"));
    // The report prints from this template, which is looked up under the data folder's sys
    // directory, so it is copied there before the menu is opened.
    ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/NQPRT#31.txt", data + "/sys/NQPRT#31.txt"));
    test::createTable(data + "/NQM.DBF", nqmFields());
    {
        QtTable customers;
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        for (const auto& [number, name, registered] :
             {std::tuple{"1", "사월고객", "2024.04.30"}, {"2", "오월고객", "2024.05.01"}, {"3", "오월끝날", "2024.05.31"},
              {"4", "유월고객", "2024.06.01"}}) {
            ASSERT_TRUE(customers.append().ok());
            ASSERT_TRUE(customers.setText("KVM05", ManagementNumber(number)).ok());
            ASSERT_TRUE(customers.setText("KVM01", name).ok());
            ASSERT_TRUE(customers.setText("KVM07", registered).ok());
            ASSERT_TRUE(customers.unlockRecord().ok());
            ASSERT_TRUE(customers.commit().ok());
        }
    }
    RecordingPrinters printers({QStringLiteral("Recorder")});
    ScopedPrinters use(printers);
    bool answered = false;
    // The first page-setup call answers PRT on the default printer, and every later call answers
    // EXIT because answered has flipped, so exactly one job can reach the recording printer.
    SetPageSetupRunner([&](TxPrtOn& job, const QString&) {
        PrintSettings s;
        ApplyPresets(job, s);
        ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), false));
        job.Target = answered ? QStringLiteral("EXIT") : QStringLiteral("PRT");
        job.PrinterName = Printers().defaultPrinterName();
        answered = true;
    });

    FormMainNQ main;
    ModuleWindows modules(main);
    ASSERT_TRUE(main.menuAction("MenuNQRep31")->isEnabled());
    QString caption;
    // activate blocks inside the modal window's event loop, so this zero-delay timer fires once
    // that window is up. It picks one month, types 2024.05, prints with F12 and closes with
    // Escape.
    QTimer::singleShot(0, [&] {
        auto* w = dynamic_cast<FormNQRep31*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle();
        w->choiceButton(FormKVScope92::OneMonth)->click();
        w->monthEdit()->setText("2024.05");
        test::pressKey(w, Qt::Key_F12);
        test::pressKey(w, Qt::Key_Escape);
    });
    main.activate("MenuNQRep31");
    // The runner is cleared here because its lambda holds answered and printers by reference, and
    // both go out of scope when the test ends.
    SetPageSetupRunner({});
    EXPECT_EQ(caption, " 보고서 (기간별 고객등록현황)");
    ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
    QStringList names;
    // Each drawn text is matched against all four names, so names collects them in drawing order,
    // and it would repeat a name that is drawn twice.
    for (const DrawnText& t : printers.canvases.at(0)->texts)
        for (const char* name : {"사월고객", "오월고객", "오월끝날", "유월고객"})
            if (t.text.contains(QString::fromUtf8(name)))
                names << QString::fromUtf8(name);
    // Only 2024.05.01 and 2024.05.31 fall in May. 2024.04.30 and 2024.06.01 must not be printed.
    EXPECT_EQ(names, (QStringList{"오월고객", "오월끝날"}));
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

} // namespace
