// Progress windows for long loops over records, shown modeless at top 100, left 100
// in the form colour. The caller steps them from its loop; each step lets pending
// window messages through, so the window stays painted and the stop button works.
//
//     FormProgressTerm progress;
//     progress.show();
//     progress.SetMaximum(count);
//     for (...) { work(); progress.StepIt(); if (progress.Cancelled) break; }
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace nq {

// The title box, counter label and bar both windows share.
class ProgressWindow : public QDialog {
public:
    // The title box caption: a blank, the trimmed title and a blank.
    void SetTitle(const QString& title);

    QString counterText() const;
    int position() const;
    int maximum() const;

protected:
    explicit ProgressWindow(QWidget* parent);
    void showEvent(QShowEvent* event) override;

    QGroupBox* titleBox_;
    QLabel* counterLabel_;
    QProgressBar* bar_;
};

// With a stop button: "작업중단[F12]" (or F12) sets Cancelled and hides the window.
class FormProgressTerm : public ProgressWindow {
public:
    explicit FormProgressTerm(QWidget* parent = nullptr);

    bool Cancelled = false;

    void SetMaximum(int maximum);
    void SetCounter(int counter);
    // One step on: the label shows "<counter> / <maximum>".
    void StepIt();
    void SetPosition(int position);

    QPushButton* stopButton() const { return stop_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stop();
    void showCount(int count);

    QPushButton* stop_;
    int steps_ = 0;
};

// Without a stop button; the label shows the position only over a maximum of 100.
class FormProgress : public ProgressWindow {
public:
    explicit FormProgress(QWidget* parent = nullptr);

    void SetMaximum(int maximum);
    void SetPosition(int position);
};

// Paces a long loop's progress window: letting pending events run at every record
// costs more than the work of a short record, so the loop asks due() after each
// record and moves the window (which lets events run) only when it is due: at the
// first ask and then every interval. A stop pressed meanwhile is seen at the next
// due step.
//
//     ProgressPacer pacer;
//     for (...) { work(); if (pacer.due()) progress.SetPosition(done); if (progress.Cancelled) break; }
class ProgressPacer {
public:
    explicit ProgressPacer(int intervalMs = 40) : intervalMs_(intervalMs) {}
    bool due()
    {
        if (timer_.isValid() && timer_.elapsed() < intervalMs_)
            return false;
        timer_.start();
        return true;
    }

private:
    int intervalMs_;
    QElapsedTimer timer_;
};

} // namespace nq
