/*
 * Runs the restore window. openArchive lets the user pick a zip, opens it into zip_, lists its
 * entries and enables restoring only when CanAdmin() allows. runRestore works only on the server
 * seat: it tries the configured archive password, asks for one if that does not open the archive,
 * and rebuilds the data folder through RestoreArchive with a progress bar. archiveMessage rewords
 * archive errors, and a successful restore reports the file count and closes the window with
 * accept().
 */
#include "shell/form_kv_back_hard.h"

#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "shell/backup_settings.h"
#include "shell/form_kv_back_disk.h"
#include "shell/form_kv_system.h"
#include "shell/restore.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

namespace {

// The engine's words for a damaged file or a busy table speak of tables and other
// users; here the damaged file is the archive, and the restore's own message says
// which table is held and that a window of this PC may be the one holding it.
QString archiveMessage(const xb::Status& why)
{
    if (why.kind() == xb::ErrorKind::Damaged)
        return QStringLiteral("백업파일이 손상되었습니다.\r\r") + QString::fromStdString(why.message());
    if (why.kind() == xb::ErrorKind::Busy)
        return QString::fromStdString(why.message());
    return messageOf(why);
}

} // namespace


// Builds the notice, the file label, a fixed-width list and a heading in the same font, so the
// heading lines up with ArchiveListLine's text. F5, F12 and Esc are bound, and F12 stays disabled
// until an archive opens.
FormKVBackHard::FormKVBackHard(QWidget* parent) : PlacedDialog(QStringLiteral("uBackHard"), 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVBackHard"));
    setWindowTitle(QStringLiteral(" 자료복구"));
    auto* notice = new QLabel(QStringLiteral(" 주의사항 \n"
                                             "백업된 자료 전체가 현재의 자료를 대신합니다.\n"
                                             "네트웍에서는 서버(Server)에서만 복구할 수 있습니다.\n"
                                             "모든 창을 닫고, 다른 사용자가 프로그램을 사용하지 않을 때 복구하십시오.\n"
                                             "복구한 뒤에는 시스템점검을 하십시오."),
                              this);
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("LabelFile"));
    auto* heading = new QLabel(QStringLiteral("화일명              작성일자    시간    화일크기      경로"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    heading->setFont(list_->font());
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("LabelResult"));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    keys_ = new KeyMap(this);
    open_ = keys_->add(Qt::Key_F5, QStringLiteral("백업파일 열기[F5]"), [this] { openArchive(); });
    restore_ = keys_->add(Qt::Key_F12, QStringLiteral("복구하기[F12]"), [this] { runRestore(); });
    restore_->setEnabled(false);
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(fileName_);
    layout->addWidget(heading);
    layout->addWidget(list_);
    layout->addWidget(result_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addStretch();
    buttons->addWidget(restore_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    resize(620, 480);

    // onAskPassword is a replaceable member. By default it asks in a masked input box, and a
    // cancelled box gives an empty string.
    onAskPassword = [this] {
        return QInputDialog::getText(this, windowTitle(), QStringLiteral("압축파일의 암호를 입력하십시오"),
                                     QLineEdit::Password);
    };
}

FormKVBackHard::~FormKVBackHard() = default;

void FormKVBackHard::openArchive()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    // The picker starts in the folder the last backup used.
    request.proposal = FormKVBackDisk::lastBackupFolder();
    request.filter = QStringLiteral("백업화일 (*.ZIP *.zip)");
    const QString chosen = PickFile(this, request);
    if (chosen.isEmpty())
        return;
    // The list, the result and the restore button are cleared before the open, so a failed open
    // leaves nothing from the previous archive usable.
    list_->clear();
    result_->clear();
    archive_ = chosen;
    fileName_->setText(chosen);
    restore_->setEnabled(false);
    if (xb::Status opened = zip_.open(chosen); !opened) {
        ShowMessageOK(archiveMessage(opened));
        // Clearing archive_ makes runRestore return at once until another archive opens.
        archive_.clear();
        return;
    }
    for (const ZipEntryInfo& entry : zip_.entries())
        list_->addItem(ArchiveListLine(entry));
    // Even when the archive opened, restoring is enabled only when CanAdmin() is true.
    restore_->setEnabled(CanAdmin());
}

void FormKVBackHard::runRestore()
{
    if (archive_.isEmpty())
        return;
    const QString folder = GetDataFolder();
    // Any seat but the server is refused, with a message naming the task and the data folder.
    if (!GetServerInformation().IsServerSeat) {
        ShowMessageOK(ServerOnlyMessage(QStringLiteral("복구작업을"), folder));
        return;
    }
    // The configured password is tried first, so the user is asked only when it does not open this
    // archive. An empty answer cancels the restore.
    QString password = ReadBackupSettings().archivePassword;
    if (!zip_.passwordOpens(password)) {
        password = onAskPassword();
        if (password.isEmpty())
            return;
    }
    xb::Result<int> restored = 0;
    // The three buttons are handed to runBusy for the restore. The percent is truncated to an int,
    // so 99.7 shows as 99, and processEvents repaints the bar.
    runBusy({open_, restore_, close_}, [&] {
        WaitCursor wait;
        bar_->setValue(0);
        restored = RestoreArchive(folder, zip_, password, [&](double percent) {
            bar_->setValue(int(percent));
            QApplication::processEvents();
        });
    });
    // archive_ and zip_ are kept on failure, so the restore can be started again from the same
    // archive.
    if (!restored) {
        ShowMessageOK(archiveMessage(restored.status()) + QStringLiteral("\r\r복구하지 않았습니다. 자료는 그대로입니다."));
        return;
    }
    const QString name = QFileInfo(archive_).fileName();
    result_->setText(name + QStringLiteral("  파일복구 갯수:  ") + QString::number(*restored) + QStringLiteral("개"));
    ShowMessageOK(name + QStringLiteral("으로부터 \r") + QString::number(*restored) +
                  QStringLiteral("개의 파일을 복구하였습니다.\r"));
    // The window closes only after the count has been shown in both the label and the message box.
    accept();
}

} // namespace nq
