// FormKVBackDisk: the backup window. Lists the backup history KVBACK.DBF (newest
// first) and, on "작업진행[F12]", packs the data folder into a password archive
// (shell/backup.h), in a folder of the user's choice or, with "웹서버에 백업을
// 합니다", for the maker's backup server; a finished backup gets a history row and,
// when a notice address is set, the maker's notice. The history and the settings
// SKIP and WEB are kept under "uBackDiskette". Shown modally by the main menu,
// which reruns the start-up after it.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;

class FormKVBackDisk : public PlacedDialog {
public:
    explicit FormKVBackDisk(QWidget* parent = nullptr);
    ~FormKVBackDisk() override;

    void runBackup();
    QtTable& history() { return history_; }

    // The folder of KVBACK.INI's DIRECTORY (text up to its last separator); the data
    // folder itself by default.
    static QString lastBackupFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void confirm() override {}

private:
    void deleteRow();
    void finish(const QString& statusText);

    QtTable history_;
    TableGridView* grid_;
    QCheckBox* skip_;
    QCheckBox* web_;
    QProgressBar* bar_;
    QLabel* status_;
    QPushButton* run_;
    QPushButton* close_;
    KeyMap* keys_;
    bool opened_ = false;
};

} // namespace nq
