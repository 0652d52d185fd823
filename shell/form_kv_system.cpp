/*
 * Runs the administrator's system check window. The constructor builds three tabs and a close key,
 * and the buttons call runCheck, the event log hook and runDeleteAll. runCheck and runDeleteAll
 * both refuse first on a client seat, then do their long work inside runBusy while pumping events
 * so the progress bar, the status and the elapsed-time label repaint. The delete button is enabled
 * only while the typed code equals deleteCode. After a check the window stays open; after a
 * delete-all it closes with OK.
 */
#include "shell/form_kv_system.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/windows/form_kv_event.h"
#include "shell/backup_settings.h"
#include "shell/system_check.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace nq {
namespace {

// The closing line shared by the three result messages, placed after the folder to send.
const QString kSupportLine = QStringLiteral("제작사 고객지원실 홈페이지의 자료실로 보내주십시오.");

QPushButton* button(const QString& caption, QWidget* parent, QLayout* layout)
{
    auto* b = new QPushButton(caption, parent);
    layout->addWidget(b);
    return b;
}

} // namespace

// Fills %1 with the work's name and appends the data folder after the empty line, so the folder
// stands alone on the last line.
QString ServerOnlyMessage(const QString& work, const QString& dataFolder)
{
    return QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r"
                          "관리프로그램을 완전히 종료하고 서버 컴퓨터위치에서 %1\r"
                          "다시 시도하십시오\r\r")
               .arg(work) +
           dataFolder;
}

// Reads the backup settings on each call, so a password changed elsewhere applies from the next
// keystroke in the code box.
QString FormKVSystem::deleteCode()
{
    return ReadBackupSettings().archivePassword;
}

FormKVSystem::FormKVSystem(QWidget* parent)
    : PlacedDialog(QStringLiteral("uKVSystem"), 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVSystem"));
    setWindowTitle(QStringLiteral(" 시스템점검"));
    auto* root = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(pages_);

    auto* check = new QWidget;
    auto* checkLayout = new QVBoxLayout(check);
    checkLayout->addWidget(new QLabel(QStringLiteral("모든 자료의 인덱스를 지우고 삭제된 자료를 정리한 뒤 "
                                                     "인덱스를 다시 만듭니다."),
                                      check));
    checkStatus_ = new QLabel(check);
    checkStatus_->setObjectName(QStringLiteral("LabelStatus"));
    checkLayout->addWidget(checkStatus_);
    elapsed_ = new QLabel(QStringLiteral("00:00"), check);
    elapsed_->setObjectName(QStringLiteral("LabelTime"));
    checkLayout->addWidget(elapsed_);
    checkBar_ = new QProgressBar(check);
    checkBar_->setObjectName(QStringLiteral("ProgressBar1"));
    checkLayout->addWidget(checkBar_);
    checkButton_ = button(QStringLiteral("일반검사진행"), check, checkLayout);
    pages_->addTab(check, QStringLiteral(" 일반검사     "));

    auto* events = new QWidget;
    auto* eventsLayout = new QVBoxLayout(events);
    eventButton_ = button(QStringLiteral("작업이력 / 삭제자료복구"), events, eventsLayout);
    eventsLayout->addStretch();
    pages_->addTab(events, QStringLiteral(" 작업이력+삭제자료복구    "));

    auto* clear = new QWidget;
    auto* clearLayout = new QVBoxLayout(clear);
    clearLayout->addWidget(new QLabel(QStringLiteral("입력된 모든 자료를 삭제하여 초기상태로 만듭니다."), clear));
    code_ = new QLineEdit(clear);
    code_->setObjectName(QStringLiteral("EditCode"));
    clearLayout->addWidget(code_);
    deleteBar_ = new QProgressBar(clear);
    deleteBar_->setObjectName(QStringLiteral("ProgressBar2"));
    clearLayout->addWidget(deleteBar_);
    deleteButton_ = button(QStringLiteral("모든자료삭제"), clear, clearLayout);
    // Starts disabled until the code box holds exactly the delete code.
    deleteButton_->setEnabled(false);
    pages_->addTab(clear, QStringLiteral(" 모든자료삭제  "));

    auto* row = new QHBoxLayout;
    row->addStretch();
    keys_ = new KeyMap(this);
    closeButton_ = keys_->add(Qt::Key_Escape, QStringLiteral("닫기[Esc]"), [this] { reject(); });
    row->addWidget(closeButton_);
    root->addLayout(row);

    timer_ = new QTimer(this);
    // Ticks once a second while a check runs, to refresh the elapsed label.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { showElapsed(); });
    connect(checkButton_, &QPushButton::clicked, this, [this] { runCheck(); });
    connect(eventButton_, &QPushButton::clicked, this, [this] { onOpenEventLog(this); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { runDeleteAll(); });
    connect(code_, &QLineEdit::textChanged, this,
            [this](const QString& text) { deleteButton_->setEnabled(text == deleteCode()); });

    // Assigned after the connections. The click lambda calls whatever onOpenEventLog holds at
    // click time, so a replacement set after construction is the one used.
    onOpenEventLog = [](QWidget* parent) {
        FormKVEvent log(parent);
        log.exec();
    };
}

void FormKVSystem::showElapsed()
{
    // Shows whole minutes and seconds, each padded to two digits: 125000 ms gives 125 s, shown as
    // "02:05". Padding never truncates, so 6000 s shows "100:00".
    const qint64 seconds = started_.elapsed() / 1000;
    elapsed_->setText(QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10,
                                                                                             QLatin1Char('0')));
}

