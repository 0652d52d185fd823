/*
 * Supplies the KVSMS.DBF layout: two character fields and a memo holding the text.
 */
#include "common/data/sms_tables.h"

#include "common/data/table_registry.h"

namespace nq {

xb::FieldList smsMessageFields()
{
    return {charField(smsmsg::Group, smsmsg::GroupWidth), charField(smsmsg::Summary, smsmsg::SummaryWidth),
            memoField(smsmsg::Text)};
}

} // namespace nq
