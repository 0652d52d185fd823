#include "common/widgets/masked_value.h"

#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_date.h"

namespace nq {

bool holdsOnlyLiterals(const TxEdit& box)
{
    if (!box.isMasked())
        return false;
    const EditMask mask(box.TextFormat());
    if (isDateMask(mask))
        return false;
    MaskedText held(mask);
    held.setText(box.text());
    return held.inputCharacters().trimmed().isEmpty();
}

} // namespace nq
