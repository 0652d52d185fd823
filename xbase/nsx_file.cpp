#include "xbase/nsx_file.h"

namespace xb {
namespace {
Status notYet() { return Status::failure("색인 파일 기능이 아직 준비되지 않았습니다"); }
} // namespace

struct NsxFile::Impl {
    OsFile file;
};

void KeyList::reserve(std::size_t count)
{
    keys_.reserve(count * static_cast<std::size_t>(keyLength_));
    recNos_.reserve(count);
}

void KeyList::add(std::string_view key, std::uint32_t recNo)
{
    if (key.size() != static_cast<std::size_t>(keyLength_))
        wrongLength_ = true;
    keys_.append(key.substr(0, static_cast<std::size_t>(keyLength_)));
    keys_.append(static_cast<std::size_t>(keyLength_) - std::min(key.size(), static_cast<std::size_t>(keyLength_)), '\0');
    recNos_.push_back(recNo);
}

NsxFile::NsxFile(NsxAccess access) : access_(access), impl_(std::make_unique<Impl>()) {}
NsxFile::~NsxFile() = default;

Result<std::unique_ptr<NsxFile>> NsxFile::open(const std::string&, NsxAccess) { return notYet(); }
Result<std::unique_ptr<NsxFile>> NsxFile::create(const std::string&, NsxAccess) { return notYet(); }
const std::string& NsxFile::path() const { return impl_->file.path(); }
int NsxFile::findTag(std::string_view) const { return -1; }
Result<std::uint64_t> NsxFile::entryCount(int) { return notYet(); }
Status NsxFile::addTag(const TagInfo&, KeyList) { return notYet(); }
Status NsxFile::insert(int, std::string_view, std::uint32_t) { return notYet(); }
Status NsxFile::remove(int, std::string_view, std::uint32_t) { return notYet(); }
Status NsxFile::beginChange() { return notYet(); }
Status NsxFile::endChange() { return notYet(); }
Status NsxFile::verify() { return notYet(); }

Result<bool> NsxCursor::seek(std::string_view) { return notYet(); }
Result<bool> NsxCursor::seekEntry(std::string_view, std::uint32_t) { return notYet(); }
Status NsxCursor::first() { return notYet(); }
Status NsxCursor::last() { return notYet(); }
Status NsxCursor::next() { return notYet(); }
Status NsxCursor::prev() { return notYet(); }

} // namespace xb
