// Moving through an open table: go top and bottom, skip, go to a record, seek in
// the current tag, and what limits a move (the order chosen, the filter, the
// scope). Every move leaves the current record first (its change written, its
// lock let go) and reads the record it lands on from disk again; nothing here
// writes to a file.
#include "xbase/table_impl.h"

#include "xbase/cp949.h"

namespace xb {

// Record order: the first visible record from `from` on in direction dir
// (+1/-1). Reads ahead in growing blocks, so a filter scan costs few reads and
// a single step reads one record; the block's buffer keeps its size between
// reads (it is not cleared again). Result: found or not.
Result<bool> Table::Impl::scanRecords(std::uint32_t from, int dir)
{
    const std::uint32_t recLen = layout().recordLength;
    const std::uint32_t maxBlock = std::max<std::uint32_t>(1, 65536 / recLen);
    std::uint32_t blockRecords = 1;
    std::int64_t n = from;
    for (;;) {
        if (n < 1)
            return false;
        if (n > knownCount) {
            auto c = refreshCount();
            if (!c)
                return c.status();
            if (n > knownCount)
                return false;
        }
        std::uint32_t first, count;
        if (dir > 0) {
            first = static_cast<std::uint32_t>(n);
            count = std::min<std::uint32_t>(blockRecords, knownCount - first + 1);
        } else {
            count = std::min<std::uint32_t>(blockRecords, static_cast<std::uint32_t>(n));
            first = static_cast<std::uint32_t>(n) - count + 1;
        }
        if (Status s = dbf.readRecordBytes(first, count, 0, recLen, block); !s)
            return s;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t k = dir > 0 ? i : count - 1 - i;
            const std::string_view bytes(block.data() + std::size_t(k) * recLen, recLen);
            if (visible(bytes, first + k)) {
                standOn(first + k, bytes);
                return true;
            }
        }
        n = dir > 0 ? std::int64_t(first) + count : std::int64_t(first) - 1;
        blockRecords = std::min(maxBlock, blockRecords * 4);
    }
}

// Tag order: from the cursor's entry on (inclusive), the first whose record is
// visible and in scope, moving in direction dir.
Result<bool> Table::Impl::scanCursor(int dir)
{
    while (cursor->valid()) {
        const std::string& key = cursor->key();
        if (dir > 0 ? pastBottom(key) : beforeTop(key))
            return false;
        if (inScope(key)) {
            const std::uint32_t n = cursor->recNo();
            if (n > knownCount)
                if (auto c = refreshCount(); !c)
                    return c.status();
            if (n >= 1 && n <= knownCount) {
                if (Status s = readOne(n, one); !s)
                    return s;
                if (visible(one, n)) {
                    standOn(n, one);
                    cursorStale = false;
                    return true;
                }
            }
        }
        if (Status s = dir > 0 ? cursor->next() : cursor->prev(); !s)
            return s;
    }
    return false;
}

// One step of the cursor from the current record in direction dir.
Status Table::Impl::stepCursor(int dir)
{
    if (!cursorStale)
        return dir > 0 ? cursor->next() : cursor->prev();
    cursorStale = false;
    auto exact = cursor->seekEntry(keyOf(*currentTag(), record, recNo), recNo);
    if (!exact)
        return exact.status();
    // Not exact: the record's entry changed meanwhile and the cursor already
    // stands on the entry after it.
    if (dir > 0)
        return *exact ? cursor->next() : Status();
    return cursor->valid() ? cursor->prev() : cursor->last();
}

Status Table::Impl::afterScan(Result<bool> r, bool forward)
{
    if (!r)
        return r.status();
    if (!*r) {
        standOnNothing();
        if (!forward)
            bof = true;
    }
    return {};
}

// Every move starts here: the pending change written, the lock let go, the
// flags of the last move cleared, and (when asked) the record count read again.
Status Table::Impl::startMove(bool refresh)
{
    if (Status s = leaveRecord(); !s)
        return s;
    bof = false;
    found = false;
    if (refresh)
        if (auto c = refreshCount(); !c)
            return c.status();
    return {};
}

Status Table::Impl::goTop()
{
    if (Status s = startMove(false); !s)
        return s;
    if (!currentTag()) {
        if (auto c = refreshCount(); !c)
            return c.status();
        Status s = afterScan(scanRecords(1, +1), true);
        bof = eof;
        return s;
    }
    if (Status s = checkIndexInStep(); !s)
        return s;
    Status s = scoped ? cursor->seek(scopeTop).status() : cursor->first();
    if (!s)
        return s;
    s = afterScan(scanCursor(+1), true);
    bof = eof;
    return s;
}

