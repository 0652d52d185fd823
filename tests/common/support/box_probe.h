// What an entry box holds as it is typed, unfinished, for the tests of the box itself
// (its editing, caret and layout): no window can read it (TxEdit::RawTyping).
#pragma once

#include "common/widgets/tx_edit.h"

namespace nq::test {

struct BoxProbe {
    static const EntryBoxModel& model(const TxEdit& box) { return box.model(TxEdit::RawTyping()); }
    // The value as typed so far ("2024.1 .  "), before leaving finishes it.
    static QString typed(const TxEdit& box) { return model(box).value(); }
};

} // namespace nq::test
