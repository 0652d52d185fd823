// Everything a seat may do with an index file of unknown bytes, for the damage test
// and the fuzz target: nothing may crash or hang, and a file that passes verify()
// must walk in order with the counts it claims. Returns what went wrong, or "".
#pragma once

#include "xbase/nsx_file.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace nsxtest {

// The entries of a sound tag, built into a file of their own in the reverse order
// they walked in, must walk back the same.
inline std::string buildAgain(const std::string& path, const xb::TagInfo& info,
                              const std::vector<std::pair<std::string, std::uint32_t>>& entries)
{
    std::remove(path.c_str());
    auto built = xb::NsxFile::create(path, xb::NsxAccess::Exclusive);
    if (!built)
        return "";
    xb::KeyList keys(info.keyLength);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        keys.add(it->first, it->second);
    const xb::Status added = (*built)->addTag(info, std::move(keys));
    std::vector<std::pair<std::string, std::uint32_t>> walked;
    xb::NsxCursor cursor = (*built)->cursor(0);
    for (bool ok = added.ok() && cursor.first().ok(); ok && cursor.valid(); ok = cursor.next().ok())
        walked.emplace_back(cursor.key(), cursor.recNo());
    (*built).reset();
    std::remove(path.c_str());
    if (!added.ok())
        return "the entries of a verified tag do not build again: " + info.name + ": " + added.message();
    return walked == entries ? "" : "the entries of a verified tag walk otherwise when built again: " + info.name;
}

inline std::string exerciseIndexFile(const std::string& path)
{
    auto opened = xb::NsxFile::open(path, xb::NsxAccess::Shared, 100);
    if (!opened)
        return opened.message().empty() ? "open failed without a message" : "";
    xb::NsxFile& file = **opened;
    const bool sound = file.verify().ok();
    for (int tag = 0; tag < static_cast<int>(file.tags().size()); ++tag) {
        const xb::TagInfo& info = file.tags()[static_cast<std::size_t>(tag)];
        xb::NsxCursor cursor = file.cursor(tag);
        std::string previous;
        std::uint64_t walked = 0;
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        bool failed = !cursor.first().ok();
        while (!failed && cursor.valid() && walked < 5000) { // the files tried hold fewer entries
            if (sound && walked > 0 && (info.descending ? previous < cursor.key() : previous > cursor.key()))
                return "a verified tag walks out of order: " + info.name;
            previous = cursor.key();
            entries.emplace_back(cursor.key(), cursor.recNo());
            ++walked;
            failed = !cursor.next().ok();
        }
        if (sound && (failed || walked != *file.entryCount(tag)))
            return "a verified tag does not walk to its count: " + info.name;
        if (sound) {
            const std::string problem = buildAgain(path + ".BUILT", info, entries);
            if (!problem.empty())
                return problem;
        }
        (void)cursor.last();
        (void)cursor.prev();
        (void)cursor.seek(std::string(3, 'A'));
        const std::string key(static_cast<std::size_t>(info.keyLength), 'k');
        if (file.insert(tag, key, 4242).ok())
            (void)file.remove(tag, key, 4242);
    }
    (void)file.verify();
    return "";
}

} // namespace nsxtest
