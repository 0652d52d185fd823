// The SMS account dialog: which vendor this PC sends through, each vendor's id and
// password, the default sender number and the three sending options, all in section
// SMS of the per-PC KVUSER.INI. "확인[Esc]" saves, posts the usage notice to the
// maker's service (its reply and any failure ignored) and closes; closing any other
// way saves nothing. The sign-up buttons open the vendors' pages through the shell.
//
//     FormKVSmsHelp dialog(mainWindow);
//     dialog.exec();
#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace nq {

class KeyMap;
class TxEdit;

class FormKVSmsHelp : public QDialog {
public:
    explicit FormKVSmsHelp(QWidget* parent = nullptr);

    // The vendor code of the selected row ("5" when none of rows 1 to 4 is).
    QString chosenVendor() const;
    // Writes the settings, posts the notice, closes with "OK".
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QString code;
        QRadioButton* radio;
        TxEdit* id;
        TxEdit* password;
        QPushButton* signUp;
    };
    void load();
    void openSignUp(int row);

    QTabWidget* pages_;
    QVector<Row> rows_;
    TxEdit* userTele_;
    QCheckBox* okTele_;
    QCheckBox* answ_;
    QCheckBox* dupe_;
    KeyMap* keys_;
};

} // namespace nq
