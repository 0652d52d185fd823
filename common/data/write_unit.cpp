#include "common/data/write_unit.h"

#include "common/data/qt_table.h"
#include "xbase/environment.h"
#include "xbase/table.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace nq {

namespace {

QString qs(const std::string& utf8Text)
{
    return QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
}

bool isMemo(const xb::FieldDef& field)
{
    return field.type == xb::FieldType::Memo;
}

// A record's values as the engine stores them, and the texts of its memos (which
// the stored reference alone cannot bring back).
struct Image {
    std::vector<std::string> stored;
    std::vector<std::string> memos;      // by field; empty for other fields
    std::vector<xb::Status> memoReads;   // by field; a memo that could not be read
    bool deleted = false;
};

// Memo texts are read only where a change may need them back (before a write).
Image imageOf(const QtTable& table, bool withMemos)
{
    const xb::Table& t = table.engine();
    Image image;
    image.deleted = t.deleted();
    for (int i = 0; i < t.fieldCount(); ++i) {
        image.stored.push_back(t.getString(i));
        image.memos.emplace_back();
        image.memoReads.emplace_back();
        if (!withMemos || !isMemo(t.field(i)))
            continue;
        xb::Result<std::string> memo = t.getMemo(i);
        if (memo)
            image.memos.back() = std::move(*memo);
        else
            image.memoReads.back() = memo.status();
    }
    return image;
}

} // namespace

struct WriteUnit::Step {
    struct Field {
        int index = 0;
        std::string before;   // as stored
        std::string after;    // as this unit left it
        std::string memoBefore;
        xb::Status memoRead;  // why memoBefore is not known
    };

    QtTable* table = nullptr;
    std::uint32_t recNo = 0;
    bool appended = false;
    std::vector<Field> fields;   // the fields the unit changed, each once
    bool deletedBefore = false;
    bool deletedAfter = false;
    bool deletionChanged = false;

    QString label() const { return table->tableName() + QStringLiteral(" 레코드 %1").arg(recNo); }

    // Adds what a write changed between the two images; a field changed twice keeps
    // the value it had before the first change.
    void note(const Image& before, const Image& after)
    {
        for (int i = 0; i < static_cast<int>(before.stored.size()); ++i) {
            const auto at = static_cast<std::size_t>(i);
            auto known = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.index == i; });
            if (known != fields.end())
                known->after = after.stored[at];
            else if (before.stored[at] != after.stored[at])
                fields.push_back({i, before.stored[at], after.stored[at], before.memos[at], before.memoReads[at]});
        }
        if (!deletionChanged && before.deleted != after.deleted) {
            deletionChanged = true;
            deletedBefore = before.deleted;
        }
        deletedAfter = after.deleted;
    }

    // Puts the record back: an appended one gone (blank and deleted once committed),
    // a changed one with the values the unit replaced, where the fields still hold
    // what it wrote.
    xb::Status undo()
    {
        // A record only locked (read for a check, written by no step) has nothing
        // to put back; its lock goes with the unit's others.
        if (!appended && fields.empty() && !deletionChanged)
            return {};
        QtTable& t = *table;
        // A record appended and not committed yet is dropped whole: nothing of it
        // reaches the file, not even a deleted blank record.
        if (appended && t.recNo() == recNo && t.changePending())
            return t.discardChange();
        if (t.recNo() != recNo)
            if (xb::Status moved = t.go(recNo); !moved)
                return moved;
        if (xb::Status locked = t.lockRecord(); !locked)
            return locked;
        QStringList othersChanged;
        xb::Status put = appended ? blank() : restore(othersChanged);
        if (put && appended)
            put = t.deleteRecord();
        // A failed put is still let go: another seat must not wait on a record the
        // unit has given up.
        const xb::Status released = t.unlockRecord();
        if (!put)
            return put;
        if (!released)
            return released;
        if (!othersChanged.isEmpty())
            return xb::Status::failure(xb::ErrorKind::Busy,
                                       ("다른 곳에서 그 사이에 고친 필드라 되돌리지 않았습니다: "
                                        + othersChanged.join(QStringLiteral(", ")))
                                           .toStdString());
        return {};
    }

private:
    xb::Status blank()
    {
        const xb::Table& e = table->engine();
        for (int i = 0; i < e.fieldCount(); ++i) {
            const QString name = qs(e.field(i).name);
            if (xb::Status s = isMemo(e.field(i)) ? table->setMemo(name, {}) : table->setText(name, {}); !s)
                return s;
        }
        return {};
    }

    xb::Status restore(QStringList& othersChanged)
    {
        const xb::Table& e = table->engine();
        for (const Field& f : fields) {
            const xb::FieldDef& def = e.field(f.index);
            const QString name = qs(def.name);
            if (e.getString(f.index) != f.after) {
                othersChanged << name;
                continue;
            }
            if (isMemo(def) && !f.memoRead)
                return f.memoRead;
            if (xb::Status s = isMemo(def) ? table->setMemo(name, qs(f.memoBefore)) : table->setText(name, qs(f.before));
                !s)
                return s;
        }
        if (deletionChanged && e.deleted() == deletedAfter)
            return deletedBefore ? table->deleteRecord() : table->recall();
        return {};
    }
};

