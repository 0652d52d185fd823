// FormKVCallerYN: the question shown for a live call from a registered caller while
// the user works in other windows: close them and go to the caller's record? Shown
// without waiting, so further calls are logged while it is up; the Y and N keys
// answer it. One window for the whole run, filled anew for each call.
//
//     yn->MemoCID2->setPlainText(text);
//     yn->Seri = seri; yn->Mode = mode; yn->Line = line; yn->CallKey = key;
//     ShowOverModal(yn);
//
// Never here: which windows count as working (NQRun answers through the caller
// link, auto_close.h), the record windows.
#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace nq {

class FormKVCallerYN : public QWidget {
public:
    explicit FormKVCallerYN(QWidget* parent = nullptr);

    QPlainTextEdit* MemoCID2 = nullptr;
    QString Seri, Mode, Line, CallKey;
    // Closes the working windows and opens the record (seri right-aligned to ten,
    // mode, line, call key); unassigned, "yes" only closes the question.
    std::function<bool(const QString& seri, const QString& mode, const QString& line, const QString& callKey)>
        OnCloseThenOpen;

    void yes();
    void no();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* yes_;
    QPushButton* no_;
    bool placed_ = false;
};

} // namespace nq
