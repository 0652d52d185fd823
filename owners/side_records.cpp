#include "owners/side_records.h"

#include "owners/family.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/qt_table.h"
#include "common/data/side_record_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/windows/renumber.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "xbase/bulk_commit.h"
#include "xbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <utility>

namespace nq {
namespace {

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

CascadeStepHook stepHook;

void stepDone(const QString& name)
{
    if (stepHook)
        stepHook(name);
}

QString dataPath(const QString& relative)
{
    return resolvePath(joinPath(GetDataFolder(), relative));
}

xb::Status ioFailure(const QString& what)
{
    return xb::Status::failure(xb::ErrorKind::IO, what.toStdString());
}

// A side table of the data folder in the order of `tag`; false when the table is
// not installed (an older data folder): then it holds nothing.
xb::Result<bool> openSide(const char* file, Opener opener, const char* tag, QtTable& table)
{
    if (!fileExists(joinPath(GetDataFolder(), QString::fromLatin1(file))))
        return false;
    if (xb::Status s = opener(GetDataFolder(), table, true, false); !s)
        return s;
    if (xb::Status s = table.setOrder(QString::fromLatin1(tag)); !s)
        return s;
    return true;
}

using RowTest = std::function<bool(const QtTable&)>;
using RowWrite = std::function<xb::Status(QtTable&)>;

// The rows of the seek range of `key` on `field` (the field begins with the key)
// that `owns` accepts. Collected first: writing a row moves it in the index.
xb::Result<std::vector<std::uint32_t>> ownedRows(QtTable& t, const QString& key, const QString& field, const RowTest& owns)
{
    std::vector<std::uint32_t> rows;
    const xb::Result<bool> hit = t.seek(key);
    if (!hit)
        return hit.status();
    xb::Status s;
    for (; s && !t.eof() && t.text(field).startsWith(key); s = t.skip())
        if (owns(t))
            rows.push_back(t.recNo());
    if (!s)
        return s;
    return rows;
}

// Locks each owned row, asks again under the lock (another seat may have changed
// it meanwhile), writes, unlocks and commits. The rows are one run: each commit is
// whole for other seats, and the table is flushed to disk once at the end (a
// customer may have thousands of ledger rows).
xb::Status changeOwnedRows(QtTable& t, const QString& key, const QString& field, const RowTest& owns,
                           const RowWrite& write)
{
    const xb::Result<std::vector<std::uint32_t>> rows = ownedRows(t, key, field, owns);
    if (!rows)
        return rows.status();
    xb::BulkCommit bulk(t.engine());
    for (const std::uint32_t r : *rows) {
        if (xb::Status s = t.go(r); !s)
            return s;
        // A row another seat holds stops the run; the message names its table.
        if (xb::Status s = t.lockRecord(); !s)
            return xb::Status::failure(s.kind(), s.message() + " (" + t.tableName().toStdString() + ")");
        const bool still = !t.deleted() && t.text(field).startsWith(key) && owns(t);
        if (xb::Status s = ReleaseRecord(t, still ? write(t) : xb::Status{}); !s)
            return s;
    }
    return bulk.finish();
}

xb::Result<bool> anyOwnedRow(QtTable& t, const QString& key, const QString& field, const RowTest& owns)
{
    const xb::Result<std::vector<std::uint32_t>> rows = ownedRows(t, key, field, owns);
    if (!rows)
        return rows.status();
    return !rows->empty();
}

RowTest everyRow()
{
    return [](const QtTable&) { return true; };
}

xb::Status deleteRow(QtTable& t)
{
    return t.deleteRecord();
}

RowWrite setField(const char* field, const QString& value)
{
    return [field, value](QtTable& t) { return t.setText(QString::fromLatin1(field), value); };
}

// A table step over rows keyed by a text the owner gives.
struct KeyedTable {
    const char* file;
    Opener opener;
    const char* tag;
    const char* field;
};

template <class Fn>
xb::Status withTable(const KeyedTable& k, Fn fn)
{
    QtTable t;
    const xb::Result<bool> open = openSide(k.file, k.opener, k.tag, t);
    if (!open)
        return open.status();
    if (!*open)
        return {};
    return fn(t);
}

// The side tables a SideRecordLooks scope keeps open, by file; a table the folder
// lacks is kept as not installed.
struct KeptTable {
    bool installed = false;
    QtTable table;
};
std::map<QString, std::unique_ptr<KeptTable>>* keptTables = nullptr;

xb::Result<bool> hasIn(const KeyedTable& k, const QString& key, const RowTest& owns)
{
    QtTable local;
    QtTable* t = &local;
    if (keptTables) {
        std::unique_ptr<KeptTable>& kept = (*keptTables)[QString::fromLatin1(k.file)];
        if (!kept) {
            auto opened = std::make_unique<KeptTable>();
            const xb::Result<bool> open = openSide(k.file, k.opener, k.tag, opened->table);
            if (!open)
                return open;   // kept as not opened: the next look tries again
            opened->installed = *open;
            kept = std::move(opened);
        }
        if (!kept->installed)
            return false;
        t = &kept->table;
    } else {
        const xb::Result<bool> open = openSide(k.file, k.opener, k.tag, local);
        if (!open || !*open)
            return open;
    }
    return anyOwnedRow(*t, key, QString::fromLatin1(k.field), owns);
}

// Whether any row of the table passes `owns`: the whole table is read, since the
// owner is not known.
xb::Result<bool> anyRowIn(const KeyedTable& k, const RowTest& owns)
{
    QtTable t;
    const xb::Result<bool> open = openSide(k.file, k.opener, k.tag, t);
    if (!open || !*open)
        return open;
    xb::Status s;
    for (s = t.goTop(); s && !t.eof(); s = t.skip())
        if (owns(t))
            return true;
    if (!s)
        return s;
    return false;
}

// The letter an owner key of the kind begins with ("M" customers, "C" companies).
QString keyLetter(OwnerKind kind)
{
    return OwnerKey(kind, QString()).left(1);
}

RowTest keyBeginsWith(const char* field, OwnerKind kind)
{
    const QString letter = keyLetter(kind);
    return [field, letter](const QtTable& t) { return t.text(QString::fromLatin1(field)).startsWith(letter); };
}

RowTest fieldFilled(const char* field)
{
    return [field](const QtTable& t) { return !t.trimmed(QString::fromLatin1(field)).isEmpty(); };
}

// ---- the steps ----

const KeyedTable kLedger{"NQS.DBF", OpenTableNQS, "NQS03", "NQS03"};
const KeyedTable kFamily{"KVFAM.DBF", OpenTableKVFAM, "KVFAM01", "KVFAM01"};
const KeyedTable kAnniversaries{"KVMS.DBF", OpenTableKVMS, "KVMS01", "KVMS01"};
const KeyedTable kDocuments{"KVDOC.DBF", OpenTableKVDOC, "KVDOC01", "KVDOC01"};
const KeyedTable kRelated{"KVREL.DBF", OpenTableKVREL, "KVREL01", "KVREL01"};
const KeyedTable kCallArchive{"KVCID.DBF", OpenTableKVCID, "CIDSERI", "CIDSERI"};
const KeyedTable kCallLog{"KVCIDT.DBF", OpenTableKVCIDT, "CIDSERI", "CIDSERI"};

bool isCustomer(const Owner& o)
{
    return o.kind == OwnerKind::Customer;
}

// Ledger rows: only customers have them.
SideRecordStep ledgerStep()
{
    return {QStringLiteral("NQS03"), QStringLiteral("포인트 내역"),
            [](const Owner& o) -> xb::Result<bool> {
                if (!isCustomer(o))
                    return false;
                return hasIn(kLedger, o.paddedNumber(), everyRow());
            },
            [](const Owner& o) -> xb::Status {
                if (!isCustomer(o))
                    return {};
                return withTable(kLedger, [&](QtTable& t) {
                    // A row that names a product also counts as goods handed out: it
                    // stays, without owner, so the stock does not change.
                    return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("NQS03"), everyRow(),
                                           [](QtTable& row) {
                                               if (row.trimmed(QStringLiteral("NQS06")).isEmpty())
                                                   return row.deleteRecord();
                                               return row.setText(QStringLiteral("NQS03"), QString());
                                           });
                });
            },
            [](const Owner& o, const QString& to) -> xb::Status {
                if (!isCustomer(o))
                    return {};
                return withTable(kLedger, [&](QtTable& t) {
                    return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("NQS03"), everyRow(),
                                           setField("NQS03", ManagementNumber(to)));
                });
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                if (kind != OwnerKind::Customer)
                    return false;
                return anyRowIn(kLedger, fieldFilled("NQS03"));
            }};
}

