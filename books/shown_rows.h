// ShownRows: the rows a book's grid shows, for its counter ("position / count"): the
// records in the table's view (its order, filter and scope, deleted records left
// out), walked once after the table was written, reshaped or run over by a long loop,
// and looked up on every move, so that moving costs nothing and the count never
// includes a deleted or filtered-out row. What another seat adds shows at this
// seat's next change.
//
// Never here: the label, messages (a failing walk is returned for the window to show).
//
//     ShownRows shown(table_);
//     counter_->setText(shown.counterText());
//     if (!shown.showsCurrent()) ...   // the row just saved left the filter
#pragma once

#include "xbase/result.h"

#include <QHash>
#include <QString>

#include <cstdint>

namespace nq {

class QtTable;

class ShownRows {
public:
    explicit ShownRows(QtTable& table);
    ~ShownRows();
    ShownRows(const ShownRows&) = delete;
    ShownRows& operator=(const ShownRows&) = delete;

    // The rows in view, counted again when the table changed since the last count.
    [[nodiscard]] xb::Status update();
    int count() const { return count_; }
    // 1-based place of the current record among them; 0 when it is not one of them.
    int position() const;
    bool showsCurrent() const { return position() > 0; }
    // "position / count", after update(); "0 / 0" for a closed table.
    QString counterText() const;

private:
    QtTable* table_;
    int listener_ = 0;
    bool stale_ = true;
    bool counting_ = false;
    int count_ = 0;
    QHash<std::uint32_t, int> positions_;
};

} // namespace nq
