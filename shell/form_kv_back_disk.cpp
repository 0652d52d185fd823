/*
 * Runs the backup window. On the first show it opens the history table and restores the two
 * switches. runBackup packs the data folder into a password archive with MakeBackupArchive, either
 * to a file the user picks or to a file under the program folder that is then uploaded and
 * deleted. Each successful backup appends a history row and, when NoticeSite is set, posts that
 * row to the notice address. The folder last chosen is kept in KVBACK.INI and proposed next time,
 * and done() saves the grid layout and the switches.
 */
#include "shell/form_kv_back_disk.h"

#include "common/data/backup_tables.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "platform/clock.h"
#include "platform/form_post.h"
#include "platform/path_resolver.h"
#include "shell/backup.h"
#include "shell/backup_settings.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSysInfo>
#include <QVBoxLayout>

namespace nq {
namespace {

// The key under which the window's placement, grid layout and the SKIP and WEB switches are
// stored.
const QString kWindowKey = QStringLiteral("uBackDiskette");
// Passed to FormPost with the notice. Its leading -21 is not 9, so if this text comes back the
// parse at the end of runBackup reports it as an error.
const QString kNoticeFailReply = QStringLiteral("-21|접속오류|0");

// The history grid's columns over the backup history file: date, time, computer, place, size in
// megabytes and customer count, with their widths; size and count are right-aligned.
const WindowColumns& kColumns = declareColumns({QStringLiteral("FormKVBackDisk"),
                                                QString::fromLatin1(kBackupHistoryFile),
                                                {
                                                    {backuplog::Date, QStringLiteral("보관일자"), 80},
                                                    {backuplog::Time, QStringLiteral("시간"), 50},
                                                    {backuplog::Computer, QStringLiteral("컴퓨터이름"), 100},
                                                    {backuplog::Place, QStringLiteral("저장위치"), 260},
                                                    {backuplog::Size, QStringLiteral("용량(MB)"), 60, ColumnAlign::Right},
                                                    {backuplog::Count, QStringLiteral(" 고객자료"), 70, ColumnAlign::Right},
                                                }});

// KVBACK.INI in the settings folder, where the last backup directory is kept under
// BACKUP/DIRECTORY.
IniFile backupIni()
{
    return IniFile(settingsFile(QStringLiteral("KVBACK.INI")));
}

QString yesNo(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

QString FormKVBackDisk::lastBackupFolder()
{
    // The default is the data folder plus "BackUp", joined with a backslash when the folder has no
    // trailing separator. The INI value replaces it only when the settings folder exists.
    QString directory = GetDataFolder();
    if (!directory.endsWith(QLatin1Char('/')) && !directory.endsWith(QLatin1Char('\\')))
        directory += QLatin1Char('\\');
    directory += QStringLiteral("BackUp");
    if (folderExists(settingsFolder()))
        directory = backupIni().readString(QStringLiteral("BACKUP"), QStringLiteral("DIRECTORY"), directory);
    // The text is cut after its last slash or backslash. The default "D:\Data\BackUp" becomes
    // "D:\Data\", the data folder itself, and a stored "D:\Arc\" stays "D:\Arc\". With no
    // separator at all, cut is -1 and the result is empty.
    const int cut = std::max(directory.lastIndexOf(QLatin1Char('\\')), directory.lastIndexOf(QLatin1Char('/')));
    return directory.left(cut + 1);
}

// Builds the grid over history_, the two switches, a hidden progress bar and the status line. F12
// starts the backup and Esc closes through reject(), which ends in done().
FormKVBackDisk::FormKVBackDisk(QWidget* parent) : PlacedDialog(kWindowKey, 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVBackDisk"));
    setWindowTitle(QStringLiteral(" 자료보관(백업)"));
    grid_ = new TableGridView(history_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridBack"));
    skip_ = new QCheckBox(QStringLiteral("마지막 저장위치에 백업을 합니다"), this);
    web_ = new QCheckBox(QStringLiteral("웹서버에 백업을 합니다"), this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->hide();
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusText"));
    keys_ = new KeyMap(this);
    run_ = keys_->add(Qt::Key_F12, QStringLiteral("작업진행[F12]"), [this] { runBackup(); });
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    // The grid's context menu offers deleting the current row, choosing the font and resetting the
    // stored column layout.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 자료삭제 - 현재위치의 자료를 삭제합니다"), this, &FormKVBackDisk::deleteRow);
    menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(skip_);
    layout->addWidget(web_);
    layout->addWidget(new QLabel(QStringLiteral("자료를 ZIP 파일로 압축하여 보관합니다. 작업진행을 누르세요."), this));
    layout->addWidget(bar_);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    resize(660, 480);   // every column of the grid shows
}

FormKVBackDisk::~FormKVBackDisk() = default;

void FormKVBackDisk::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first non-spontaneous show does the setup. done() resets opened_, so showing the
    // same dialog again reopens the table and rereads the switches.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    grid_->setFixedColor(palette().color(QPalette::Window));
    grid_->loadLayout(kWindowKey);
    // goTop runs only when ShowTableError's result for the open is true.
    if (ShowTableError(OpenTableKVBACK(GetDataFolder(), history_, true, false)))
        ShowTableError(history_.goTop());
    // A switch is on only when its stored value is exactly "Y"; anything else, including a missing
    // value, reads as off.
    skip_->setChecked(ReadStringSetting(kWindowKey, QStringLiteral("SKIP"), QStringLiteral("N")) == QLatin1String("Y"));
    web_->setChecked(ReadStringSetting(kWindowKey, QStringLiteral("WEB"), QStringLiteral("N")) == QLatin1String("Y"));
}

void FormKVBackDisk::done(int result)
{
    // While busy() is true, the close is ignored and nothing is saved. Otherwise the layout, the
    // table and the switches are dealt with before the dialog closes.
    if (busy())
        return;
    grid_->saveLayout(kWindowKey);
    history_.close();
    opened_ = false;
    std::ignore = WriteStringSetting(kWindowKey, QStringLiteral("SKIP"), yesNo(skip_)); // a lost switch is harmless
    std::ignore = WriteStringSetting(kWindowKey, QStringLiteral("WEB"), yesNo(web_));   // likewise
    PlacedDialog::done(result);
}

void FormKVBackDisk::deleteRow()
{
    // Nothing is deleted when the table is not open or sits at eof.
    if (!history_.isOpen() || history_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!AskYesNo(QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    // The record is deleted only after a successful lock, and unlocked only after a successful
    // delete. The first failing status stops the chain and is the one shown.
    xb::Status s = history_.lockRecord();
    if (s)
        s = history_.deleteRecord();
    if (s)
        s = history_.unlockRecord();
    ShowTableError(s);
}

void FormKVBackDisk::finish(const QString& statusText)
{
    bar_->hide();
    QString shown = statusText;
    // Paths are shown with forward slashes whatever separator they were built with.
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    status_->setText(shown);
    status_->show();
}

void FormKVBackDisk::runBackup()
{
    const QString folder = GetDataFolder();
    const BackupSettings settings = ReadBackupSettings();
    const bool web = web_->isChecked();
    // The web check comes before the progress bar is shown, so a backup that could not be sent
    // starts nothing.
    if (web && settings.ftpHost.isEmpty()) {
        ShowMessageOK(QStringLiteral("웹백업 서버가 지정되어 있지 않습니다.\r고객지원실로 문의하세요"));
        return;
    }
    status_->hide();
    bar_->setFormat(QStringLiteral("%p% Ready"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->show();
    // count goes into the web archive name, the history row and the notice. at fixes one moment
    // for the file names, the row's date and time, and the remote folder.
    const std::int64_t count = MasterRecordCount(folder);
    const QDateTime at = currentDateTime();

    QString archive;
    // The web name is built for a local backup too, but only the web branch uses it: for the file
    // under the program folder, the remote path, the history place and the status.
    const QString webName = WebArchiveName(at, count);
    if (web) {
        archive = programFolder() + QStringLiteral("BackUp/") + webName;
    } else {
        archive = lastBackupFolder() + LocalArchiveName(at);
        // Unless SKIP is on, the user confirms or changes the proposed path, and cancelling hides
        // the bar and stops. With SKIP on, the proposal in the last folder is used as it is and
        // DIRECTORY is not rewritten.
        if (!skip_->isChecked()) {
            FileRequest request;
            request.kind = FileRequest::Save;
            request.proposal = archive;
            request.filter = QStringLiteral("백업화일(*.zip)");
            request.defaultSuffix = QStringLiteral("zip");
            archive = PickFile(this, request);
            if (archive.isEmpty()) {
                bar_->hide();
                return;
            }
            std::ignore = ensureSettingsFolder();   // the folder of the next proposal only, as below
            std::ignore = backupIni().writeString(QStringLiteral("BACKUP"), QStringLiteral("DIRECTORY"), // next proposal only
                                                  QFileInfo(archive).absolutePath() + QLatin1Char('\\'));
        }
    }

    xb::Status made;
    // run_ and close_ are handed to runBusy for the time the archive is made. The progress
    // callback calls processEvents so the bar repaints during the work.
    runBusy({run_, close_}, [&] {
        WaitCursor wait;
        made = MakeBackupArchive(folder, resolvePath(archive), settings.archivePassword,
                                 [&](const QString& phase, double percent) {
                                     bar_->setFormat(QStringLiteral("%p% ") + phase);
                                     // The percent is truncated to an int, so 42.9 shows as 42;
                                     // the phase name the archiver reports follows it in the bar
                                     // text.
                                     bar_->setValue(int(percent));
                                     QApplication::processEvents();
                                 });
    });
    // A failed archive shows a short status and the engine's error, and no history row is written.
    if (!made) {
        finish(QStringLiteral("파일압축에 실패하였습니다"));
        ShowTableError(made);
        return;
    }
    // The size is read from the file on disk right after it is made, before the web branch deletes
    // it.
    const qint64 bytes = QFileInfo(resolvePath(archive)).size();
    const QString computer = QSysInfo::machineHostName();

    // place is left empty here and set below, once it is known whether the archive stayed local or
    // went to the web.
    BackupHistoryRow row{at.toString(QStringLiteral("yyyy.MM.dd")), at.toString(QStringLiteral("HH:mm")), computer,
                         QString(), MegabytesText(bytes), count};
    QString statusText;
    if (web) {
        // The status line and processEvents paint the transfer notice before the upload call runs.
        status_->setText(QStringLiteral("전송작업"));
        status_->show();
        bar_->hide();
        QApplication::processEvents();
        // The remote folder is /WEB-BACK/ plus the day in yyyy-MM-dd form, and the web name is
        // appended to it as the file.
        const QString remote = QStringLiteral("/WEB-BACK/") + at.toString(QStringLiteral("yyyy-MM-dd"));
        // When the upload fails, the local archive is kept, no history row is written and no
        // notice is sent.
        if (!UploadBackup(settings, resolvePath(archive), remote + QLatin1Char('/') + webName)) {
            finish(QStringLiteral("웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요"));
            ShowMessageOK(QStringLiteral("백업서버 접속오류 : 0"));
            return;
        }
        // Only after a successful upload is the local copy deleted. The history then records the
        // place as the web prefix followed by the name.
        QFile::remove(resolvePath(archive));
        row.place = QStringLiteral("웹") + webName;
        statusText = QStringLiteral("웹서버에 [") + webName + QStringLiteral("] 보관하였습니다.");
    } else {
        row.place = QString(archive).replace(QLatin1Char('\\'), QLatin1Char('/'));
        statusText = QStringLiteral("저장위치 [ ") + archive + QStringLiteral(" ] 파일을 보관하였습니다.");
    }
    // The row is appended in both branches, and goTop moves the open table back to its first row.
    ShowTableError(AppendBackupHistory(folder, row));
    if (history_.isOpen())
        ShowTableError(history_.goTop());

    // The notice is sent only when NoticeSite is set. A failure is reported, but the backup and
    // its history row stand.
    if (!settings.noticeSite.isEmpty()) {
        const QString reply = FormPost(WebAddress(settings.noticeSite, QStringLiteral("/call/csprogram/csBak.asp")),
                                       {{QStringLiteral("DATE"), row.date},
                                        {QStringLiteral("TIME"), row.time},
                                        {QStringLiteral("USER"), row.computer},
                                        {QStringLiteral("FILE"), row.place},
                                        {QStringLiteral("SIZE"), row.megabytes},
                                        {QStringLiteral("GCNT"), QString::number(count)},
                                        {QStringLiteral("HCNT"), QStringLiteral("0")}},
                                       kNoticeFailReply, 30);
        const int bar = reply.indexOf(QLatin1Char('|'));
        // The code is the text before the first '|', and only 9 counts as success. "9|..." passes,
        // while a bare "9" has no '|', is taken as -21 and is reported; text that is not a number
        // gives 0 and is reported too.
        const int code = bar < 0 ? -21 : reply.left(bar).trimmed().toInt();
        if (code != 9)
            ShowMessageOK(QStringLiteral("백업서버 접속오류 : ") + reply);
    }
    // In both branches the final status replaces the progress bar.
    finish(statusText);
}

} // namespace nq