// Family rows and anniversaries (with their planner lines when removed). The
// anniversary rows carry the number once more in KVMS00, which the anniversary list
// jumps by: it moves too.
SideRecordStep familyStep()
{
    return {QStringLiteral("KVFAM01/KVMS01"), QStringLiteral("가족, 기념일"),
            [](const Owner& o) -> xb::Result<bool> {
                const xb::Result<bool> family = hasIn(kFamily, o.key(), everyRow());
                if (!family || *family)
                    return family;
                return hasIn(kAnniversaries, o.key(), everyRow());
            },
            [](const Owner& o) { return DeleteOwnerData(o); },
            [](const Owner& o, const QString& to) -> xb::Status {
                const Owner target{o.kind, to};
                if (xb::Status s = withTable(kFamily, [&](QtTable& t) {
                        return changeOwnedRows(t, o.key(), QStringLiteral("KVFAM01"), everyRow(),
                                               setField("KVFAM01", target.key()));
                    });
                    !s)
                    return s;
                return withTable(kAnniversaries, [&](QtTable& t) {
                    return changeOwnedRows(t, o.key(), QStringLiteral("KVMS01"), everyRow(), [&](QtTable& row) {
                        if (xb::Status s = row.setText(QStringLiteral("KVMS01"), target.key()); !s)
                            return s;
                        return row.setText(QStringLiteral("KVMS00"), target.paddedNumber());
                    });
                });
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                const xb::Result<bool> family = anyRowIn(kFamily, keyBeginsWith("KVFAM01", kind));
                if (!family || *family)
                    return family;
                return anyRowIn(kAnniversaries, keyBeginsWith("KVMS01", kind));
            }};
}

