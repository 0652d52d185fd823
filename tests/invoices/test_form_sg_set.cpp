// The settings dialog writes back what it read: saving it unchanged changes nothing
// that prints, on a fresh PC and with form values its lists do not hold.
#include "common/settings/messages.h"
#include "invoices/form_sg_set.h"
#include "invoices/sg_set.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;

// Every key the line window reads, as it reads them.
QStringList printed(const SGSet& s)
{
    QStringList values;
    for (const SGKey& k : sgMainKeys())
        values << QString::fromLatin1(k.key) + "=" + s.*k.field;
    return values;
}

void saveUnchanged()
{
    FormSGSet dialog;
    dialog.show();
    ASSERT_TRUE(click(&dialog, "저장[F12]"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FormSGSet, UnchangedSavesChangeNothingThatPrints)
{
    const char* files[] = {
        nullptr,                                                        // a fresh PC
        "[SGS]\nSGS_SFORM=7\nSGS_GFORM=2\nSGS_SLINEOK=Y\nSGS_FRCOMP=가나상사\n",   // outside the lists
        "[SGS]\nSGS_SFORM=3\nSGS_GFORM=1\nSGS_HANName=N\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file ? file : "fresh PC");
        test::TempProgramFolder program;
        MessageRecorder messages;
        if (file)
            program.writeSettings("SGMAIN.INI", QString::fromUtf8(file));
        const QStringList before = printed(LoadSGMainSettings());
        saveUnchanged();
        EXPECT_EQ(printed(LoadSGMainSettings()), before);
        EXPECT_EQ(messages.count(), 0);
    }
}

TEST(FormSGSet, ShowsTheReadersDefaultsAndWritesAChosenForm)
{
    test::TempProgramFolder program;
    MessageRecorder messages;
    program.writeSettings("SGMAIN.INI", "[SGS]\nSGS_SFORM=7\nSGS_GFORM=2\n");
    FormSGSet dialog;
    dialog.show();
    EXPECT_EQ(control<QComboBox>(&dialog, "ComboBoxSForm")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(&dialog, "ComboBoxGForm")->currentIndex(), -1);
    EXPECT_TRUE(control<QCheckBox>(&dialog, "CheckBoxSLineOK")->isChecked());   // prints "_" when missing
    control<QComboBox>(&dialog, "ComboBoxSForm")->setCurrentIndex(1);
    control<QCheckBox>(&dialog, "CheckBoxSLineOK")->setChecked(false);
    ASSERT_TRUE(click(&dialog, "저장[F12]"));
    const SGSet s = LoadSGMainSettings();
    EXPECT_EQ(s.SGS_SFORM, "1");
    EXPECT_EQ(s.SGS_GFORM, "2");
    EXPECT_EQ(s.SGS_SLINEOK, "N");
}

TEST(FormSGSet, CancelWritesNothing)
{
    test::TempProgramFolder program;
    FormSGSet dialog;
    dialog.show();
    ASSERT_TRUE(click(&dialog, "취소[Esc]"));
    EXPECT_TRUE(program.readFile("LOG/SGMAIN.INI").isEmpty());
}

} // namespace
} // namespace nq
