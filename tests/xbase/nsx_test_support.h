// Shared by the index file tests: a temporary folder, and walks of a tag.
#pragma once

#include "xbase/index_key.h"
#include "xbase/nsx_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace nsxtest {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nsx_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

using Entry = std::pair<std::string, std::uint32_t>;

// Every entry of a tag, first to last (or last to first, given in first-to-last order).
inline std::vector<Entry> walk(xb::NsxFile& file, int tag, bool backwards = false)
{
    std::vector<Entry> out;
    xb::NsxCursor cursor = file.cursor(tag);
    EXPECT_TRUE(backwards ? cursor.last().ok() : cursor.first().ok());
    while (cursor.valid()) {
        out.emplace_back(cursor.key(), cursor.recNo());
        const xb::Status s = backwards ? cursor.prev() : cursor.next();
        EXPECT_TRUE(s.ok()) << s.message();
        if (!s.ok() || out.size() > 10'000'000)
            break;
    }
    if (backwards)
        std::reverse(out.begin(), out.end());
    return out;
}

inline xb::TagInfo characterTag(const std::string& name, int width, bool descending = false)
{
    return {name, name, descending, xb::KeyType::Character, xb::characterKeyLength(width)};
}

} // namespace nsxtest
