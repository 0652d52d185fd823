#include "xbase/file_names.h"

#include "xbase/os_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace xb {
namespace {

bool sameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

std::string findFileNoCase(const std::string& path)
{
    if (fileExists(path))
        return path;
    namespace fs = std::filesystem;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string wanted = p.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (sameNoCase(name, wanted))
            return (p.has_parent_path() ? (folder / name) : fs::path(name)).string();
    }
    return path;
}

std::string companionPath(const std::string& dbfPath, const std::string& ext)
{
    namespace fs = std::filesystem;
    const fs::path p(dbfPath);
    const std::string dbfExt = p.extension().string();
    const bool lower = !dbfExt.empty() && std::islower(static_cast<unsigned char>(dbfExt.back()));
    std::string e = ext;
    std::transform(e.begin(), e.end(), e.begin(), [lower](unsigned char c) {
        return static_cast<char>(lower ? std::tolower(c) : std::toupper(c));
    });
    fs::path companion = p;
    companion.replace_extension(e);
    return findFileNoCase(companion.string());
}

} // namespace xb
