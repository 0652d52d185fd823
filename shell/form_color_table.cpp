/*
 * Builds a dialog with one label per value from RotationColors(), laid four to a row. Each label
 * is filled with its colour and captioned with the value as eight upper-case hex digits; Esc or
 * the button closes the dialog with accept().
 */
#include "shell/form_color_table.h"

#include "common/settings/settings_files.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace nq {

FormColorTable::FormColorTable(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormColorTable"));
    setWindowTitle(QStringLiteral(" 자동색상표 보기"));
    auto* layout = new QGridLayout(this);
    int i = 0;
    for (quint32 value : RotationColors()) {
        // Zero-padding to width 8 keeps leading zeros, so a value of 0xFF is captioned 000000FF.
        auto* swatch = new QLabel(QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(), this);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(i + 1));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMinimumSize(110, 40);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, colorFromWindowsValue(value));
        swatch->setPalette(p);
        layout->addWidget(swatch, i / 4, i % 4);
        ++i;
    }
    auto* ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The button goes to row 3, column 3, which is below three rows of four swatches, index 11
    // being the last one on row 2.
    layout->addWidget(ok, 3, 3);
}

void FormColorTable::keyPressEvent(QKeyEvent* event)
{
    // Esc accepts rather than rejects, giving the same result as the button.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nq
