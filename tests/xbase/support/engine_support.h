// Shared pieces of the engine's tests: a scratch folder per test, whole-file
// reads and writes, a small customer-like table, and child processes.
#pragma once

#include "xbase/schema.h"

#include <functional>
#include <string>

namespace xbtest {

// A fresh folder under the build's temporary directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& bytes);

// Fields: NAME C(20), PHONE C(14), POINTS N(10), AMOUNT N(12,2), BORN D, OK L, NOTE M.
xb::FieldList sampleFields();
// Tags over them: NAME, PHONE+NAME, POINTS (numeric, descending).
xb::TagList sampleTags();

// Runs body in a child process (fork); the child's exit code is body's result.
// Returns the child's process id.
int startChild(const std::function<int()>& body);
// Waits for a child and gives its exit code (-1 when it did not exit normally).
int waitChild(int pid);

} // namespace xbtest
