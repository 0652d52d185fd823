// FormKVBackHard: the restore window. "백업파일 열기[F5]" picks an archive and lists
// its entries; "복구하기[F12]" (administrators only, on the server seat only) puts
// the whole archive back into the data folder (shell/restore.h), asking for the
// password when the configured one does not open it. The window closes with OK only
// after a restore, so that the main window deletes the index files then; otherwise it
// stays, and closing it is a cancel. Position under "uBackHard".
#pragma once

#include "common/widgets/placed_dialog.h"
#include "platform/zip_archive.h"

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace nq {

class KeyMap;

class FormKVBackHard : public PlacedDialog {
public:
    explicit FormKVBackHard(QWidget* parent = nullptr);
    ~FormKVBackHard() override;

    // Asks for the archive's password; empty when the user cancelled.
    std::function<QString()> onAskPassword;

    void openArchive();
    void runRestore();

protected:
    void confirm() override {}

private:
    ZipReader zip_;
    QString archive_;
    QLabel* fileName_;
    QLabel* result_;
    QListWidget* list_;
    QProgressBar* bar_;
    QPushButton* open_;
    QPushButton* restore_;
    QPushButton* close_;
    KeyMap* keys_;
};

} // namespace nq
