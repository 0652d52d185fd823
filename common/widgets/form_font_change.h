// FormFontChange: the dialog in which a user picks the font name and size of a list
// grid. The caller fills FontName, FontSize (digits) and optionally Title, runs it
// modally and, on OK, reads FontName and FontSize back (they then hold the choice).
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace nq {

class FormFontChange : public QDialog {
public:
    explicit FormFontChange(QWidget* parent = nullptr);

    QString FontName;
    QString FontSize;
    QString Title;

    QComboBox* fontBox() const { return fonts_; }
    QSpinBox* sizeBox() const { return size_; }
    QLabel* sample() const { return sample_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSample();

    QComboBox* fonts_;
    QSpinBox* size_;
    QLabel* sample_;
};

} // namespace nq
