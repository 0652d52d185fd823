// The program-folder fixture of the common tests, shared with the print tests.
#pragma once
#include "tests/common/support/temp_program_folder.h"
