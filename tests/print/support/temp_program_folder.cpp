// The program-folder fixture of the common tests, built into the print tests too.
#include "tests/common/support/temp_program_folder.cpp"
