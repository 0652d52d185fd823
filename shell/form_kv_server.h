// FormKVServer: the administrator's dialog for this PC's settings: section SERVER of
// the per-PC KVUSER.INI (the data folder, title, window and commit switches) and the
// colour choice of KVCOLOR.INI. It reads them when it is made and writes them on
// "저장[F12]", which ends it with OK (the main menu then reruns the start-up). What
// it reads it writes back meaning the same: an unchanged save changes nothing.
// Nothing typed is validated: a folder that does not exist is stored as typed.
//
//     FormKVServer settings(this);
//     if (settings.exec() == QDialog::Accepted) StartUp();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QColor>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace nq {

class TxEdit;

class FormKVServer : public PlacedDialog {
public:
    explicit FormKVServer(QWidget* parent = nullptr);

    // The colour dialog of "색상변경": the chosen colour, or an invalid one when the
    // user cancelled. Production asks QColorDialog.
    std::function<QColor(const QColor& current)> onPickColor;

    QColor sampleColor() const { return sample_; }

protected:
    void confirm() override;

private:
    void load();
    void setSample(const QColor& color);
    void scanNetwork();

    QTabWidget* pages_;
    QCheckBox* homePage_;
    QCheckBox* autoSave_;
    QCheckBox* dispFull_;
    QCheckBox* appMode_;
    QCheckBox* dateShow_;
    QCheckBox* autoBack_;
    TxEdit* appName_;
    TxEdit* serverName_;
    QRadioButton* colorMode_[3];
    QLineEdit* colorSample_;
    QColor sample_;
};

} // namespace nq
