#include "common/widgets/record_loop.h"

#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"

#include <climits>

namespace nq {
namespace {

// Whatever ends the loop (a stop, an error, an exception in the body), the
// windows get their input back.
class Frozen {
public:
    explicit Frozen(const QVector<QPointer<QWidget>>& widgets)
    {
        for (const QPointer<QWidget>& widget : widgets)
            if (widget && widget->isEnabled()) {
                widget->setEnabled(false);
                disabled_.append(widget);
            }
    }
    ~Frozen()
    {
        for (const QPointer<QWidget>& widget : disabled_)
            if (widget)
                widget->setEnabled(true);
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

private:
    QVector<QPointer<QWidget>> disabled_;
};

} // namespace

RecordLoop::RecordLoop(QtTable& table, const QString& title) : table_(table), title_(title) {}

RecordLoop::~RecordLoop() = default;

void RecordLoop::freeze(QWidget* widget)
{
    if (widget)
        frozen_.append(widget);
}

int RecordLoop::run(const std::function<bool(QtTable& table)>& body)
{
    if (running_ || !table_.isOpen())
        return 0;
    running_ = true;
    cancelled_ = false;
    int done = 0;
    xb::Status s;
    {
        // The progress window has no parent: it must stay usable while the frozen
        // windows (and their children) take no input.
        FormProgressTerm progress;
        progress_ = &progress;
        progress.SetTitle(title_);
        const std::uint32_t count = maximum_ >= 0 ? std::uint32_t(maximum_) : table_.recordCount();
        progress.SetMaximum(int(std::min<std::uint32_t>(count, INT_MAX)));
        Frozen frozen(frozen_);
        TableWalk walk(table_, restore_ ? AfterWalk::PutBack : AfterWalk::StayThere);
        progress.show();
        ProgressPacer pacer;
        s = walk.forEach(
            [&](QtTable& t) {
                if (!body(t))
                    return false;
                ++done;
                if (pacer.due())
                    progress.SetPosition(done);   // lets events run
                if (progress.Cancelled) {
                    cancelled_ = true;
                    return false;
                }
                return true;
            },
            fromTop_ ? WalkFrom::First : WalkFrom::Here);
        progress.hide();
        s = walk.end(s);   // the walk's own failure comes first
        progress_ = nullptr;
    }
    running_ = false;
    // Told once the progress window is gone: the records before it are done.
    ShowTableError(s);
    return done;
}

} // namespace nq
