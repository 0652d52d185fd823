// The side windows of one owner (a customer or a company), opened from its record
// window: memo, family, picture, anniversaries, related persons, documents, received
// calls and business details. The record window says who the owner is and how its
// master table is reached; the launcher fills each window's fields and shows it.
//
// It never reads the owner's table itself and never shows a message of its own: what
// the windows need of the record comes in `SideOwner`.
//
//     SideWindows side(this);
//     side.PictureWindow = sharedPicture;                    // or null: an own one
//     side.Master = {OpenTableNQM, "KVM05", FillCustomerDMRecord};
//     side.openFamily(SideOwner{{OwnerKind::Customer, number}, name});
#pragma once

#include "common/data/person_keys.h"
#include "xbase/result.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace nq {

class FormKVImage;
class QtTable;
struct aDMRecord;

// What the side windows show of the owner's record.
struct SideOwner {
    Owner owner;
    QString name;
    QString address1, address2;
};

// How the anniversaries window reaches the owner's master table (customers or
// companies) to fill an address record.
struct SideMasterTable {
    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> open;
    QString keyField;
    std::function<void(QtTable& master, const QString& number, aDMRecord& record)> fill;
};

// The memo box's look, so that the memo window shows lines as the record window does.
struct MemoLook {
    int width = 0;
    int fontSize = 0;
    bool newLineOnTop = false;
};

class SideWindows {
public:
    explicit SideWindows(QWidget* parent);
    ~SideWindows();

    // The program's one picture viewer; without it the launcher keeps its own.
    FormKVImage* PictureWindow = nullptr;
    SideMasterTable Master;

    void openMemo(const SideOwner& owner, const MemoLook& look);
    void openFamily(const SideOwner& owner);
    void openPicture(const SideOwner& owner);
    void openAnniversaries(const SideOwner& owner);
    void openRelated(const SideOwner& owner);
    void openDocuments(const SideOwner& owner);
    void openCalls(const SideOwner& owner);
    // Business details: the fields of a new record come from `defaults`. True when saved.
    struct BusinessDefaults {
        QString ceoName, contactName, mobile, email;
    };
    bool openBusiness(const SideOwner& owner, const BusinessDefaults& defaults);

private:
    QWidget* parent_;
    std::unique_ptr<FormKVImage> ownPicture_;
};

} // namespace nq
