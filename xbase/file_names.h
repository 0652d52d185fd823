// Finding a table's files without regard to case: tables made on Windows come as
// "NQM.DBF" with "nqm.nsx" beside it, or any other mix.
#pragma once

#include <string>

namespace xb {

// The existing file whose name matches path's file name without regard to ASCII
// case, in path's folder; path itself when it exists or nothing matches.
std::string findFileNoCase(const std::string& path);

// The companion of a table (ext such as ".NSX" or ".SMT"): an existing file found
// without regard to case, else the name it gets when made, in the case of the
// table's own extension ("a.dbf" -> "a.nsx", "A.DBF" -> "A.NSX").
std::string companionPath(const std::string& dbfPath, const std::string& ext);

} // namespace xb
