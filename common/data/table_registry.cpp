/*
 * Holds the single, lazily built list of table definitions and the small builders used to write
 * its entries. registeredTables and periodTables build their vectors once on first use as
 * function-local statics, so the references and pointers handed out by findTable, installedTables
 * and findPeriodTable stay valid for the program's life. Lookups compare names without regard to
 * case through findByName. Field layouts come from functions in the owning modules' headers. An
 * entry here only wires a layout, tags, rebuild policy, first order and opener name together.
 */
#include "common/data/table_registry.h"

#include "common/data/anniversary_tables.h"
#include "common/data/backup_tables.h"
#include "common/data/code_table.h"
#include "common/data/company_tables.h"
#include "common/data/consultation_tables.h"
#include "common/data/customer_tables.h"
#include "common/data/equipment_tables.h"
#include "common/data/invoice_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/login_users.h"
#include "common/data/mail_tables.h"
#include "common/data/money_book_tables.h"
#include "common/data/period_tables.h"
#include "common/data/side_record_tables.h"
#include "common/data/sms_tables.h"

#include <algorithm>
#include <cctype>

namespace nq {

// The name doubles as the key expression, so tag("KVD01") indexes the field KVD01 in ascending
// order.
xb::TagDef tag(std::string name)
{
    // The copy is taken before name is moved into the result, so the expression keeps the name's
    // text.
    std::string expression = name;
    return {std::move(name), std::move(expression), false};
}

xb::TagDef tag(std::string name, std::string expression)
{
    return {std::move(name), std::move(expression), false};
}

xb::TagDef descending(xb::TagDef t)
{
    // Takes the tag by value and returns it changed, so it can wrap a tag() call inline inside an
    // entry.
    t.descending = true;
    return t;
}

xb::FieldDef charField(std::string name, int width)
{
    return {std::move(name), xb::FieldType::Character, width, 0};
}

xb::FieldDef numField(std::string name, int width)
{
    // Numeric fields always have 0 decimals; numField("KVDOC02", 2) is two characters wide.
    return {std::move(name), xb::FieldType::Numeric, width, 0};
}

xb::FieldDef memoField(std::string name)
{
    // Memo fields get width 10, the dBase width of a memo block reference.
    return {std::move(name), xb::FieldType::Memo, 10, 0};
}

namespace {

// Short names for two entry columns, the memo-file flag and the rebuild policy, that keep the long
// list readable.
constexpr bool kMemo = true;
constexpr Rebuild kHonoured = Rebuild::Honoured;
constexpr Rebuild kIgnored = Rebuild::Ignored;

// The audit log; its writer and viewer live with the audit-log module.
xb::FieldList eventLogFields()
{
    return {charField("KVEVENT01", 10), charField("KVEVENT02", 5), charField("KVEVENT03", 3),
            charField("KVEVENT04", 4), charField("KVEVENT05", 10), charField("KVEVENT06", 10),
            charField("KVEVENT07", 14)};
}

// The call log and the call archive share their tags.
xb::TagList callLogTags()
{
    // KVCID.DBF and KVCIDT.DBF both take this list, so changing a tag changes both tables. CIDDATE
    // sorts by date then time; CIDSERI sorts by series, date, then time.
    return {tag("CIDDATE", "CIDDATE+CIDTIME"), tag("CIDSERI", "CIDSERI+CIDDATE+CIDTIME"), tag("CIDSNUM")};
}

std::vector<TableDef> buildRegistry()
{
    // Each braced entry fills TableDef in member order: file, memo, tags, rebuild, firstOrder,
    // opener, fields, systemCheck. An entry that omits fields gets an empty layout, so
    // installedTables skips it, and one that omits systemCheck gets true. Position matters, since
    // the check walks the list in order. With orders counting from 1, KVC's firstOrder 3 selects
    // its third tag, KVM05. The opener column is only a name: OpenRegisteredTable opens by file
    // and does not read it.
    return {
        // The data folder's tables, in the order the system check walks them.
        {"JHDOC.DBF", kMemo, {tag("JHDOC01", "JHDOC01+JHDOC35"), tag("JHDOC03")}, kHonoured, 1, "OpenTableJHDOC",
         invoicePartyFields()},
        {"JHDOCLST.DBF", false, {tag("LST01", "LST01+LST02"), tag("LST02", "LST02+LST10+LST11+LST12")}, kIgnored, 1,
         "OpenTableJHDOCLST", invoiceLineFields()},
        {"KVBACK.DBF", false, {descending(tag("KVBACK01", "KVBACK01+KVBACK02"))}, kIgnored, 1, "OpenTableKVBACK",
         backupHistoryFields()},
        {"KVBANK.DBF", kMemo, {tag("KVB01"), tag("KVB02", "KVB02+KVB01"), tag("KVB03")}, kHonoured, 1,
         "OpenTableKVBANK", bankBookFields()},
        {"KVCARD.DBF", kMemo, {tag("KVB01"), tag("KVB03")}, kHonoured, 1, "OpenTableKVCARD",
         cardBookFields()},
        {"KVC.DBF", kMemo,
         {tag("KVM01"), tag("KVM04"), tag("KVM05"), tag("KVC06"), tag("KVM07"), tag("KVM17"), tag("KVM21"),
          tag("KVM31"), tag("KVC41", "KVM64"), tag("KVM65"), tag("KVM66")},
         kHonoured, 3, "OpenTableKVC", kvcFields()},
        {"KVCCM.DBF", kMemo, {tag("KVCCM01")}, kIgnored, 1, "OpenTableKVCCM"},
        {"KVCID.DBF", false, callLogTags(), kIgnored, 1, "OpenTableKVCID", callLogFields(false)},
        {"KVCIDT.DBF", kMemo, callLogTags(), kIgnored, 1, "OpenTableKVCIDT", callLogFields(true)},
        {"KVCMEM.DBF", false, {tag("KVCMEM05", "KVCMEM05+KVCMEM01"), tag("KVCMEM06")}, kIgnored, 1,
         "OpenTableKVCMEM", kvcmemFields()},
        {"KVCMS.DBF", false, {tag("KVCMS01"), tag("KVCMS21"), tag("KVCMS02"), tag("KVCMS51"), tag("KVCMS91")},
         kHonoured, 1, "OpenTableKVCMS"},
        {"KVCMSH.DBF", false, {descending(tag("KVCMSH01"))}, kHonoured, 1, "OpenTableKVCMSH"},
        {"KVCMSB.DBF", false, {descending(tag("KVCMSB01"))}, kHonoured, 1, "OpenTableKVCMSB"},
        {"KVCMSP.DBF", false,
         {tag("KVCMSP01", "KVCMSP01+KVCMSP07"), tag("KVCMSP02", "KVCMSP02+KVCMSP03+KVCMSP08"),
          tag("KVCMSP03", "KVCMSP03+KVCMSP01"), tag("KVCMSP04"), tag("KVCMSP08", "KVCMSP03+KVCMSP08"),
          tag("KVCMSP51")},
         kHonoured, 1, "OpenTableKVCMSP"},
        {"KVCMSD.DBF", false, {tag("KVCMSD01", "KVCMSD01+KVCMSD02"), tag("KVCMSD02", "KVCMSD02+KVCMSD10")},
         kHonoured, 1, "OpenTableKVCMSD"},
        {"KVCMSBK.DBF", false, {tag("CMSBK01")}, kHonoured, 1, "OpenTableKVCMSBK"},
        {"KVCOM.DBF", false, {tag("KVCOM01")}, kHonoured, 1, "OpenTableKVCOM", equipment::sheetFields()},
        {"KVCOMT.DBF", false, {}, kIgnored, 1, "OpenTableKVCOMT", equipment::listFields()},
        {"KVD.DBF", false, {tag("KVD01")}, kHonoured, 1, "OpenTableKVD", cardFields()},
        {"KVDOC.DBF", false, {tag("KVDOC01")}, kIgnored, 1, "OpenTableKVDOC", documentFields()},
        {"KVECASH.DBF", false, {tag("KVEC18"), tag("KVEC01"), tag("KVEC04"), tag("KVEC65")}, kIgnored, 1,
         "OpenTableKVECASH"},
        {"KVEVENT.DBF", false, {tag("KVEVENT01"), tag("KVEVENT05")}, kIgnored, 1, "OpenEventLog", eventLogFields()},
        {"KVFAM.DBF", false, {tag("KVFAM01", "KVFAM01+KVFAM02")}, kHonoured, 1, "OpenTableKVFAM", kvfamFields()},
        {"KVFRONT.DBF", kMemo,
         {tag("KVFRONT01", "KVFRONT01+KVFRONT02+KVFRONT03"), tag("KVFRONT03", "KVFRONT03+KVFRONT01+KVFRONT02"),
          tag("KVFRONT10"), tag("KVFRONT04"), tag("KVFRONT09", "KVFRONT09+KVFRONT07+KVFRONT08"), tag("KVFRONT77")},
         kIgnored, 1, "OpenTableKVFRONT", consultationFields()},
        {"KVG.DBF", false, {tag("KVG01")}, kHonoured, 1, "OpenTableKVG", bankAccountFields()},
        {"KVGJ.DBF", kMemo, {tag("KVGJ01"), tag("KVGJ02"), tag("KVGJ04")}, kIgnored, 1, "OpenTableKVGJ"},
        {"KVGJS.DBF", false, {tag("KVGJS01", "KVGJS01+KVGJS07")}, kIgnored, 1, "OpenTableKVGJS"},
        {"KVL.DBF", false, {tag("KVL01")}, kHonoured, 1, "OpenTableKVL", loanFields()},
        {"KVLENT.DBF", kMemo, {tag("KVB01"), tag("KVB03")}, kHonoured, 1, "OpenTableKVLENT",
         loanBookFields()},
        {"KVLST.DBF", kMemo,
         {tag("KVLST01", "KVLST01+KVLST02+KVLST08"), tag("KVLST02", "KVLST02+KVLST08"),
          tag("KVLST03", "KVLST03+KVLST09+KVLST01+KVLST02+KVLST08")},
         kHonoured, 1, "OpenTableKVLST", kvlstFields()},
        {"KVM.DBF", kMemo,
         {tag("KVM01"), tag("KVM02"), tag("KVM04"), tag("KVM05"), tag("KVM06"), tag("KVM07"), tag("KVM08"),
          tag("KVM09"), tag("KVM17"), tag("KVM19"), tag("KVM20"), tag("KVM21"), tag("KVM24"), tag("KVM31"),
          tag("KVM65"), tag("KVM66"), tag("KVM67"), tag("KVM00")},
         kHonoured, 1, "OpenTableKVM", kvmFields()},
        {"KVMAIL.DBF", kMemo, {tag("MAILGRP", "MAILGRP+MAILMSG")}, kIgnored, 1, "OpenTableKVMAIL", mailTemplateFields()},
        {"KVMODEL.DBF", false,
         {tag("KVMODEL01"), tag("KVMODEL03"), tag("KVMODEL04", "KVMODEL04+KVMODEL01"),
          tag("KVMODEL05", "KVMODEL05+KVMODEL01"), tag("KVMODEL06", "KVMODEL06+KVMODEL01"), tag("KVMODEL09"),
          tag("KVMODEL07", "KVMODEL07+KVMODEL03"), tag("KVMODEL66")},
         kIgnored, 1, "OpenTableKVMODEL", shipmentFields()},
        {"KVMS.DBF", false,
         {tag("KVMS00"), tag("KVMS02"), tag("KVMS06"), tag("KVMS04"), tag("KVMS08"), tag("KVDM12"), tag("KVDM05"),
          tag("KVMS02M"), tag("KVMS01", "KVMS01+KVMS04+KVMS07")},
         kIgnored, 1, "OpenTableKVMS", kvmsFields()},
        {"KVMOVE.DBF", false, {tag("KVMOVE02", "KVMOVE01+KVMOVE02")}, kIgnored, 1, "OpenRegisteredTable", numberMoveFields()},
        {"KVREL.DBF", false, {tag("KVREL01")}, kIgnored, 1, "OpenTableKVREL", relatedPersonFields()},
        {"KVRASA.DBF", false, {tag("KVRASA00")}, kIgnored, 1, "OpenTableKVRASA"},
        {"KVSMS.DBF", kMemo, {tag("SMSGRP", "SMSGRP+SMSMSG")}, kIgnored, 1, "OpenTableKVSMS", smsMessageFields()},
        {"KVSONG.DBF", false, {tag("KVSONG01"), tag("KVSONG11"), tag("KVSON411", "KVSONG41")}, kIgnored, 1,
         "OpenTableKVSONG"},
        {"KVTAX.DBF", false,
         {tag("KVTAX01"), tag("KVTAX02"), tag("KVTAX03"), tag("KVTAX04", "KVTAX04+KVTAX02+KVTAX03"), tag("KVTAX05"),
          tag("KVTAX29")},
         kIgnored, 1, "OpenTableKVTAX", registerHeaderFields()},
        {"KVTAXB.DBF", false, {tag("KVTAXB01", "KVTAXB01+KVTAXB02")}, kIgnored, 1, "OpenTableKVTAXB",
         registerLineFields()},
        {"KVWITH.DBF", false, {}, kIgnored, 1, "OpenTableAsNamed", codeTableFields()},
        {"KVTRANS.DBF", false,
         {tag("KVTR02", "KVTR02+KVTR11+KVTR12+KVTR04"), tag("KVTR06", "KVTR06+KVTR07"), tag("KVTR10", "KVTR10+KVTR02")},
         kHonoured, 1, "OpenTableKVTRANS"},
        {"KVSYNC.DBF", false, {tag("SYNC01"), tag("SYNC09"), tag("SYNC12")}, kIgnored, 1, "OpenTableKVSYNC"},
        // The customer tables join the check after the others.
        {"NQG.DBF", false, nqgTags(), kIgnored, 1, "OpenTableNQG", nqgFields()},
        {"NQM.DBF", kMemo, nqmTags(), kIgnored, 1, "OpenTableNQM", nqmFields()},
        {"NQS.DBF", false, nqsTags(), kIgnored, 1, "OpenTableNQS", nqsFields()},

        // Data folder tables that the system check leaves alone.
        {"KVPASS21.DBF", false, {}, kIgnored, 1, "OpenTableInDataFolder", loginUserFields(), false},
        // Read-only reference tables of the post-code lookup (program folder's ZIPCODE).
        {"POSTCODE.DBF", false, {tag("ZIPCODE"), tag("ETC")}, kIgnored, 1, "OpenTablePOSTCODE", postcodeFields(), false},
        {"ZIPCODE.DBF", false, {tag("ZIPCODE"), tag("ETC")}, kIgnored, 1, "OpenTableZIPCODE", {}, false},
    };
}

bool sameName(std::string_view a, std::string_view b)
{
    // Bytes are cast to unsigned char before toupper, so bytes above 127 never reach it as
    // negative values. ranges::equal also fails on differing lengths, so "kvm.dbf" matches
    // "KVM.DBF" but "KVM.DBF " does not.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The entry of a list whose name (file or folder) matches, or nullptr.
template <class Entry, class Name>
const Entry* findByName(const std::vector<Entry>& entries, Name nameOf, std::string_view name)
{
    // The search is linear and the first match wins; if two entries shared a name, only the
    // earlier one would ever be found.
    const auto it = std::ranges::find_if(entries, [&](const Entry& e) { return sameName(nameOf(e), name); });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

const std::vector<TableDef>& registeredTables()
{
    // The list is built on the first call, and C++ guarantees that static initialisation runs once
    // even across threads; later calls return the same vector.
    static const std::vector<TableDef> tables = buildRegistry();
    return tables;
}

const TableDef* findTable(std::string_view file)
{
    // findTable("kvm.dbf") returns the KVM.DBF entry; a name not in the list gives nullptr.
    return findByName(registeredTables(), [](const TableDef& t) { return t.file; }, file);
}

std::vector<const TableDef*> installedTables()
{
    std::vector<const TableDef*> out;
    // Only the field list is tested, not systemCheck, so KVPASS21.DBF is included while KVCCM.DBF
    // and ZIPCODE.DBF, with empty layouts, are left out.
    for (const TableDef& t : registeredTables())
        if (!t.fields.empty())
            out.push_back(&t);
    return out;
}

const TableDef& zipRegionTable()
{
    // One definition serves every regional table, and OpenTableZipRegion takes the actual file
    // name from the data set. The entry is not in registeredTables, so findTable("ZIPSW.DBF")
    // returns nullptr.
    static const TableDef region{"ZIPSW.DBF", false, {tag("ETC")}, kIgnored, 1, "OpenTableZipRegion", {}, false};
    return region;
}

const std::vector<PeriodTableDef>& periodTables()
{
    // Each kind fills PeriodTableDef in member order: folder, prefix, creator, opener, fields,
    // tags, rebuild. The BILL kind, for example, lives in folder BILL and its files start with
    // "M".
    static const std::vector<PeriodTableDef> kinds = {
        {"COIN", "DB", "CreateCoinMonthTable", "OpenTableCoinMonth", coinMonthFields(),
         {tag("KVB01"), tag("KVB02", "KVB02+KVB03+KVB01"), tag("KVB03")}, kHonoured},
        {"TIME", "KV", "CreateScheduleYearTable", "OpenTableScheduleYear", scheduleYearFields(), {tag("DATE")},
         kIgnored},
        {"BILL", "M", "CreateBillTable", "OpenTableBillMonth", billFields(),
         {tag("BCMS01", "BCMS01+BCMS32"), tag("BCMS06", "BCMS06+BCMS02"), tag("BCMS02", "BCMS02+BCMS23"),
          tag("BCMS21"), tag("BCMS51")},
         kHonoured},
        {"DOCPAY", "p", "CreateDocPayTable", "OpenTableDocPay", docPayFields(),
         {tag("DPay01"), tag("DPay02", "DPay02+DPAY07+DPAY08"), tag("DPay04")}, kHonoured},
        {"DOCMEM", "m", "CreateDocMemTable", "OpenTableDocMem", docMemFields(), {tag("DMem01"), tag("DMem02")},
         kHonoured},
        {"DOCAUT", "a", "CreateDocAutTable", "OpenTableDocAut", docAutFields(),
         {descending(tag("DAut02", "DAut02+DAut01"))}, kHonoured},
    };
    return kinds;
}

const PeriodTableDef* findPeriodTable(std::string_view folder)
{
    // Matches on the folder name without regard to case, so "coin" finds the COIN kind; an unknown
    // folder gives nullptr.
    return findByName(periodTables(), [](const PeriodTableDef& p) { return p.folder; }, folder);
}

} // namespace nq