void FormKVSystem::runCheck()
{
    const QString folder = GetDataFolder();
    // Refused on a client seat before anything is touched.
    if (!GetServerInformation().IsServerSeat) {
        ShowMessageOK(ServerOnlyMessage(QStringLiteral("시스템점검을"), folder));
        return;
    }
    SystemCheckResult result;
    // Bound to result's member, so it sees the failures of the result assigned inside the busy
    // block below.
    const QStringList& failures = result.failures;
    runBusy({checkButton_, eventButton_, closeButton_}, [&] {
        WaitCursor wait;
        // The clock starts before the timer, so the first tick already measures from the check's
        // start.
        started_.start();
        timer_->start();
        const std::vector<SystemCheckItem> items = systemCheckItems(folder);
        // One step per item. setValue(index + 1) fills the bar on the last item, so 40 items end
        // at 40 of 40.
        checkBar_->setRange(0, int(items.size()));
        result = runSystemCheck(items, [&](int index, const QString& shown) {
            checkBar_->setValue(index + 1);
            checkStatus_->setText(shown);
            // Lets the bar, the label and the timer repaint while the check holds the UI thread.
            QApplication::processEvents();
        });
        timer_->stop();
        // A final refresh, because the timer ticks only each second and the last fraction of a
        // second would otherwise not show.
        showElapsed();
    });
    // The tables the folder lacks are said apart, a few to a line (a folder may lack
    // half the registry): they are no fault of other users.
    QString missing;
    // Every fifth name starts a new line: seven names give "a, b, c, d, e," then a line break,
    // then "f, g", after the heading.
    for (int i = 0; i < result.missing.size(); ++i)
        missing += (i == 0 ? QStringLiteral("\r\r자료폴더에 없어서 건너뛴 테이블 (not exists):\r")
                    : i % 5 == 0 ? QStringLiteral(",\r")
                                 : QStringLiteral(", ")) +
                   result.missing[i];
    // Missing tables alone are not failures: the success message lists them as well.
    if (failures.isEmpty()) {
        ShowMessageOK(QStringLiteral("시스템점검을 완료하였습니다.\r\r"
                                     "만약, 문제가 계속 발생한다면 더 이상 다른 작업을 하지 마시고\r"
                                     "현재 프로그램이 설치된 ") +
                      folder + QStringLiteral(" 폴더를 압축하여\r") + kSupportLine + missing);
        return;
    }
    ShowMessageOK(QStringLiteral("시스템점검을 중지하였습니다.\r\r"
                                 "원인은 시스템점검 외의 모든 창이 닫혀 있지 않거나 네트웍상에 다른 사용자가\r"
                                 "프로그램을 사용중이기 때문입니다.\r\r"
                                 "다음과 같은 방법으로 문제를 해결하십시오.\r\r"
                                 "  1. 프로그램을 완전히 종료하고 나서 다시 실행하십시오.\r"
                                 "      다른 메뉴에는 들어가지 말고 시스템점검을 다시 시도하십시오.\r"
                                 "  2. 그래도 이 메시지가 보이면 컴퓨터를 껐다 키고\r"
                                 "      시스템점검을 다시 시도하십시오.\r"
                                 "  3. 그래도 이 메시지가 보이면\r"
                                 "      현재 프로그램이 설치된 ") +
                  folder + QStringLiteral(" 폴더를 압축하여\r") + kSupportLine +
                  QStringLiteral("\r\r\r다음과 같은 파일들에서 문제가 발견되었습니다.\r") + QString(63, QLatin1Char('-')) +
                  QLatin1Char('\r') + failures.join(QLatin1Char('\r')) + missing);
}

void FormKVSystem::runDeleteAll()
{
    const QString folder = GetDataFolder();
    if (!GetServerInformation().IsServerSeat) {
        ShowMessageOK(ServerOnlyMessage(QStringLiteral("시스템점검을"), folder));
        return;
    }
    QStringList failures;
    runBusy({deleteButton_, checkButton_, eventButton_, closeButton_}, [&] {
        WaitCursor wait;
        // A range of 0 to 0 shows the bar as busy while the file count is unknown. The range 0 to
        // 1 at value 1 shows it full afterwards.
        deleteBar_->setRange(0, 0);
        failures = DeleteAllData(folder, [&](const QString& file) {
            // Signals are blocked so that showing a file name does not run the textChanged
            // handler, which would compare the name with the delete code and set the button from
            // it.
            code_->blockSignals(true);
            code_->setText(file);
            code_->blockSignals(false);
            QApplication::processEvents();
        });
        deleteBar_->setRange(0, 1);
        deleteBar_->setValue(1);
    });
    if (failures.isEmpty())
        ShowMessageOK(QStringLiteral("모든 자료를 삭제하였습니다.\r\r경우에 따라 제품정보는 삭제되지 않을수도 있습니다."));
    else
        ShowMessageOK(QStringLiteral("모든자료삭제를 중지하였습니다.\r\r화일의 삭제중에 문제가 발생하였습니다.\r\r\r"
                                     "다음과 같은 파일들을 찾지못하거나 다른사용자가 사용중입니다.\r") +
                      QString(60, QLatin1Char('-')) + QLatin1Char('\r') + failures.join(QLatin1Char('\r')));
    // Closes with OK after either message, failures included.
    accept();
}

} // namespace nq
