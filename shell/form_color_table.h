// FormColorTable: the twelve colours the rotating colour mode hands out, as swatches
// captioned with their stored values; opened modally from the server settings.
#pragma once

#include <QDialog>

namespace nq {

class FormColorTable : public QDialog {
public:
    explicit FormColorTable(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nq