Status Table::Impl::goBottom()
{
    if (Status s = startMove(true); !s)
        return s;
    if (!currentTag()) {
        Status s = afterScan(scanRecords(knownCount, -1), false);
        bof = eof;
        return s;
    }
    if (Status s = checkIndexInStep(); !s)
        return s;
    if (Status s = seekLastInScope(); !s)
        return s;
    Status s = afterScan(scanCursor(-1), false);
    bof = eof;
    return s;
}

// Puts the cursor on the last entry not past the bottom of the scope.
Status Table::Impl::seekLastInScope()
{
    if (!scoped)
        return cursor->last();
    auto r = cursor->seek(scopeBottom);
    if (!r)
        return r.status();
    while (cursor->valid() && comparePrefix(cursor->key(), scopeBottom) == 0)
        if (Status s = cursor->next(); !s)
            return s;
    return cursor->valid() ? cursor->prev() : cursor->last();
}

Status Table::Impl::skip(std::int64_t count)
{
    if (count == 0)
        return go(recNo);
    const int dir = count > 0 ? +1 : -1;
    if (recNo == 0 && dir < 0)
        return goBottom();
    if (recNo == 0)
        return {};
    if (Status s = leaveRecord(); !s)
        return s;
    found = false;
    bof = false;
    for (std::int64_t i = 0; i < (count > 0 ? count : -count); ++i) {
        Result<bool> r = false;
        if (!currentTag()) {
            r = scanRecords(dir > 0 ? recNo + 1 : recNo - 1, dir);
        } else {
            if (Status s = stepCursor(dir); !s)
                return s;
            r = scanCursor(dir);
        }
        if (!r)
            return r.status();
        if (!*r) {
            if (dir > 0) {
                standOnNothing();
            } else {
                // Before the first record: stand on the first one, bof set.
                Status s = goTop();
                bof = true;
                return s;
            }
            break;
        }
    }
    return {};
}

Status Table::Impl::go(std::uint32_t n)
{
    if (Status s = leaveRecord(); !s)
        return s;
    found = false;
    bof = false;
    if (n > knownCount)
        if (auto c = refreshCount(); !c)
            return c.status();
    if (n < 1 || n > knownCount) {
        standOnNothing();
        return {};
    }
    std::string& bytes = one;
    if (Status s = readOne(n, bytes); !s)
        return s;
    standOn(n, bytes);
    placeCursor();
    return {};
}

Result<bool> Table::Impl::seekKey(const std::string& key)
{
    if (!currentTag())
        return Status::failure(ErrorKind::BadInput, "색인 순서가 선택되지 않아 찾을 수 없습니다 (" + path + ")");
    if (Status s = startMove(false); !s)
        return s;
    if (Status s = checkIndexInStep(); !s)
        return s;
    auto r = cursor->seek(scoped && beforeTop(key) ? scopeTop : key);
    if (!r)
        return r.status();
    auto landed = scanCursor(+1);
    if (!landed)
        return landed.status();
    found = *landed && comparePrefix(cursor->key(), key) == 0;
    if (!*landed || (!found && !environment().softSeek))
        standOnNothing();
    return found;
}

// ---- order, filter and scope ------------------------------------------------------

Status Table::setOrder(int order)
{
    if (order < 0 || order > static_cast<int>(d->tags.size()))
        return Status::failure(ErrorKind::NotFound, "색인 순서 " + std::to_string(order) + " 이(가) 없습니다 (" + d->path + ")");
    if (Status s = d->commit(); !s)
        return s;
    d->order = order;
    d->scoped = false;
    d->cursor.reset();
    if (order > 0)
        d->cursor.emplace(d->nsx->cursor(order - 1));
    d->placeCursor();
    return {};
}

Status Table::setOrder(std::string_view tagName)
{
    const std::string wanted = upper(tagName);
    for (std::size_t i = 0; i < d->tags.size(); ++i)
        if (d->tags[i].def.name == wanted)
            return setOrder(static_cast<int>(i + 1));
    return Status::failure(ErrorKind::NotFound, "색인 " + std::string(tagName) + " 이(가) 없습니다 (" + d->path + ")");
}

