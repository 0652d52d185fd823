// Work over many records in one run (marks, renumbering, imports, a cascade):
// while a BulkCommit lives, the commits of its table are written at the normal
// level, and a table at the full level is flushed to disk once, at finish(),
// instead of once per record. Every commit inside is still whole for other seats
// and across a killed process; only a power cut before finish() may lose commits
// of the run (as at the normal level). Scopes nest; the table must outlive them.
//
//     xb::BulkCommit bulk(table);
//     for (...) { ...; if (Status s = table.commit(); !s) return s; }
//     return bulk.finish();
#pragma once

#include "xbase/result.h"

namespace xb {

class Table;

class BulkCommit {
public:
    explicit BulkCommit(Table& table);
    ~BulkCommit();   // finishes when finish() was not called (a failure there goes unsaid)
    BulkCommit(const BulkCommit&) = delete;
    BulkCommit& operator=(const BulkCommit&) = delete;

    // Flushes what the run wrote (when the outermost scope of the table ends).
    Status finish();

private:
    Table* table_;
};

} // namespace xb
