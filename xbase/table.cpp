#include "xbase/table.h"

namespace xb {

namespace {
Status notYet() { return Status::failure("아직 만들어지지 않은 기능입니다"); }
}

struct Table::Impl {
    std::string path;
    ShareMode mode = ShareMode::Shared;
    FieldList fields;
    std::string problem, filter;
    CommitLevel level = CommitLevel::Normal;
};

Table::Table(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Table::~Table() = default;

Result<bool> Table::create(const std::string& dbfPath, const FieldList& fields) { (void)dbfPath; (void)fields; return notYet(); }
Result<std::unique_ptr<Table>> Table::open(const std::string& dbfPath, ShareMode mode) { (void)dbfPath; (void)mode; return notYet(); }
const std::string& Table::path() const { return d->path; }
ShareMode Table::shareMode() const { return d->mode; }
const FieldList& Table::fields() const { return d->fields; }
int Table::fieldCount() const { return 0; }
const FieldDef& Table::field(int index) const { (void)index; return d->fields.at(index); }
int Table::fieldIndex(std::string_view name) const { (void)name; return -1; }
bool Table::hasIndex() const { return false; }
const std::string& Table::indexProblem() const { return d->problem; }
TagList Table::tags() const { return {}; }
Status Table::createIndex(const TagList& tags) { (void)tags; return notYet(); }
Status Table::rebuildIndex() { return notYet(); }
Status Table::setOrder(int order) { (void)order; return notYet(); }
Status Table::setOrder(std::string_view tagName) { (void)tagName; return notYet(); }
int Table::order() const { return 0; }
Status Table::setFilter(std::string_view expression) { (void)expression; return notYet(); }
void Table::clearFilter() { }
const std::string& Table::filter() const { return d->filter; }
Status Table::setScope(std::string_view top, std::string_view bottom) { (void)top; (void)bottom; return notYet(); }
void Table::clearScope() { }
Status Table::goTop() { return notYet(); }
Status Table::goBottom() { return notYet(); }
Status Table::skip(std::int64_t count) { (void)count; return notYet(); }
Status Table::go(std::uint32_t recNo) { (void)recNo; return notYet(); }
bool Table::eof() const { return false; }
bool Table::bof() const { return false; }
std::uint32_t Table::recNo() const { return 0; }
std::uint32_t Table::recordCount() { return 0; }
Result<bool> Table::seek(std::string_view text) { (void)text; return notYet(); }
Result<bool> Table::seek(double number) { (void)number; return notYet(); }
bool Table::found() const { return false; }
std::string Table::getString(int field) const { (void)field; return {}; }
std::string Table::getString(std::string_view name) const { (void)name; return {}; }
double Table::getNumber(int field) const { (void)field; return 0; }
double Table::getNumber(std::string_view name) const { (void)name; return 0; }
std::int64_t Table::getInt64(int field) const { (void)field; return 0; }
std::int64_t Table::getInt64(std::string_view name) const { (void)name; return 0; }
bool Table::getLogical(int field) const { (void)field; return false; }
bool Table::getLogical(std::string_view name) const { (void)name; return false; }
Result<std::string> Table::getMemo(int field) const { (void)field; return notYet(); }
Result<std::string> Table::getMemo(std::string_view name) const { (void)name; return notYet(); }
bool Table::deleted() const { return false; }
std::string_view Table::recordBytes() const { return {}; }
Status Table::putString(int field, std::string_view utf8) { (void)field; (void)utf8; return notYet(); }
Status Table::putString(std::string_view name, std::string_view utf8) { (void)name; (void)utf8; return notYet(); }
Status Table::putNumber(int field, double value) { (void)field; (void)value; return notYet(); }
Status Table::putNumber(std::string_view name, double value) { (void)name; (void)value; return notYet(); }
Status Table::putInt64(int field, std::int64_t value) { (void)field; (void)value; return notYet(); }
Status Table::putInt64(std::string_view name, std::int64_t value) { (void)name; (void)value; return notYet(); }
Status Table::putLogical(int field, bool value) { (void)field; (void)value; return notYet(); }
Status Table::putLogical(std::string_view name, bool value) { (void)name; (void)value; return notYet(); }
Status Table::putMemo(int field, std::string_view utf8) { (void)field; (void)utf8; return notYet(); }
Status Table::putMemo(std::string_view name, std::string_view utf8) { (void)name; (void)utf8; return notYet(); }
Status Table::lockRecord() { return notYet(); }
Status Table::unlockRecord() { return notYet(); }
bool Table::recordLocked() const { return false; }
Status Table::append() { return notYet(); }
Status Table::deleteRecord() { return notYet(); }
Status Table::recall() { return notYet(); }
Status Table::commit() { return notYet(); }
void Table::setCommitLevel(CommitLevel level) { (void)level; }
CommitLevel Table::commitLevel() const { return d->level; }
Status Table::pack() { return notYet(); }
Status Table::zap() { return notYet(); }

} // namespace xb