SideRecordStep documentStep()
{
    return {QStringLiteral("KVDOC01"), QStringLiteral("첨부문서"),
            [](const Owner& o) { return hasIn(kDocuments, o.key(), everyRow()); },
            [](const Owner& o) {
                return withTable(kDocuments, [&](QtTable& t) {
                    return changeOwnedRows(t, o.key(), QStringLiteral("KVDOC01"), everyRow(), deleteRow);
                });
            },
            [](const Owner& o, const QString& to) {
                return withTable(kDocuments, [&](QtTable& t) {
                    return changeOwnedRows(t, o.key(), QStringLiteral("KVDOC01"), everyRow(),
                                           setField("KVDOC01", Owner{o.kind, to}.key()));
                });
            },
            [](OwnerKind kind) { return anyRowIn(kDocuments, keyBeginsWith("KVDOC01", kind)); }};
}

// Related persons: a customer's key is a company key of the same number without its
// final "C", so the whole field is compared.
RowTest relatedOf(const Owner& o)
{
    const QString key = o.relatedPersonsKey();
    return [key](const QtTable& t) { return t.text(QStringLiteral("KVREL01")).trimmed() == key.trimmed(); };
}

SideRecordStep relatedStep()
{
    return {QStringLiteral("KVREL01"), QStringLiteral("관련인물"),
            [](const Owner& o) { return hasIn(kRelated, o.relatedPersonsKey(), relatedOf(o)); },
            [](const Owner& o) {
                return withTable(kRelated, [&](QtTable& t) {
                    return changeOwnedRows(t, o.relatedPersonsKey(), QStringLiteral("KVREL01"), relatedOf(o),
                                           deleteRow);
                });
            },
            [](const Owner& o, const QString& to) {
                return withTable(kRelated, [&](QtTable& t) {
                    return changeOwnedRows(t, o.relatedPersonsKey(), QStringLiteral("KVREL01"), relatedOf(o),
                                           setField("KVREL01", Owner{o.kind, to}.relatedPersonsKey()));
                });
            },
            [](OwnerKind kind) {
                const bool customers = kind == OwnerKind::Customer;
                return anyRowIn(kRelated, [customers](const QtTable& t) {
                    const QString key = t.trimmed(QStringLiteral("KVREL01"));
                    return !key.isEmpty() && key.endsWith(QLatin1Char('C')) != customers;
                });
            }};
}

RowTest callsOf(const Owner& o)
{
    const QString number = o.paddedNumber();
    const QString kind = o.receivedCallsKind();
    return [number, kind](const QtTable& t) {
        return t.text(QStringLiteral("CIDSERI")) == number && t.trimmed(QStringLiteral("CIDMODE")) == kind;
    };
}

// A deleted owner's calls stay in the companion's history as calls of an
// unregistered caller.
xb::Status detachCall(QtTable& t)
{
    for (const char* field : {"CIDSERI", "CIDNAME", "CIDADDR"})
        if (xb::Status s = t.setText(QString::fromLatin1(field), QString()); !s)
            return s;
    if (xb::Status s = t.setText(QStringLiteral("CIDMODE"), QStringLiteral("P")); !s)
        return s;
    if (t.engine().fieldIndex("CIDMEMO") >= 0)
        return t.setMemo(QStringLiteral("CIDMEMO"), QString());
    return {};
}

SideRecordStep callStep()
{
    return {QStringLiteral("CIDSERI"), QStringLiteral("수신내역"),
            [](const Owner& o) -> xb::Result<bool> {
                for (const KeyedTable* k : {&kCallArchive, &kCallLog}) {
                    const xb::Result<bool> any = hasIn(*k, o.paddedNumber(), callsOf(o));
                    if (!any || *any)
                        return any;
                }
                return false;
            },
            [](const Owner& o) -> xb::Status {
                for (const KeyedTable* k : {&kCallArchive, &kCallLog}) {
                    if (xb::Status s = withTable(*k, [&](QtTable& t) {
                            return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("CIDSERI"), callsOf(o),
                                                   detachCall);
                        });
                        !s)
                        return s;
                }
                return {};
            },
            [](const Owner& o, const QString& to) -> xb::Status {
                for (const KeyedTable* k : {&kCallArchive, &kCallLog}) {
                    if (xb::Status s = withTable(*k, [&](QtTable& t) {
                            return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("CIDSERI"), callsOf(o),
                                                   setField("CIDSERI", ManagementNumber(to)));
                        });
                        !s)
                        return s;
                }
                return {};
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                const QString letter = ReceivedCallsKind(kind);
                const RowTest owned = [letter](const QtTable& t) {
                    return !t.trimmed(QStringLiteral("CIDSERI")).isEmpty() &&
                           t.trimmed(QStringLiteral("CIDMODE")) == letter;
                };
                for (const KeyedTable* k : {&kCallArchive, &kCallLog}) {
                    const xb::Result<bool> any = anyRowIn(*k, owned);
                    if (!any || *any)
                        return any;
                }
                return false;
            }};
}

