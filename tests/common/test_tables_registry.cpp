// The table registry: one entry per table, in the order the system check walks
// them, with the tags and layouts the modules rely on.
#include "common/data/customer_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "platform/clock.h"
#include "xbase/environment.h"
#include "xbase/expr_environment.h"
#include "support/table_fixture.h"

#include <algorithm>
#include <set>

using namespace nq;
using nq::test::describeTags;
using nq::test::namedOpeners;

namespace {

// checkedFiles lists the entries flagged for the system check in registry order, adding "/SMT"
// where the entry has a memo; JHDOC.DBF with a memo, for example, becomes "JHDOC.DBF/SMT".
std::vector<std::string> checkedFiles()
{
    std::vector<std::string> out;
    for (const TableDef& t : registeredTables())
        if (t.systemCheck)
            out.push_back(t.file + (t.memo ? "/SMT" : ""));
    return out;
}

} // namespace

TEST(TableRegistry, SystemCheckWalksTheTablesInOrderWithTheirMemoFiles)
{
    // The whole list is compared at once, so a table added, dropped, reordered, or with its memo
    // flag changed all fail here. KVPASS21.DBF is installed but is not in this list.
    const std::vector<std::string> expected = {
        "JHDOC.DBF/SMT", "JHDOCLST.DBF", "KVBACK.DBF",  "KVBANK.DBF/SMT", "KVCARD.DBF/SMT", "KVC.DBF/SMT",
        "KVCCM.DBF/SMT", "KVCID.DBF",    "KVCIDT.DBF/SMT", "KVCMEM.DBF",  "KVCMS.DBF",      "KVCMSH.DBF",
        "KVCMSB.DBF",    "KVCMSP.DBF",   "KVCMSD.DBF",  "KVCMSBK.DBF",    "KVCOM.DBF",      "KVCOMT.DBF",
        "KVD.DBF",       "KVDOC.DBF",    "KVECASH.DBF", "KVEVENT.DBF",    "KVFAM.DBF",      "KVFRONT.DBF/SMT",
        "KVG.DBF",       "KVGJ.DBF/SMT", "KVGJS.DBF",   "KVL.DBF",        "KVLENT.DBF/SMT", "KVLST.DBF/SMT",
        "KVM.DBF/SMT",   "KVMAIL.DBF/SMT", "KVMODEL.DBF", "KVMS.DBF",     "KVMOVE.DBF",  "KVREL.DBF",      "KVRASA.DBF",
        "KVSMS.DBF/SMT", "KVSONG.DBF",   "KVTAX.DBF",   "KVTAXB.DBF",     "KVWITH.DBF",     "KVTRANS.DBF",
        "KVSYNC.DBF",    "NQG.DBF",      "NQM.DBF/SMT", "NQS.DBF"};
    EXPECT_EQ(checkedFiles(), expected);
}

TEST(TableRegistry, EveryEntryIsUniqueAndEveryStandardOpenerHasOne)
{
    std::set<std::string> files;
    // set::insert returns false as its second value when the file is already present, which flags
    // a duplicate entry.
    for (const TableDef& t : registeredTables())
        EXPECT_TRUE(files.insert(t.file).second) << t.file;
    for (const auto& [name, opener] : namedOpeners()) {
        const auto it = std::find_if(registeredTables().begin(), registeredTables().end(),
                                     [&](const TableDef& t) { return t.opener == name; });
        EXPECT_NE(it, registeredTables().end()) << name;
    }
    // Lower and upper case find the same entry, and an unknown name gives nullptr rather than an
    // entry.
    EXPECT_EQ(findTable("nqm.dbf"), findTable("NQM.DBF"));
    EXPECT_EQ(findTable("NOPE.DBF"), nullptr);
}

TEST(TableRegistry, LayoutsOfTheCustomerTablesAndTheirTags)
{
    std::set<std::string> installed;
    for (const TableDef* t : installedTables())
        installed.insert(t->file);
    for (const char* file : {"KVEVENT.DBF", "NQG.DBF", "NQM.DBF", "NQS.DBF", "JHDOC.DBF", "KVPASS21.DBF"})
        EXPECT_TRUE(installed.count(file)) << file;

    EXPECT_EQ(nqmFields().size(), 28u);
    EXPECT_EQ(nqsFields().size(), 13u);
    EXPECT_EQ(nqgFields().size(), 4u);
    // The tags are in creation order, and "desc" marks a descending key, as on NQM03.
    EXPECT_EQ(describeTags(nqmTags()),
              (std::vector<std::string>{"KVM05=KVM05", "KVM07=KVM07", "KVM04=KVM04", "NQM01=NQM01", "KVM01=KVM01",
                                        "KVM02=KVM02", "NQM03=NQM03 desc", "KVM65=KVM65", "KVM66=KVM66"}));
    EXPECT_EQ(describeTags(nqsTags()),
              (std::vector<std::string>{"NQS01=NQS01+NQS02+NQS03+NQS04", "NQS03=NQS03+NQS01", "NQS06=NQS06+NQS01+NQS02"}));
    EXPECT_EQ(findTable("KVC.DBF")->firstOrder, 3);
    EXPECT_EQ(describeTags(findTable("KVBACK.DBF")->tags), (std::vector<std::string>{"KVBACK01=KVBACK01+KVBACK02 desc"}));
}

TEST(TableRegistry, EveryTagOfAKnownLayoutNamesItsFields)
{
    // For each installed table, every field named in a tag expression must exist in that table's
    // layout, so no tag indexes a field the table lacks.
    for (const TableDef* t : installedTables()) {
        std::set<std::string> names;
        for (const xb::FieldDef& f : t->fields)
            names.insert(f.name);
        for (const xb::FieldDef& f : nq::test::fieldsNamedByTags(t->tags))
            EXPECT_TRUE(names.count(f.name)) << t->file << " " << f.name;
    }
}


TEST(TableEngine, SetUpOnceForTheProgram)
{
    // The lock timeout and the date epoch are set to other values first, so the checks below prove
    // that SetUpTableEngine overwrites them rather than leaving defaults in place.
    xb::environment().lockTimeoutMs = 5;
    xb::setDateEpoch(1900);
    SetUpTableEngine();
    EXPECT_TRUE(xb::environment().deletedHidden);
    EXPECT_TRUE(xb::environment().softSeek);
    EXPECT_EQ(xb::environment().lockTimeoutMs, 60000);
    EXPECT_EQ(xb::dateEpoch(), 1910);
    // With the clock fixed, the engine's today() reads "20140305". The today hook is then reset so
    // later tests see the real date.
    ScopedFixedClock clock(QDateTime(QDate(2014, 3, 5), QTime(9, 30)));
    EXPECT_EQ(xb::today(), "20140305");
    xb::setTodayHook({});
}
