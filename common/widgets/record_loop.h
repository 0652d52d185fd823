// A long loop over the records of a table (marking, bulk deletes, SMS lists...):
// the cancellable progress window counts the records, events run every few dozen
// milliseconds (not at every record, which would cost more than short records do)
// so the window stays painted and its stop button works, and nothing else can
// touch the table meanwhile: its controls are disabled (grids neither read nor
// move it) and the windows given to freeze() take no input (their buttons, keys
// and grids), so an event handled inside the loop cannot start another action on
// the same table. Afterwards the table gets its order and record back when asked,
// the windows their input, and the grids read the table again.
//
//     RecordLoop loop(table_, QStringLiteral("선택작업 진행중"));
//     loop.freeze(this);
//     loop.run([&](QtTable& t) { return t.setText("KVM99", tag).ok(); });
//     if (loop.cancelled()) ...
#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

namespace nq {

class FormProgressTerm;
class QtTable;

class RecordLoop {
public:
    RecordLoop(QtTable& table, const QString& title);
    ~RecordLoop();
    RecordLoop(const RecordLoop&) = delete;
    RecordLoop& operator=(const RecordLoop&) = delete;

    // Windows (or single widgets) that take no input while the loop runs.
    void freeze(QWidget* widget);
    // Put the table back on the order and record it had before (default: yes).
    void setRestorePlace(bool restore) { restore_ = restore; }
    // Start at the table's first record (default) or at its current one.
    void setFromTop(bool fromTop) { fromTop_ = fromTop; }
    // The progress bar's maximum; by default the table's record count.
    void setMaximum(int maximum) { maximum_ = maximum; }

    // Calls body once per record from the start to the end of the table, moving
    // to the next record after each call; body returns false to stop. A table that
    // fails to move ends the loop with its message. Returns the number of records
    // done. A second run while one is going does nothing.
    int run(const std::function<bool(QtTable& table)>& body);

    bool cancelled() const { return cancelled_; }
    bool running() const { return running_; }
    // The progress window while run() is going (null otherwise).
    FormProgressTerm* progress() const { return progress_; }

private:
    QtTable& table_;
    QString title_;
    QVector<QPointer<QWidget>> frozen_;
    bool restore_ = true;
    bool fromTop_ = true;
    int maximum_ = -1;
    bool cancelled_ = false;
    bool running_ = false;
    FormProgressTerm* progress_ = nullptr;
};

} // namespace nq
