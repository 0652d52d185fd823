// libFuzzer target for the index file reader: each input is taken as a whole index
// file and opened, checked, walked and changed. Not part of the normal build; with
// clang installed:
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. -Itests/xbase \
//       tests/xbase/fuzz_nsx.cpp xbase/nsx_*.cpp xbase/os_file.cpp xbase/os_file_posix.cpp xbase/os_file_fault.cpp \
//       xbase/lock_wait.cpp xbase/environment.cpp -o fuzz_nsx
//   ./fuzz_nsx -max_total_time=60 corpus/
// A seed corpus: any .NSX file the tests write (for one, a copy of a built index).
#include "nsx_exercise.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz_nsx_" + std::to_string(getpid()) + ".NSX";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const std::string problem = nsxtest::exerciseIndexFile(path);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
