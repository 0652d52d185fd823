// FormPrtStat: the small window shown while a report runs. It tells the page being
// printed and lets the user cancel the run.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace nq {

class FormPrtStat : public QDialog {
    Q_OBJECT
public:
    explicit FormPrtStat(const QString& jobTitle, QWidget* parent = nullptr);

    // Lets waiting window messages run, then shows the text.
    void SetStatusText(const QString& text);
    QString StatusText() const;

    bool Cancelled = false;

    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();

    QLineEdit* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace nq
