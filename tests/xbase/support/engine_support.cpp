#include "engine_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace xbtest {

ScratchDir::ScratchDir()
{
    namespace fs = std::filesystem;
    static int serial = 0;
    path_ = (fs::temp_directory_path() / ("xbtest-" + std::to_string(::getpid()) + "-" + std::to_string(++serial))).string();
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

xb::FieldList sampleFields()
{
    using xb::FieldType;
    return {
        { "NAME", FieldType::Character, 20, 0 },
        { "PHONE", FieldType::Character, 14, 0 },
        { "POINTS", FieldType::Numeric, 10, 0 },
        { "AMOUNT", FieldType::Numeric, 12, 2 },
        { "BORN", FieldType::Date, 8, 0 },
        { "OK", FieldType::Logical, 1, 0 },
        { "NOTE", FieldType::Memo, 10, 0 },
    };
}

xb::TagList sampleTags()
{
    return {
        { "NAME", "NAME", false },
        { "PHONE", "PHONE+NAME", false },
        { "POINTS", "POINTS", true },
    };
}

int startChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return static_cast<int>(pid);
}

int waitChild(int pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace xbtest
