// The company quick search behind FormCorpSeek, on a data set of its own over
// KVC.DBF: kind 0 names, representative, contact and phones (KVM65; "/number"
// seeks the management number; with the continuous option, when nothing matches,
// the addresses KVM66, the free fields KVM64 and finally the number in KVM05),
// kind 1 the addresses (KVM66), kind 2 the free fields (KVM64). Every search stays
// inside the caller's base filter; typed text enters the filter only as a quoted
// literal and compares without regard to the case of Latin letters.
//
// Shows nothing: the outcome carries the message of the dialog's line, and the
// table stands on the chosen or first matching company, filtered on the matches.
//
//     SearchOutcome r = SearchCompanies(table, CorpSearchKind::Names, "대한", base, true);
#pragma once

#include "common/data/quick_search.h"

#include <QString>

namespace nq {

class QtTable;

enum class CorpSearchKind { Names = 0, Addresses = 1, Others = 2 };

inline constexpr const char* kCorpSearchBlank = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kCorpSearchNoNumber = "관리번호가 없습니다. 찾을 자료를 다시 입력하세요";

// True when the text asks for a management number ("/12").
bool IsNumberSearch(CorpSearchKind kind, const QString& text);

SearchOutcome SearchCompanies(QtTable& companies, CorpSearchKind kind, const QString& text, const QString& baseFilter,
                              bool continuous);

} // namespace nq