int Table::order() const { return d->order; }

Status Table::setFilter(std::string_view expression)
{
    auto expr = Expression::compile(expression, d->layout().fields);
    if (!expr)
        return Status::failure(ErrorKind::BadInput, "필터 식이 잘못되었습니다: " + expr.message());
    if (expr->type() != ValueType::Logical)
        return Status::failure(ErrorKind::BadInput, "필터 식은 참/거짓 값이어야 합니다: " + std::string(expression));
    d->filter = std::move(*expr);
    d->filterText = std::string(expression);
    return {};
}

void Table::clearFilter()
{
    d->filter.reset();
    d->filterText.clear();
}

const std::string& Table::filter() const { return d->filterText; }

Status Table::setScope(std::string_view top, std::string_view bottom)
{
    const Tag* tag = d->currentTag();
    if (!tag)
        return Status::failure(ErrorKind::BadInput, "범위는 색인 순서에서만 정할 수 있습니다 (" + d->path + ")");
    if (tag->keyType == KeyType::Numeric) {
        double lo = 0, hi = 0;
        try {
            lo = std::stod(std::string(top));
            hi = std::stod(std::string(bottom));
        } catch (...) {
            return Status::failure(ErrorKind::BadInput, "숫자 색인의 범위는 숫자여야 합니다");
        }
        d->scopeTop = encodeNumericKey(lo);
        d->scopeBottom = encodeNumericKey(hi);
    } else {
        d->scopeTop = encodeCharacterPrefix(cp949::fromUtf8(top));
        d->scopeBottom = encodeCharacterPrefix(cp949::fromUtf8(bottom));
    }
    d->scoped = true;
    return {};
}

void Table::clearScope() { d->scoped = false; }

// ---- navigation -------------------------------------------------------------------

Status Table::goTop() { return d->goTop(); }
Status Table::goBottom() { return d->goBottom(); }
Status Table::skip(std::int64_t count) { return d->skip(count); }
Status Table::go(std::uint32_t recNo) { return d->go(recNo); }
bool Table::eof() const { return d->eof; }
bool Table::bof() const { return d->bof; }
std::uint32_t Table::recNo() const { return d->recNo; }

bool Table::inView() const
{
    if (d->eof || d->recNo == 0 || !d->visible(d->record, d->recNo))
        return false;
    if (!d->scoped)
        return true;
    const Tag* tag = d->currentTag();
    return tag && d->inScope(keyOf(*tag, d->record, d->recNo));
}

std::uint32_t Table::recordCount()
{
    // A count that cannot be read again is the one read last; the next move that
    // needs the records reports why the file could not be read.
    std::ignore = d->refreshCount();
    return d->knownCount;
}

Result<Table::DeletedRecords> Table::deletedRecords()
{
    auto onDisk = d->dbf.readRecordCount();
    if (!onDisk)
        return onDisk.status();
    auto count = d->refreshCount();   // a record of ours being appended counts, live
    if (!count)
        return count.status();
    DeletedRecords found;
    found.records = *count;
    const std::uint32_t recLen = d->layout().recordLength;
    // Blocks of about a quarter megabyte, of which only the flag byte of each record
    // is read from a mapped file.
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 18) / recLen);
    std::string block;
    for (std::uint32_t first = 1; first <= *onDisk; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, *onDisk - first + 1);
        if (Status s = d->dbf.readRecordBytes(first, n, 0, 1, block); !s)
            return s;
        for (std::uint32_t i = 0; i < n; ++i)
            if (block[std::size_t(i) * recLen] == '*')
                found.deleted.push_back(first + i);
    }
    return found;
}

Result<bool> Table::seek(std::string_view text)
{
    const Tag* tag = d->currentTag();
    if (tag && tag->keyType == KeyType::Numeric) {
        try {
            return seek(std::stod(std::string(text)));
        } catch (...) {
            return Status::failure(ErrorKind::BadInput, "숫자 색인에서는 숫자로 찾아야 합니다: " + std::string(text));
        }
    }
    return d->seekKey(encodeCharacterPrefix(cp949::fromUtf8(text)));
}

Result<bool> Table::seek(double number)
{
    const Tag* tag = d->currentTag();
    if (tag && tag->keyType != KeyType::Numeric)
        return seek(std::string_view(std::to_string(number)));
    return d->seekKey(encodeNumericKey(number));
}

bool Table::found() const { return d->found; }

} // namespace xb