// Consultations follow a renumbered customer; a deleted customer's keep their text
// but lose the number, so a customer later given that number inherits no history.
const KeyedTable kConsultations{"KVFRONT.DBF", OpenTableKVFRONT, "KVFRONT10", "KVFRONT10"};

SideRecordStep consultationStep()
{
    auto numbered = [](const Owner& o) { return isCustomer(o) && !o.number.trimmed().isEmpty(); };
    return {QStringLiteral("KVFRONT10"), QStringLiteral("상담내역"),
            [numbered](const Owner& o) -> xb::Result<bool> {
                if (!numbered(o))
                    return false;
                return hasIn(kConsultations, o.paddedNumber(), everyRow());
            },
            [numbered](const Owner& o) -> xb::Status {
                if (!numbered(o))
                    return {};
                return withTable(kConsultations, [&](QtTable& t) {
                    return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("KVFRONT10"), everyRow(),
                                           setField("KVFRONT10", QString()));
                });
            },
            [numbered](const Owner& o, const QString& to) -> xb::Status {
                if (!numbered(o))
                    return {};
                return withTable(kConsultations, [&](QtTable& t) {
                    return changeOwnedRows(t, o.paddedNumber(), QStringLiteral("KVFRONT10"), everyRow(),
                                           setField("KVFRONT10", ManagementNumber(to)));
                });
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                if (kind != OwnerKind::Customer)
                    return false;
                return anyRowIn(kConsultations, fieldFilled("KVFRONT10"));
            }};
}

xb::Status removeFile(const QString& path)
{
    if (!QFile::exists(path) || QFile::remove(path))
        return {};
    return ioFailure(QStringLiteral("파일을 지울 수 없습니다: ") + QDir::toNativeSeparators(path));
}

// Moves a file to its new name. When the new name is taken (a file saved under the
// new number after the number was written), the newer file wins.
xb::Status moveFile(const QString& from, const QString& to)
{
    if (!QFile::exists(from))
        return {};
    if (QFile::exists(to))
        return removeFile(from);
    if (QFile::rename(from, to))
        return {};
    return ioFailure(QStringLiteral("파일 이름을 바꿀 수 없습니다: ") + QDir::toNativeSeparators(from));
}

