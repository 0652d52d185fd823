// A relation picked from the family relation list ("배우자", the list's six bytes)
// is stored whole, in the family row and in its birthday's anniversary; a family
// table made before it held that width refuses it with a message naming the width,
// nothing written, and still takes a relation that fits.
#include "owners/family.h"
#include "owners/form_kv_fam.h"

#include "common/data/anniversary_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

const Owner kOwner{OwnerKind::Customer, QStringLiteral("7")};

class FamilyRelation : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        addRecord("KVWITH.DBF", {{"QT032", "배우자"}});
        addRecord("NQM.DBF", {{"KVM05", kOwner.paddedNumber()}, {"KVM01", "홍길동"}});   // the members' customer
    }

    // The family table as a data folder made before the relation's width.
    void makeOlderFamilyTable()
    {
        xb::FieldList fields = kvfamFields();
        for (xb::FieldDef& f : fields)
            if (f.name == "KVFAM03")
                f.width = 4;
        for (const char* file : {"KVFAM.DBF", "KVFAM.NSX"})
            QFile::remove(dataFile(file));
        createTable(dataFile("KVFAM.DBF"), fields);
    }

    // Slot 1 typed with real keys, its relation picked from the list, then F12.
    void enterSpouse(FormKVFam& family)
    {
        showActive(&family);
        typeInto(&family, "xEditName1", "김영희");
        QTimer::singleShot(0, [] {
            QWidget* picker = QApplication::activeModalWidget();
            ASSERT_NE(picker, nullptr);
            keyTo(control<TxEdit>(picker, "xEditSearch"), Qt::Key_Return);
        });
        keyTo(control<TxEdit>(&family, "xEditRel1"), Qt::Key_Return);
        EXPECT_EQ(control<TxEdit>(&family, "xEditRel1")->text(), "배우자");
        typeInto(&family, "xEditBirth1", "19800101");
        pressKey(&family, Qt::Key_F12);
    }

    // The anniversary rows' relations.
    QStringList anniversaryRelations()
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVMS(GetDataFolder(), t, false, false).ok());
        QStringList out;
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            out << t.trimmed("KVMS08");
        EXPECT_TRUE(s.ok()) << s.message();
        return out;
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(FamilyRelation, APickedRelationIsStoredWhole)
{
    FormKVFam family;
    family.OwnerKey = kOwner;
    family.OwnerName = "홍길동";
    enterSpouse(family);
    EXPECT_EQ(family.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    const auto loaded = LoadFamily(kOwner);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ((*loaded)[0].relation, "배우자");
    EXPECT_EQ(anniversaryRelations(), QStringList{"배우자"});
}

TEST_F(FamilyRelation, AnOlderTableRefusesARelationTooWideAndWritesNothing)
{
    makeOlderFamilyTable();
    {
        FormKVFam family;
        family.OwnerKey = kOwner;
        family.OwnerName = "홍길동";
        enterSpouse(family);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().contains("\"배우자\"")) << messages.lastText().toStdString();
        EXPECT_TRUE(messages.lastText().contains("4자(한글 2자)")) << messages.lastText().toStdString();
        // The window stays with what was typed; nothing is written anywhere.
        EXPECT_TRUE(family.isVisible());
        EXPECT_EQ(liveRows("KVFAM.DBF"), 0);
        EXPECT_TRUE(anniversaryRelations().isEmpty());
        // A relation that fits is taken.
        typeInto(&family, "xEditRel1", "처");
        pressKey(&family, Qt::Key_F12);
        EXPECT_EQ(family.result(), QDialog::Accepted);
    }
    EXPECT_EQ(messages.count(), 1);
    const auto loaded = LoadFamily(kOwner);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ((*loaded)[0].relation, "처");
    EXPECT_EQ(anniversaryRelations(), QStringList{"처"});
}