WriteUnit::WriteUnit() = default;

WriteUnit::~WriteUnit()
{
    if (!active_)
        return;
    // Left without commit (an early return, an exception): nobody is there to take
    // a failed undo, so it is told where the engine tells what it did on its own.
    if (const xb::Status undone = undo(); !undone)
        xb::notice(undone.message());
}

WriteUnit::Step* WriteUnit::stepOn(QtTable& table)
{
    if (!table.isOpen() || table.eof())
        return nullptr;
    const auto it = stepIndex_.find({&table, table.recNo()});
    return it == stepIndex_.end() ? nullptr : it->second;
}

void WriteUnit::addStep(QtTable& table, bool appended)
{
    steps_.push_back(std::make_unique<Step>());
    steps_.back()->table = &table;
    steps_.back()->recNo = table.recNo();
    steps_.back()->appended = appended;
    stepIndex_[{&table, table.recNo()}] = steps_.back().get();
}

xb::Status WriteUnit::misuse(const char* what)
{
    return undo(xb::Status::failure(xb::ErrorKind::BadInput, what));
}

xb::Status WriteUnit::lock(QtTable& table)
{
    if (!active_)
        return misuse("끝난 작업 단위로는 쓸 수 없습니다.");
    if (xb::Status locked = table.lockRecord(); !locked)
        return undo(locked);
    if (!stepOn(table))
        addStep(table, false);
    return {};
}

xb::Status WriteUnit::append(QtTable& table)
{
    if (!active_)
        return misuse("끝난 작업 단위로는 쓸 수 없습니다.");
    if (xb::Status added = table.append(); !added)
        return undo(added);
    addStep(table, true);
    return {};
}

xb::Status WriteUnit::check(const Check& test)
{
    if (!active_)
        return misuse("끝난 작업 단위로는 쓸 수 없습니다.");
    if (xb::Status passed = test(); !passed)
        return undo(passed);
    return {};
}

xb::Status WriteUnit::write(QtTable& table, const Writer& write)
{
    if (!active_)
        return misuse("끝난 작업 단위로는 쓸 수 없습니다.");
    Step* step = stepOn(table);
    if (!step)
        return misuse("작업 단위가 잠그거나 추가하지 않은 레코드에는 쓸 수 없습니다.");
    // An appended record is blanked whole when undone: nothing of it to remember.
    if (step->appended) {
        if (xb::Status written = write(table); !written)
            return undo(written);
        return {};
    }
    const Image before = imageOf(table, true);
    const xb::Status written = write(table);
    if (table.recNo() != step->recNo)
        return misuse("쓰는 동안 테이블이 다른 레코드로 옮겨졌습니다.");
    step->note(before, imageOf(table, false));
    if (!written)
        return undo(written);
    return {};
}

xb::Status WriteUnit::commit()
{
    if (!active_)
        return misuse("끝난 작업 단위는 다시 저장할 수 없습니다.");
    std::vector<QtTable*> tables;
    for (const auto& step : steps_)
        if (std::find(tables.begin(), tables.end(), step->table) == tables.end())
            tables.push_back(step->table);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if (xb::Status committed = (*it)->unlockRecord(); !committed)
            return undo(committed);
    active_ = false;
    steps_.clear();
    stepIndex_.clear();
    return {};
}

xb::Status WriteUnit::undo(const xb::Status& why)
{
    if (!active_)
        return why;
    active_ = false;
    QStringList failures;
    xb::ErrorKind kind = xb::ErrorKind::None;
    auto failed = [&](const QString& where, const xb::Status& status) {
        if (kind == xb::ErrorKind::None)
            kind = status.kind();
        failures << where + QStringLiteral(": ") + qs(status.message());
    };
    std::vector<QtTable*> tables;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        if (xb::Status undone = (*it)->undo(); !undone)
            failed((*it)->label(), undone);
        if (std::find(tables.begin(), tables.end(), (*it)->table) == tables.end())
            tables.push_back((*it)->table);
    }
    // No lock of the unit outlives it, even where a record could not be put back.
    for (QtTable* table : tables)
        if (xb::Status released = table->unlockRecord(); !released)
            failed(table->tableName(), released);
    steps_.clear();
    stepIndex_.clear();
    if (failures.isEmpty())
        return why;
    const QString undone = QStringLiteral("쓴 내용을 모두 되돌리지는 못했습니다.\r") + failures.join(QStringLiteral("\r"));
    if (!why)
        return xb::Status::failure(why.kind(), why.message() + "\r\r" + undone.toStdString());
    return xb::Status::failure(kind, undone.toStdString());
}

} // namespace nq
