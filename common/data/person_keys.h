// The keys every person or company record carries: the management number KVM05,
// the owner keys under which side records (family, anniversaries, documents,
// related persons, pictures, memos, received calls) find their owner, and the
// search keys KVM64 to KVM66 that are rebuilt from the values on every save.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace nq {

class QtTable;

inline constexpr int kManagementNumberWidth = 10;

// A typed or stored number trimmed and right-aligned in ten characters
// (17 -> eight blanks and "17").
QString ManagementNumber(const QString& number);

// The number after the last one: its numeric tail counted up, right-aligned in ten
// characters; an empty last number gives 1.
QString NextManagementNumber(const QString& lastNumber);

enum class OwnerKind { Customer, Company };

// Family members, anniversaries and attached documents: "M" (customer) or "C"
// (company) + the ten-character number.
QString OwnerKey(OwnerKind kind, const QString& number);
// Related persons: the ten-character number, followed by "C" for a company.
QString RelatedPersonsKey(OwnerKind kind, const QString& number);
// Picture key "P" or "C" + the trimmed number, and its file IMAGE\M<key>.OLE.
QString PictureKey(OwnerKind kind, const QString& number);
QString PictureFile(OwnerKind kind, const QString& number);
// Memo file MEMO\NQM-<number>.TXT or MEMO\KVC-<number>.TXT, number trimmed.
QString MemoFile(OwnerKind kind, const QString& number);
// The kind letter of received calls: "P" or "C".
QString ReceivedCallsKind(OwnerKind kind);
// One owner of side records: its kind and its management number. Every key form
// above comes from it, so no caller builds a key text by hand.
struct Owner {
    OwnerKind kind = OwnerKind::Customer;
    QString number;   // as typed or stored; every key pads it to ten characters
    // The owner's record in its table as a window was opened for it (PinOwner,
    // owners/side_records.h), so that a write finds a number given to a new owner
    // meanwhile; 0: whichever owner holds the number.
    std::uint32_t row = 0;

    QString key() const { return OwnerKey(kind, number); }
    QString relatedPersonsKey() const { return RelatedPersonsKey(kind, number); }
    QString pictureKey() const { return PictureKey(kind, number); }
    QString pictureFile() const { return PictureFile(kind, number); }
    QString memoFile() const { return MemoFile(kind, number); }
    QString receivedCallsKind() const { return ReceivedCallsKind(kind); }
    QString paddedNumber() const { return ManagementNumber(number); }
};

// The audit-log kind of customer records.
inline constexpr const char* kCustomerEventKind = "NQM";

// The value of a field of the record being saved, by field name.
using FieldValues = std::function<QString(const char* field)>;

// Search keys, cut at the field width:
// customers KVM65 (names and phones, blanks and "-" removed) and KVM66 (address,
// blanks removed; upper-cased by the customer window, not by the import);
// companies KVM64 (remarks), KVM65 (names and phones) and KVM66 (addresses).
QString CustomerKVM65(const FieldValues& values);
QString CustomerKVM66(const FieldValues& values, bool upperCase);
QString CompanyKVM64(const FieldValues& values);
QString CompanyKVM65(const FieldValues& values);
QString CompanyKVM66(const FieldValues& values);

} // namespace nq
