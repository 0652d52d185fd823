/*
 * Wraps an engine table so Qt code can use it: names, keys, filters and values go in and out as
 * QString and are converted to and from UTF-8 std::string on each call. The settings folder_,
 * tableName_, exclusive_ and commitLevel_ are kept apart from the engine table, so they survive
 * close() and are used again on the next open. open() and openIndexed() close any current table
 * first. While no table is open, status-returning calls give the not-open failure, and readers
 * give 0, empty text or false, except eof() and bof(), which give true. ShowTableError turns a
 * failed status into the information box.
 */
#include "common/qt_table.h"

#include "common/messages.h"
#include "platform/path_resolver.h"


namespace nq {
namespace {

std::string utf8(const QString& text)
{
    // QString::toStdString encodes as UTF-8, so every name, key and value sent to the engine goes
    // through this one conversion.
    return text.toStdString();
}

QString qs(const std::string& utf8Text)
{
    return QString::fromStdString(utf8Text);
}

xb::Status notOpen()
{
    // This is the one failure that every status-returning call gives while table_ is empty.
    return xb::Status::failure("테이블이 열려 있지 않습니다.");
}

// Runs an engine call when the table is open, else reports that it is not.
template <class Call>
auto onTable(const std::unique_ptr<xb::Table>& table, Call call) -> decltype(call(*table))
{
    // decltype(call(*table)) makes the helper return whatever the engine call returns, so
    // notOpen()'s status must convert to that type; with no table the lambda never runs.
    if (!table)
        return notOpen();
    return call(*table);
}

} // namespace

QtTable::~QtTable() = default;

void QtTable::setCommitLevel(xb::CommitLevel level)
{
    // The level is stored even while closed so that the next open() applies it; an open table
    // takes it at once.
    commitLevel_ = level;
    if (table_)
        table_->setCommitLevel(level);
}

QString QtTable::path() const
{
    return resolvePath(joinPath(folder_, tableName_));
}

xb::Status QtTable::open()
{
    // Closing first means a failed open leaves the wrapper closed instead of still on the previous
    // table.
    close();
    auto opened = xb::Table::open(utf8(path()), exclusive_ ? xb::ShareMode::Exclusive : xb::ShareMode::Shared);
    if (!opened)
        return opened.status();
    table_ = std::move(*opened);
    // A level chosen with setCommitLevel before opening is applied here.
    table_->setCommitLevel(commitLevel_);
    return {};
}

xb::Status QtTable::openIndexed(const xb::TagList& tags, bool rebuild, int order)
{
    close();
    // An indexed open always clears exclusive_, so a later open() also opens shared.
    exclusive_ = false;
    // Unlike open(), this hands the commit level to the engine's open call instead of setting it
    // afterwards.
    auto opened = xb::Table::openIndexed(utf8(path()), tags, rebuild, commitLevel_, order);
    if (!opened)
        return opened.status();
    table_ = std::move(*opened);
    return {};
}

void QtTable::close()
{
    table_.reset();
}

xb::Status QtTable::setOrder(int order)
{
    return onTable(table_, [&](xb::Table& t) { return t.setOrder(order); });
}

xb::Status QtTable::setOrder(const QString& tagName)
{
    return onTable(table_, [&](xb::Table& t) { return t.setOrder(utf8(tagName)); });
}

int QtTable::order() const
{
    return table_ ? table_->order() : 0;
}

xb::Status QtTable::setFilter(const QString& expression)
{
    return onTable(table_, [&](xb::Table& t) { return t.setFilter(utf8(expression)); });
}

void QtTable::clearFilter()
{
    if (table_)
        table_->clearFilter();
}

QString QtTable::filter() const
{
    return table_ ? qs(table_->filter()) : QString();
}

xb::Status QtTable::setScope(const QString& top, const QString& bottom)
{
    return onTable(table_, [&](xb::Table& t) { return t.setScope(utf8(top), utf8(bottom)); });
}

void QtTable::clearScope()
{
    if (table_)
        table_->clearScope();
}

xb::Status QtTable::goTop()
{
    return onTable(table_, [](xb::Table& t) { return t.goTop(); });
}

xb::Status QtTable::goBottom()
{
    return onTable(table_, [](xb::Table& t) { return t.goBottom(); });
}

xb::Status QtTable::skip(std::int64_t count)
{
    return onTable(table_, [&](xb::Table& t) { return t.skip(count); });
}

xb::Status QtTable::go(std::uint32_t recNo)
{
    return onTable(table_, [&](xb::Table& t) { return t.go(recNo); });
}

bool QtTable::eof() const
{
    // A closed table counts as both at the end and at the start, so a loop like while (!eof())
    // ends at once instead of using a missing table.
    return !table_ || table_->eof();
}

bool QtTable::bof() const
{
    return !table_ || table_->bof();
}

std::uint32_t QtTable::recNo() const
{
    return table_ ? table_->recNo() : 0;
}

std::uint32_t QtTable::recordCount()
{
    return table_ ? table_->recordCount() : 0;
}

xb::Result<bool> QtTable::seek(const QString& key)
{
    // A closed table yields the not-open failure rather than a value.
    if (!table_)
        return notOpen();
    return table_->seek(utf8(key));
}

xb::Result<bool> QtTable::seek(double number)
{
    if (!table_)
        return notOpen();
    return table_->seek(number);
}

bool QtTable::found() const
{
    return table_ && table_->found();
}

QString QtTable::text(const QString& field) const
{
    return table_ ? qs(table_->getString(utf8(field))) : QString();
}

QString QtTable::trimmed(const QString& field) const
{
    // Strips whitespace from both ends; a closed table gives empty text.
    return text(field).trimmed();
}

std::int64_t QtTable::integer(const QString& field) const
{
    return table_ ? table_->getInt64(utf8(field)) : 0;
}

double QtTable::number(const QString& field) const
{
    return table_ ? table_->getNumber(utf8(field)) : 0.0;
}

QString QtTable::memo(const QString& field) const
{
    if (!table_)
        return {};
    // getMemo can come back without a value; that case and a closed table both read as empty text.
    auto value = table_->getMemo(utf8(field));
    return value ? qs(*value) : QString();
}

bool QtTable::deleted() const
{
    return table_ && table_->deleted();
}

xb::Status QtTable::setText(const QString& field, const QString& value)
{
    return onTable(table_, [&](xb::Table& t) { return t.putString(utf8(field), utf8(value)); });
}

xb::Status QtTable::setInteger(const QString& field, std::int64_t value)
{
    return onTable(table_, [&](xb::Table& t) { return t.putInt64(utf8(field), value); });
}

xb::Status QtTable::setNumber(const QString& field, double value)
{
    return onTable(table_, [&](xb::Table& t) { return t.putNumber(utf8(field), value); });
}

xb::Status QtTable::setMemo(const QString& field, const QString& value)
{
    return onTable(table_, [&](xb::Table& t) { return t.putMemo(utf8(field), utf8(value)); });
}

xb::Status QtTable::lockRecord()
{
    return onTable(table_, [](xb::Table& t) { return t.lockRecord(); });
}

xb::Status QtTable::unlockRecord()
{
    return onTable(table_, [](xb::Table& t) { return t.unlockRecord(); });
}

xb::Status QtTable::append()
{
    return onTable(table_, [](xb::Table& t) { return t.append(); });
}

xb::Status QtTable::deleteRecord()
{
    return onTable(table_, [](xb::Table& t) { return t.deleteRecord(); });
}

xb::Status QtTable::recall()
{
    return onTable(table_, [](xb::Table& t) { return t.recall(); });
}

xb::Status QtTable::commit()
{
    return onTable(table_, [](xb::Table& t) { return t.commit(); });
}

xb::Status QtTable::pack()
{
    return onTable(table_, [](xb::Table& t) { return t.pack(); });
}

xb::Status QtTable::zap()
{
    return onTable(table_, [](xb::Table& t) { return t.zap(); });
}

QString messageOf(const xb::Status& status)
{
    return qs(status.message());
}

bool ShowTableError(const xb::Status& status)
{
    // A successful status shows nothing and returns true. Otherwise the engine's message goes to
    // the information box, and false lets the caller stop.
    if (status.ok())
        return true;
    ShowMessageOK(messageOf(status));
    return false;
}

} // namespace nq