// Whether a file of the folder begins like the owner file of the kind's number 0
// does up to its number, and ends like it.
bool anyFileLike(const QString& folder, const QString& ownerFile, const QString& number)
{
    const QString name = QFileInfo(QString(ownerFile).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const qsizetype at = name.lastIndexOf(number);
    const QString pattern = name.left(at) + QLatin1Char('*') + name.mid(at + number.size());
    return !QDir(dataPath(folder)).entryList({pattern}, QDir::Files).isEmpty();
}

SideRecordStep memoStep()
{
    return {QStringLiteral("MEMO"), QStringLiteral("메모"),
            [](const Owner& o) -> xb::Result<bool> { return QFile::exists(dataPath(o.memoFile())); },
            [](const Owner& o) { return removeFile(dataPath(o.memoFile())); },
            [](const Owner& o, const QString& to) {
                return moveFile(dataPath(o.memoFile()), dataPath(Owner{o.kind, to}.memoFile()));
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                return anyFileLike(QStringLiteral("MEMO"), MemoFile(kind, QStringLiteral("0")), QStringLiteral("0"));
            }};
}

IniFile pictureSettings()
{
    return IniFile(dataPath(QStringLiteral("IMAGE/KVIMAGE.INI")));
}

const QString kPictureSection = QStringLiteral("STAT");

SideRecordStep pictureStep()
{
    return {QStringLiteral("IMAGE"), QStringLiteral("사진"),
            [](const Owner& o) -> xb::Result<bool> {
                return QFile::exists(dataPath(o.pictureFile())) ||
                       pictureSettings().find(kPictureSection, o.pictureKey()).has_value();
            },
            [](const Owner& o) -> xb::Status {
                if (xb::Status s = removeFile(dataPath(o.pictureFile())); !s)
                    return s;
                IniFile ini = pictureSettings();
                if (!ini.find(kPictureSection, o.pictureKey()))
                    return {};
                return ini.deleteKey(kPictureSection, o.pictureKey());
            },
            [](const Owner& o, const QString& to) -> xb::Status {
                const Owner target{o.kind, to};
                if (xb::Status s = moveFile(dataPath(o.pictureFile()), dataPath(target.pictureFile())); !s)
                    return s;
                IniFile ini = pictureSettings();
                const std::optional<QString> fit = ini.find(kPictureSection, o.pictureKey());
                if (!fit)
                    return {};
                // The new key first: a stop between the two leaves both, never none.
                if (xb::Status s = ini.writeString(kPictureSection, target.pictureKey(), *fit); !s)
                    return s;
                return ini.deleteKey(kPictureSection, o.pictureKey());
            },
            [](OwnerKind kind) -> xb::Result<bool> {
                return anyFileLike(QStringLiteral("IMAGE"), PictureFile(kind, QStringLiteral("0")), QStringLiteral("0"));
            }};
}

// Rows that only a company has: dealings (KVLST01) and equipment sheets (KVCOM01)
// under the number followed by "C", employees (KVCMEM06) and serial shipments
// (KVMODEL07) under the bare number, business details (JHDOC01 with JHDOC35 "C").
// A customer of the same number owns none of them.
struct CompanyRows {
    KeyedTable table;
    QString (*key)(const Owner&);
    const char* kindField;   // a field that must hold "C", or nullptr
    const char* what;
};

QString numberWithC(const Owner& o)
{
    return o.paddedNumber() + QStringLiteral("C");
}

QString bareNumber(const Owner& o)
{
    return o.paddedNumber();
}

RowTest companyRowOf(const CompanyRows& rows, const Owner& o)
{
    const QString key = rows.key(o);
    const QString field = QString::fromLatin1(rows.table.field);
    const char* kindField = rows.kindField;
    // The key is the whole field (a longer key of another owner must not match).
    return [key, field, kindField](const QtTable& t) {
        if (t.text(field).trimmed() != key.trimmed())
            return false;
        return !kindField || t.trimmed(QString::fromLatin1(kindField)) == QLatin1String("C");
    };
}

SideRecordStep companyStep(const CompanyRows& rows)
{
    const QString field = QString::fromLatin1(rows.table.field);
    return {field, QString::fromUtf8(rows.what),
            [rows](const Owner& o) -> xb::Result<bool> {
                if (isCustomer(o))
                    return false;
                return hasIn(rows.table, rows.key(o), companyRowOf(rows, o));
            },
            [rows, field](const Owner& o) -> xb::Status {
                if (isCustomer(o))
                    return {};
                return withTable(rows.table, [&](QtTable& t) {
                    return changeOwnedRows(t, rows.key(o), field, companyRowOf(rows, o), deleteRow);
                });
            },
            [rows, field](const Owner& o, const QString& to) -> xb::Status {
                if (isCustomer(o))
                    return {};
                return withTable(rows.table, [&](QtTable& t) {
                    return changeOwnedRows(t, rows.key(o), field, companyRowOf(rows, o),
                                           [&](QtTable& row) { return row.setText(field, rows.key(Owner{o.kind, to})); });
                });
            },
            [rows, field](OwnerKind kind) -> xb::Result<bool> {
                if (kind == OwnerKind::Customer)
                    return false;
                const char* kindField = rows.kindField;
                return anyRowIn(rows.table, [field, kindField](const QtTable& t) {
                    if (t.trimmed(field).isEmpty())
                        return false;
                    return !kindField || t.trimmed(QString::fromLatin1(kindField)) == QLatin1String("C");
                });
            }};
}

const CompanyRows kDealings{{"KVLST.DBF", OpenTableKVLST, "KVLST01", "KVLST01"}, numberWithC, nullptr, "거래내역"};
const CompanyRows kEquipment{{"KVCOM.DBF", OpenTableKVCOM, "KVCOM01", "KVCOM01"}, numberWithC, nullptr, "기타내역(장비)"};
const CompanyRows kEmployees{{"KVCMEM.DBF", OpenTableKVCMEM, "KVCMEM06", "KVCMEM06"}, bareNumber, nullptr, "사원정보"};
const CompanyRows kShipments{{"KVMODEL.DBF", OpenTableKVMODEL, "KVMODEL07", "KVMODEL07"}, bareNumber, nullptr,
                             "출고내역"};
const CompanyRows kBusinessDetails{{"JHDOC.DBF", OpenTableJHDOC, "JHDOC01", "JHDOC01"}, bareNumber, "JHDOC35",
                                   "사업자정보"};

// ---- owners and noted moves ----

xb::Status openOwners(OwnerKind kind, QtTable& owners)
{
    const xb::Status opened = kind == OwnerKind::Customer ? OpenTableNQM(GetDataFolder(), owners, true, false)
                                                          : OpenTableKVC(GetDataFolder(), owners, true, false);
    if (!opened)
        return opened;
    return owners.setOrder(person::Number);
}

// Whether a live owner row holds the number; the table then stands on it.
xb::Result<bool> seekOwner(QtTable& owners, const QString& number)
{
    const QString padded = ManagementNumber(number);
    const xb::Result<bool> hit = owners.seek(padded);
    if (!hit)
        return hit;
    return *hit && !owners.eof() && owners.text(person::Number) == padded;
}

QString kindLetter(OwnerKind kind)
{
    return ReceivedCallsKind(kind);
}

OwnerKind kindOf(const QString& letter)
{
    return letter.trimmed() == QLatin1String("C") ? OwnerKind::Company : OwnerKind::Customer;
}

struct NotedMove {
    std::uint32_t recNo = 0;
    OwnerKind kind = OwnerKind::Customer;
    QString from;
    QString to;
};

xb::Result<std::vector<NotedMove>> notedMoves(QtTable& moveTable)
{
    std::vector<NotedMove> out;
    xb::Status s;
    for (s = moveTable.goTop(); s && !moveTable.eof(); s = moveTable.skip())
        out.push_back({moveTable.recNo(), kindOf(moveTable.text(QString::fromLatin1(moves::Kind))),
                       moveTable.text(QString::fromLatin1(moves::OldNumber)),
                       moveTable.text(QString::fromLatin1(moves::NewNumber))});
    if (!s)
        return s;
    return out;
}

xb::Status openMoves(QtTable& moveTable)
{
    return OpenRegisteredTable(*findTable("KVMOVE.DBF"), GetDataFolder(), moveTable, true, false);
}

// The noted moves, read through `moveTable` (left open for dropping them); none
// when the table is not installed.
xb::Result<std::vector<NotedMove>> readNotes(QtTable& moveTable)
{
    if (!fileExists(joinPath(GetDataFolder(), QStringLiteral("KVMOVE.DBF"))))
        return std::vector<NotedMove>{};
    if (xb::Status s = openMoves(moveTable); !s)
        return s;
    return notedMoves(moveTable);
}

xb::Status dropNote(QtTable& moveTable, std::uint32_t recNo)
{
    if (xb::Status s = moveTable.go(recNo); !s)
        return s;
    if (xb::Status s = moveTable.lockRecord(); !s)
        return s;
    // Another seat may have finished it meanwhile.
    return ReleaseRecord(moveTable, moveTable.deleted() ? xb::Status{} : moveTable.deleteRecord());
}

xb::Status moveAll(const Owner& from, const QString& to)
{
    for (const SideRecordStep& step : sideRecordSteps()) {
        if (xb::Status s = step.move(from, to); !s)
            return s;
        stepDone(QStringLiteral("move ") + step.name);
    }
    return {};
}

// Decides one noted move (see FinishPendingMoves).
xb::Status settle(QtTable& moveTable, const NotedMove& m, const Owner* locked)
{
    QtTable owners;
    if (xb::Status s = openOwners(m.kind, owners); !s)
        return s;
    const Owner from{m.kind, m.from};
    const Owner to{m.kind, m.to};
    const xb::Result<bool> holdsNew = seekOwner(owners, m.to);
    if (!holdsNew)
        return holdsNew.status();
    if (!*holdsNew) {
        const xb::Result<bool> holdsOld = seekOwner(owners, m.from);
        if (!holdsOld)
            return holdsOld.status();
        if (*holdsOld) {
            // The write may be under way on another seat: decide under the owner's
            // lock, unless the caller holds it itself.
            const bool ours = locked && locked->kind == m.kind && locked->paddedNumber() == from.paddedNumber();
            if (!ours) {
                if (xb::Status s = owners.lockRecord(); !s)
                    return s;
            }
            const bool stillOld = owners.text(person::Number) == from.paddedNumber() && !owners.deleted();
            xb::Status s = stillOld ? RemoveSideRecords(to) : xb::Status{};
            if (s && stillOld)
                s = dropNote(moveTable, m.recNo);
            if (!ours)
                s = ReleaseRecord(owners, s);
            if (!s || stillOld)
                return s;
            // The number was written meanwhile: finish below.
        } else {
            // Nobody holds either number: whatever lies under them belongs to no one.
            if (xb::Status s = RemoveSideRecords(from); !s)
                return s;
            if (xb::Status s = RemoveSideRecords(to); !s)
                return s;
            return dropNote(moveTable, m.recNo);
        }
    }
    // The owner has its new number: its records follow under its lock, as a number
    // change moves them, so that no write for it finds them half moved.
    const bool held = locked && locked->kind == m.kind
                      && (locked->paddedNumber() == from.paddedNumber() || locked->paddedNumber() == to.paddedNumber());
    if (!held) {
        if (xb::Status s = owners.lockRecord(); !s)
            return s;
    }
    xb::Status s = moveAll(from, m.to);
    if (s)
        s = dropNote(moveTable, m.recNo);
    return held ? s : ReleaseRecord(owners, s);
}

xb::Status noteMove(OwnerKind kind, const QString& from, const QString& to)
{
    QtTable moveTable;
    if (xb::Status s = openMoves(moveTable); !s)
        return s;
    xb::Status s = moveTable.append();
    if (s)
        s = moveTable.setText(QString::fromLatin1(moves::Kind), kindLetter(kind));
    if (s)
        s = moveTable.setText(QString::fromLatin1(moves::OldNumber), ManagementNumber(from));
    if (s)
        s = moveTable.setText(QString::fromLatin1(moves::NewNumber), ManagementNumber(to));
    if (s)
        s = moveTable.setText(QString::fromLatin1(moves::Started),
                              currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
    return ReleaseRecord(moveTable, s);
}

xb::Status dropNotesOf(OwnerKind kind, const QString& from, const QString& to)
{
    QtTable moveTable;
    const xb::Result<std::vector<NotedMove>> noted = readNotes(moveTable);
    if (!noted)
        return noted.status();
    for (const NotedMove& m : *noted)
        if (m.kind == kind && m.from == ManagementNumber(from) && m.to == ManagementNumber(to))
            if (xb::Status s = dropNote(moveTable, m.recNo); !s)
                return s;
    return {};
}

QString eventKind(OwnerKind kind)
{
    return kind == OwnerKind::Customer ? kEventCustomer : kEventCompany;
}

} // namespace

struct SideRecordLooks::Tables {
    std::map<QString, std::unique_ptr<KeptTable>> byFile;
};

SideRecordLooks::SideRecordLooks()
{
    if (!keptTables) {
        tables_ = std::make_unique<Tables>();
        keptTables = &tables_->byFile;
    }
}

SideRecordLooks::~SideRecordLooks()
{
    if (tables_)
        keptTables = nullptr;
}

ScopedCascadeStepHook::ScopedCascadeStepHook(CascadeStepHook hook) : ScopedInstall(stepHook, std::move(hook)) {}

const std::vector<SideRecordStep>& sideRecordSteps()
{
    static const std::vector<SideRecordStep> steps = {ledgerStep(), familyStep(), documentStep(),
                                                      relatedStep(), callStep(), consultationStep(),
                                                      memoStep(), pictureStep(),
                                                      companyStep(kDealings), companyStep(kEquipment),
                                                      companyStep(kEmployees), companyStep(kShipments),
                                                      companyStep(kBusinessDetails)};
    return steps;
}

xb::Status RemoveSideRecords(const Owner& owner)
{
    for (const SideRecordStep& step : sideRecordSteps()) {
        if (xb::Status s = step.remove(owner); !s)
            return s;
        stepDone(QStringLiteral("remove ") + step.name);
    }
    return {};
}

xb::Result<bool> HasDependants(const Owner& owner)
{
    for (const SideRecordStep& step : sideRecordSteps()) {
        const xb::Result<bool> any = step.has(owner);
        if (!any || *any)
            return any;
    }
    return false;
}

namespace {

template <class Ask>
xb::Result<QStringList> remaining(Ask ask)
{
    QStringList found;
    for (const SideRecordStep& step : sideRecordSteps()) {
        const xb::Result<bool> any = ask(step);
        if (!any)
            return any.status();
        if (*any)
            found << step.what;
    }
    return found;
}

QString ownersWord(OwnerKind kind)
{
    return kind == OwnerKind::Customer ? QStringLiteral("고객") : QStringLiteral("업체");
}

} // namespace

xb::Result<QStringList> RemainingSideRecords(OwnerKind kind)
{
    return remaining([kind](const SideRecordStep& step) { return step.any(kind); });
}

xb::Result<QStringList> RemainingSideRecords(const Owner& owner)
{
    return remaining([&owner](const SideRecordStep& step) { return step.has(owner); });
}

xb::Result<QString> EmptyingRefusal(OwnerKind kind)
{
    const xb::Result<QStringList> left = RemainingSideRecords(kind);
    if (!left)
        return left.status();
    if (left->isEmpty())
        return QString();
    const QString owners = ownersWord(kind);
    return QStringLiteral("%1 자료가 남아 있는 %2(삭제된 %2 포함)%3 있어서\r"
                          "기존 %2자료를 모두 삭제할 수 없습니다. (새 %2%3 같은 번호로 그 자료를 물려받게 됩니다)\r"
                          "중복된 자료를 건너뛰거나 덮어쓰는 방식으로 저장하십시오.")
        .arg(left->join(QStringLiteral(", ")), owners,
             kind == OwnerKind::Customer ? QStringLiteral("이") : QStringLiteral("가"));
}

xb::Result<QString> TakingRefusal(const Owner& owner)
{
    const xb::Result<QStringList> left = RemainingSideRecords(owner);
    if (!left)
        return left.status();
    if (left->isEmpty())
        return QString();
    return QStringLiteral("관리번호 %1에는 삭제된 %2의 %3 자료가 남아 있어서 그 번호로 저장하지 않았습니다.")
        .arg(owner.number.trimmed(), ownersWord(owner.kind), left->join(QStringLiteral(", ")));
}

xb::Result<bool> HasDependants(OwnerKind kind)
{
    for (const SideRecordStep& step : sideRecordSteps()) {
        const xb::Result<bool> any = step.any(kind);
        if (!any || *any)
            return any;
    }
    return false;
}

xb::Status DeleteOwnerWithSideRecords(QtTable& owners, OwnerKind kind, QtTable& eventLog)
{
    if (!owners.isOpen() || owners.eof())
        return xb::Status::failure(xb::ErrorKind::NotFound, "삭제할 자료가 없습니다.");
    if (xb::Status s = owners.lockRecord(); !s)
        return s;
    const Owner owner{kind, owners.text(person::Number)};
    xb::Status s = owners.deleted() ? xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone) : xb::Status{};
    // A move left by a stop reaches this owner's records first.
    if (s)
        s = FinishPendingMoves(&owner);
    if (s)
        s = WriteEvent(eventKind(kind), QStringLiteral("삭제"), owner.paddedNumber(), QString(), eventLog);
    if (s)
        s = RemoveSideRecords(owner);
    if (s) {
        s = owners.deleteRecord();
        if (s)
            stepDone(QStringLiteral("owner row"));
    }
    return ReleaseRecord(owners, s);
}

