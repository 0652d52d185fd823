// FormSGSet: the settings dialog of the paper tax invoices and statements
// (" 세금계산서"): the two paper forms, the supplier, the print switches and the two
// bottom lines, kept in section SGS of SGMAIN.INI in the settings folder.
//
// It shows what the line window prints with: a missing key shows the default of
// LoadSGMainSettings (sg_set.h), not a second set of defaults of its own. A stored
// form value that names no item of its list shows no selection and, unless the user
// picks a form, is written back as it was, so saving unchanged changes nothing that
// prints. "저장[F12]" writes the 22 keys and closes with OK; a write that fails is a
// message and the dialog stays open. "취소[Esc]" writes nothing.
//
//     FormSGSet settings(this);
//     if (settings.exec() == QDialog::Accepted) reloadSettings();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace nq {

class TxEdit;

class FormSGSet : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormSGSet(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QTabWidget* tabs_;
    QComboBox* sform_;
    QComboBox* gform_;
    QString storedSForm_;   // the form values as read, written back while unselected
    QString storedGForm_;
    QMap<QString, TxEdit*> edits_;        // by key
    QMap<QString, QCheckBox*> checks_;    // by key
};

} // namespace nq
