/*
 * Describes the customer, point-ledger and product tables, with their columns and index tags, and
 * opens each one through its registry entry. The three openers differ only in the file name they
 * look up. Each ignores the folder and rebuild it is given and opens in the data folder named by
 * the settings.
 */
#include "common/data/customer_tables.h"

#include "common/settings/data_folder.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"

namespace nq {

xb::FieldList nqmFields()
{
    // NQM02 to NQM04 are the only numeric columns and KVM88 the only memo. The KVM columns keep
    // the company table's names, but KVM33 is 40 here against 50 there, and KVM65 is 80 against
    // 170.
    return {
        charField("NQM01", 14), numField("NQM02", 12), numField("NQM03", 12), numField("NQM04", 6),
        charField("NQM05", 14), charField("NQM06", 20), charField("NQM07", 30), charField("NQM08", 10),
        charField("NQM09", 30),
        // The customer's share of the person fields, which the company table KVC.DBF
        // shares under the same names.
        charField("KVM01", 30), charField("KVM02", 14), charField("KVM03", 2), charField("KVM04", 10),
        charField("KVM05", 10), charField("KVM07", 10), charField("KVM12", 14), charField("KVM18", 34),
        charField("KVM27", 14), charField("KVM31", 7), charField("KVM32", 40), charField("KVM33", 40),
        charField("KVM34", 14), charField("KVM39", 1), charField("KVM49", 1), charField("KVM65", 80),
        charField("KVM66", 70), memoField("KVM88"), charField("KVM99", 4),
    };
}

xb::FieldList nqsFields()
{
    return {
        charField("NQS01", 10), charField("NQS02", 8), charField("NQS03", 10), charField("NQS04", 4),
        numField("NQS05", 10), charField("NQS06", 20), numField("NQS07", 10), charField("NQS08", 4),
        numField("NQS09", 12), numField("NQS10", 12), numField("NQS11", 8), charField("NQS12", 30),
        charField("NQS77", 1),
    };
}

xb::FieldList nqgFields()
{
    return {charField("NQG01", 20), numField("NQG02", 10), numField("NQG03", 10), numField("NQG04", 10)};
}

// Every tag is a plain ascending tag on one field except NQM03. NQM03 is wrapped in descending, so
// that order runs from the largest value down.
xb::TagList nqmTags()
{
    return {tag("KVM05"), tag("KVM07"), tag("KVM04"), tag("NQM01"), tag("KVM01"),
            tag("KVM02"), descending(tag("NQM03")), tag("KVM65"), tag("KVM66")};
}

xb::TagList nqsTags()
{
    // The second string is the key expression. Every field in these keys is a character column, so
    // + joins their texts. For example, NQS03 orders by NQS03 and breaks ties with NQS01.
    return {tag("NQS01", "NQS01+NQS02+NQS03+NQS04"), tag("NQS03", "NQS03+NQS01"), tag("NQS06", "NQS06+NQS01+NQS02")};
}

xb::TagList nqgTags()
{
    return {tag("NQG01")};
}

} // namespace nq

namespace nq {
namespace {

// The file must be in the registry, since the lookup result is dereferenced as it comes. The last
// argument is false whatever rebuild the caller passed.
xb::Status openCustomerTable(const char* file, QtTable& table, bool fullCommit)
{
    return OpenRegisteredTable(*findTable(file), GetDataFolder(), table, fullCommit, false);
}

} // namespace

// Folder and rebuild are left unnamed because they are unused; the parameters only match the
// common opener signature.
xb::Status OpenTableNQM(const QString& /*folder*/, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    return openCustomerTable("NQM.DBF", table, fullCommit);
}

xb::Status OpenTableNQS(const QString& /*folder*/, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    return openCustomerTable("NQS.DBF", table, fullCommit);
}

xb::Status OpenTableNQG(const QString& /*folder*/, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    return openCustomerTable("NQG.DBF", table, fullCommit);
}

} // namespace nq
