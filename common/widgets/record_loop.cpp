#include "common/widgets/record_loop.h"

#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"

#include <climits>

namespace nq {
namespace {

// Whatever ends the loop (a stop, an error, an exception in the body), the
// windows get their input and the grids their table back.
class Frozen {
public:
    Frozen(QtTable& table, const QVector<QPointer<QWidget>>& widgets) : table_(table)
    {
        table_.disableControls();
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
        table_.enableControls();
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

private:
    QtTable& table_;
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
    const int order = table_.order();
    const std::uint32_t recNo = table_.recNo();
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
        Frozen frozen(table_, frozen_);
        progress.show();
        ProgressPacer pacer;
        for (s = fromTop_ ? table_.goTop() : xb::Status(); s && !table_.eof(); s = table_.skip()) {
            if (!body(table_))
                break;
            ++done;
            if (pacer.due())
                progress.SetPosition(done);   // lets events run
            if (progress.Cancelled) {
                cancelled_ = true;
                break;
            }
        }
        progress.hide();
        if (restore_) {
            xb::Status back = table_.setOrder(order);
            if (back)
                back = table_.go(recNo);
            if (s)   // the walk's own failure comes first
                s = back;
        }
        progress_ = nullptr;
    }
    running_ = false;
    // Told once the progress window is gone: the records before it are done.
    ShowTableError(s);
    return done;
}

} // namespace nq
