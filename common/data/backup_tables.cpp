#include "common/data/backup_tables.h"

#include "common/data/table_registry.h"

namespace nq {

xb::FieldList backupHistoryFields()
{
    // The place holds a whole path: a longer one is cut at a character boundary.
    return {charField("KVBACK01", 10), charField("KVBACK02", 5), charField("KVBACK03", 30),
            charField("KVBACK04", 200), charField("KVBACK05", 10), numField("KVBACK11", 10)};
}

} // namespace nq
