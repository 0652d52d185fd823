/*
 * Lays out KVMAIL.DBF: a 20-place group, a 50-place title and a memo body.
 */
#include "common/data/mail_tables.h"

#include "common/data/table_registry.h"

namespace nq {

xb::FieldList mailTemplateFields()
{
    return {charField(kvmail::Group, 20), charField(kvmail::Title, 50), memoField(kvmail::Body)};
}

} // namespace nq
