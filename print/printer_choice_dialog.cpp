/*
 * Builds a modal printer set-up: a combo box of the given printer names with the current one
 * selected, and a portrait/landscape radio pair. ChoosePrinter shows it and copies the choice back
 * only when it is accepted.
 */
#include "print/printer_choice_dialog.h"

#include "common/settings/owner_window.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nq {

PrinterChoiceDialog::PrinterChoiceDialog(const QStringList& names, const QString& current, bool landscape,
                                         QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("프린터설정"));
    applyFormColor(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("프린터"), this));
    printers_ = new QComboBox(this);
    printers_->setObjectName(QStringLiteral("printers"));
    printers_->addItems(names);
    // When current is not among names, indexOf gives -1, so the first printer is selected instead.
    printers_->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(current))));
    layout->addWidget(printers_);
    auto* sides = new QHBoxLayout;
    auto* portrait = new QRadioButton(QStringLiteral("세로방향"), this);
    landscape_ = new QRadioButton(QStringLiteral("가로방향"), this);
    (landscape ? landscape_ : portrait)->setChecked(true);
    sides->addWidget(portrait);
    sides->addWidget(landscape_);
    sides->addStretch();
    layout->addLayout(sides);
    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { accept(); });
    layout->addLayout(buttons.row);
}

QString PrinterChoiceDialog::printerName() const
{
    return printers_->currentText();
}

bool PrinterChoiceDialog::landscape() const
{
    return landscape_->isChecked();
}

bool ChoosePrinter(const QStringList& names, QString& printerName, bool& landscape)
{
    // With no printer to choose, no dialog is built, and printerName and landscape stay as given.
    if (names.isEmpty())
        return false;
    PrinterChoiceDialog dialog(names, printerName, landscape, ownerWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printerName = dialog.printerName();
    landscape = dialog.landscape();
    return true;
}

} // namespace nq