xb::Status PrepareNumberMove(OwnerKind kind, const QString& from, const QString& to)
{
    const Owner owner{kind, from};
    if (xb::Status s = FinishPendingMoves(&owner); !s)
        return s;
    // An owner given the number it has (a run over owners that already stand in
    // order) keeps its records where they are: what lies under the new number is its own.
    if (ManagementNumber(from) == ManagementNumber(to))
        return {};
    // A deleted company keeps its side records (its receivables among them): a
    // number under which they lie is refused, before anything moves, rather than
    // cleared or handed to this company.
    if (kind == OwnerKind::Company) {
        const xb::Result<bool> left = HasDependants(Owner{kind, to});
        if (!left)
            return left.status();
        if (*left)
            return xb::Status::failure(xb::ErrorKind::BadInput, kTargetKeepsSideRecords);
    }
    // Noted first: a stop after this finds the note and decides by the number the
    // owner then has.
    if (xb::Status s = noteMove(kind, from, to); !s)
        return s;
    stepDone(QStringLiteral("noted"));
    // Nobody holds the new number (the caller made sure under the lock): what lies
    // under it was left by older programs.
    return RemoveSideRecords(Owner{kind, to});
}

xb::Status FinishNumberMove(OwnerKind kind, const QString& from, const QString& to)
{
    if (ManagementNumber(from) == ManagementNumber(to))
        return {};
    if (xb::Status s = moveAll(Owner{kind, from}, to); !s)
        return s;
    return dropNotesOf(kind, from, to);
}

