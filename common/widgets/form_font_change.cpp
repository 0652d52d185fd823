/*
 * A dialog for choosing a font family and size, with a sample of the choice. The constructor
 * builds an editable family combo (sorted case-insensitively), a size spin box limited to 1–72 and
 * a centred sample label. The public fields FontName, FontSize and Title are read only when the
 * program shows the dialog; after that, any change to family or size redraws the sample. accept(),
 * reached by the OK button or by F12, copies the choice back into FontName and FontSize.
 */
#include "common/widgets/form_font_change.h"

#include "common/widgets/placed_dialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nq {

FormFontChange::FormFontChange(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 폰트(Font)지정"));
    fonts_ = new QComboBox(this);
    fonts_->setEditable(true);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    fonts_->addItems(families);
    size_ = new QSpinBox(this);
    size_->setRange(1, 72);
    sample_ = new QLabel(this);
    sample_->setMinimumHeight(60);
    sample_->setAlignment(Qt::AlignCenter);

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"),
                                                    [this] { accept(); });
    connect(fonts_, &QComboBox::currentTextChanged, this, &FormFontChange::showSample);
    connect(size_, &QSpinBox::valueChanged, this, &FormFontChange::showSample);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font"), fonts_);
    form->addRow(QStringLiteral("Si&ze"), size_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sample_);
    layout->addLayout(buttons.row);
}

void FormFontChange::showEvent(QShowEvent* event)
{
    // Only a show started by the program loads the fields, so restoring a minimised dialog keeps
    // what the user has picked.
    if (!event->spontaneous()) {
        applyFormColor(this);
        // A non-blank Title goes into the window caption. Otherwise Title gets the default text,
        // which the sample then displays.
        if (!Title.trimmed().isEmpty())
            setWindowTitle(windowTitle() + QStringLiteral(" : ") + Title);
        else
            Title = QStringLiteral("현재 지정된 글씨체와 크기입니다");
        // Title is settled before this line because the text change calls showSample(). The combo
        // is editable, so a name that is not in the list still shows.
        fonts_->setCurrentText(FontName);
        // Text that is not a number gives 0, and the spin box raises it to its minimum of 1.
        size_->setValue(FontSize.trimmed().toInt());
        showSample();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void FormFontChange::showSample()
{
    sample_->setText(Title);
    sample_->setFont(QFont(fonts_->currentText(), size_->value()));
}

void FormFontChange::accept()
{
    FontName = fonts_->currentText();
    // FontSize comes back as plain digits, e.g. "12", the form the caller fills it with.
    FontSize = QString::number(size_->value());
    QDialog::accept();
}

void FormFontChange::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nq
