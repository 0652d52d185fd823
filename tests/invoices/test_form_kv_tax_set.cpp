// The register's settings dialog shows what the register prints with and writes it
// back unchanged; its lists and choices read and write their stored values.
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "invoices/form_kv_tax_set.h"
#include "invoices/sg_set.h"
#include "platform/ini_file.h"
#include "common/settings/app_folders.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;

// Renders every register key that kvTypeKeys lists as key=value, read through each key's pointer
// to an SGSet member, in list order. Two loads can then be compared as lists.
QStringList printed(const SGSet& s)
{
    QStringList values;
    for (const SGKey& k : kvTypeKeys())
        values << QString::fromLatin1(k.key) + "=" + s.*k.field;
    return values;
}

QString stored(const char* key)
{
    return IniFile(settingsFile(QString::fromLatin1(kKVTypeFile))).readString("SGS", key, "<none>");
}

TEST(FormKVTaxSet, UnchangedSavesChangeNothingThatPrints)
{
    // The second file writes one key in lower case, and its SGS_GFORM 9 is not among the combo's
    // items.
    const char* files[] = {
        nullptr,   // a fresh PC: the supplier "좋은회사(주)", the bottom line "Y" with "_"
        "[SGS]\nSGS_SFORM=5\nSGS_GFORM=9\nsgs_gtrmok=Y\nSGS_FRNO=123-45-67891\nSGS_DETOK=N\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file ? file : "fresh PC");
        test::TempProgramFolder program;
        MessageRecorder messages;
        if (file)
            program.writeSettings("KVTYPE.INI", QString::fromUtf8(file));
        const QStringList before = printed(LoadKVTypeSettings());
        FormKVTaxSet dialog;
        dialog.show();
        if (!file) {
            EXPECT_EQ(control<TxEdit>(&dialog, "xEditFrComp")->text(), "좋은회사(주)");
            EXPECT_TRUE(control<QCheckBox>(&dialog, "CheckBoxSLineOK")->isChecked());
            EXPECT_EQ(control<TxEdit>(&dialog, "xEditSLine")->text(), "_");
        } else {
            EXPECT_EQ(control<QComboBox>(&dialog, "ComboBoxSForm")->currentText(), "5.퀵레포트 A4 빈용지에 출력 ");
            // No item is selected for the stored 9, yet the save must still write back the same
            // printed value.
            EXPECT_EQ(control<QComboBox>(&dialog, "ComboBoxGForm")->currentIndex(), -1);
            EXPECT_TRUE(control<QCheckBox>(&dialog, "CheckBoxGTrmOK")->isChecked());
            EXPECT_TRUE(control<QRadioButton>(&dialog, "RadioButtonDetOK1")->isChecked());
        }
        ASSERT_TRUE(click(&dialog, "저장[F12]"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(printed(LoadKVTypeSettings()), before);
        EXPECT_EQ(messages.count(), 0);
        const QStringList keys = IniFile(settingsFile(QString::fromLatin1(kKVTypeFile))).keys("SGS");
        // After any save the file holds 37 SGS keys. Keys that were missing get their default
        // texts, e.g. SGS_FRTEL2.
        EXPECT_EQ(keys.size(), 37) << keys.join(",").toStdString();
        EXPECT_EQ(stored("SGS_FRTEL2"), "전화번호2");
    }
}

TEST(FormKVTaxSet, ChoicesAreWrittenAsTheirValues)
{
    test::TempProgramFolder program;
    MessageRecorder messages;
    // SGS_GMISMODE 7 matches none of the three radio buttons, so none is checked and the save
    // writes an empty value. The failing business number shows no error label when the dialog
    // opens.
    program.writeSettings("KVTYPE.INI", "[SGS]\nSGS_GMISMODE=7\nSGS_FRNO=123-45-67890\n");
    FormKVTaxSet dialog;
    dialog.show();
    for (const char* name : {"RadioButtonGMisMode0", "RadioButtonGMisMode1", "RadioButtonGMisMode2"})
        EXPECT_FALSE(control<QRadioButton>(&dialog, name)->isChecked());
    EXPECT_FALSE(control<QLabel>(&dialog, "LabelFrNoError")->isVisible());
    // Index 3 is written as "4".
    control<QComboBox>(&dialog, "ComboBoxGForm")->setCurrentIndex(3);
    control<QCheckBox>(&dialog, "CheckBoxBugaOK")->setChecked(false);
    ASSERT_TRUE(click(&dialog, "저장[F12]"));
    EXPECT_EQ(stored("SGS_GMISMODE"), "");
    EXPECT_EQ(stored("SGS_GFORM"), "4");
    EXPECT_EQ(stored("SGS_BUGAOK"), "N");
    EXPECT_EQ(stored("SGS_FRNO"), "123-45-67890");   // a failing check digit is kept
    // This key is written as "N", though the dialog did not touch it.
    EXPECT_EQ(stored("SGS_GTrmOK"), "N");

    FormKVTaxSet cancelled;
    cancelled.show();
    control<QCheckBox>(&cancelled, "CheckBoxBugaOK")->setChecked(true);
    // Cancel writes nothing, so the value from the first dialog's save remains.
    ASSERT_TRUE(click(&cancelled, "취소[Esc]"));
    EXPECT_EQ(stored("SGS_BUGAOK"), "N");
}

} // namespace
} // namespace nq