xb::Status FinishPendingMoves(const Owner* locked)
{
    QtTable moveTable;
    const xb::Result<std::vector<NotedMove>> noted = readNotes(moveTable);
    if (!noted)
        return noted.status();
    for (const NotedMove& m : *noted)
        if (xb::Status s = settle(moveTable, m, locked); !s)
            return s;
    return {};
}

xb::Result<bool> NumberAwaitsMove(OwnerKind kind, const QString& number)
{
    QtTable moveTable;
    const xb::Result<std::vector<NotedMove>> noted = readNotes(moveTable);
    if (!noted)
        return noted.status();
    for (const NotedMove& m : *noted)
        if (m.kind == kind && m.from == ManagementNumber(number))
            return true;
    return false;
}

void AttachSideRecordMoves(LibProcChange& change, OwnerKind kind)
{
    change.BeforeNumberWritten = [kind](const QString& from, const QString& to) {
        return PrepareNumberMove(kind, from, to);
    };
    change.AfterNumberWritten = [kind](const QString& from, const QString& to) {
        stepDone(QStringLiteral("number written"));
        return FinishNumberMove(kind, from, to);
    };
}

xb::Status WriteForOwner(const Owner& owner, const std::function<xb::Status()>& write)
{
    QtTable owners;
    if (xb::Status s = openOwners(owner.kind, owners); !s)
        return s;
    const QString padded = owner.paddedNumber();
    // A pinned owner is its own record, whatever number it holds now; an unpinned one
    // whichever record holds the number.
    const auto isOwner = [&] { return !owners.eof() && !owners.deleted() && owners.text(person::Number) == padded; };
    if (owner.row != 0) {
        if (xb::Status s = owners.go(owner.row); !s)
            return s.kind() == xb::ErrorKind::NotFound ? xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone) : s;
    } else {
        const xb::Result<bool> held = seekOwner(owners, owner.number);
        if (!held)
            return held.status();
    }
    if (!isOwner())
        return xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);
    if (xb::Status s = owners.lockRecord(); !s)
        return s;
    // Read again under the lock: a delete or renumbering holds it while it works.
    xb::Status s = isOwner() ? write() : xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);
    // Only the lock is released: the owner row itself is not written.
    if (xb::Status unlocked = owners.unlockRecord(); s && !unlocked)
        return unlocked;
    return s;
}

void PinOwner(Owner& owner)
{
    owner.row = 0;
    if (owner.number.trimmed().isEmpty())
        return;
    QtTable owners;
    if (!openOwners(owner.kind, owners))
        return;
    const xb::Result<bool> held = seekOwner(owners, owner.number);
    if (held && *held)
        owner.row = owners.recNo();
}

std::function<xb::Status(const std::function<xb::Status()>&)> OwnerSaveHold(const Owner* owner)
{
    return [owner](const std::function<xb::Status()>& save) {
        return owner->number.trimmed().isEmpty() ? save() : WriteForOwner(*owner, save);
    };
}

} // namespace nq
