#include "owners/side_windows.h"

#include "owners/form_kv_days.h"
#include "owners/form_kv_doc.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_image.h"
#include "owners/form_kv_memo.h"
#include "owners/form_kv_rel_main.h"
#include "owners/form_kv_saup.h"
#include "owners/form_kv_tel.h"

#include "common/settings/data_folder.h"
#include "platform/path_resolver.h"

namespace nq {

SideWindows::SideWindows(QWidget* parent) : parent_(parent) {}

SideWindows::~SideWindows() = default;

void SideWindows::openMemo(const SideOwner& owner, const MemoLook& look)
{
    FormKVMemo memo(parent_);
    memo.RecordOwner = owner.owner;
    memo.FileName = joinPath(GetDataFolder(), owner.owner.memoFile());
    memo.MemoWidth = look.width;
    memo.MemoFontSize = look.fontSize;
    memo.NewLineOnTop = look.newLineOnTop;
    memo.exec();
}

void SideWindows::openFamily(const SideOwner& owner)
{
    FormKVFam family(parent_);
    family.OwnerKey = owner.owner;
    family.OwnerName = owner.name;
    family.exec();
}

void SideWindows::openPicture(const SideOwner& owner)
{
    FormKVImage* image = PictureWindow;
    if (!image) {
        if (!ownPicture_)
            ownPicture_ = std::make_unique<FormKVImage>(parent_);
        image = ownPicture_.get();
    }
    image->RecordOwner = owner.owner;
    image->RecordName = owner.name;
    image->Address1 = owner.address1;
    image->Address2 = owner.address2;
    image->show();
    image->LoadImage();
}

void SideWindows::openAnniversaries(const SideOwner& owner)
{
    FormKVDays days(parent_);
    days.OwnerKey = owner.owner;
    days.OwnerName = owner.name;
    days.OpenMasterTable = Master.open;
    days.MasterKeyField = Master.keyField;
    days.FillDMRecord = Master.fill;
    days.exec();
}

void SideWindows::openRelated(const SideOwner& owner)
{
    FormKVRelMain related(parent_);
    related.RecordOwner = owner.owner;
    related.exec();
}

void SideWindows::openDocuments(const SideOwner& owner)
{
    FormKVDoc docs(parent_);
    docs.RecordOwner = owner.owner;
    docs.OwnerName = owner.name;
    docs.exec();
}

void SideWindows::openCalls(const SideOwner& owner)
{
    FormKVTel calls(parent_);
    calls.RecordOwner = owner.owner;
    calls.exec();
}

bool SideWindows::openBusiness(const SideOwner& owner, const BusinessDefaults& defaults)
{
    FormKVSaup details(parent_);
    details.Number = owner.owner.number;
    details.Kind = owner.owner.key().left(1);   // "M" or "C"
    details.CompanyName = owner.name;
    details.CEOName = defaults.ceoName;
    details.Address1 = owner.address1;
    details.Address2 = owner.address2;
    details.ContactName = defaults.contactName;
    details.Mobile = defaults.mobile;
    details.EMail = defaults.email;
    return details.exec() == QDialog::Accepted;
}

} // namespace nq
