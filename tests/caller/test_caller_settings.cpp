// The caller-ID settings: the two sets of defaults, keys in any capitals, the
// new-record captions, and the stored shift of the operator accounts.
#include "caller/caller_settings.h"
#include "caller/form_kv_caller_set.h"

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"
#include "common/settings/messages.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

TEST(CallerSettings, AFreshPcReadsTheEngineDefaultsAndTheWindowItsOwn)
{
    // Nothing is written into the temporary program folder before these reads, so every value
    // checked below is a default.
    TempProgramFolder folder;
    const CallerSettings engine = CallerSettings::read();
    // Passing Defaults::Window swaps in the window's own defaults; where a row's two columns
    // differ only that set changed, e.g. CIDIS is 3 for the engine and 7 for the window.
    const CallerSettings window = CallerSettings::read(CallerSettings::Defaults::Window);
    // Each row is a key with its expected engine and window value; the line count, number prefix
    // and the line and new-record labels agree in both sets.
    const struct {
        const char* key;
        const char* engine;
        const char* window;
    } cases[] = {{"CIDIS", "3", "7"},   {"CIDP1", "Y", "N"},     {"CIDP2", "N", "N"},   {"TOPON", "Y", "N"},
                 {"SPMON", "N", "Y"},   {"DDDNO", "", "Y"},      {"MYCALL", "010-", "010-"},
                 {"LINIS", "11", "11"}, {"CIDN23", "회선2x3", "회선2x3"}, {"CIDx07", "회선07", "회선07"},
                 {"FLDNA", "신규A", "신규A"}};
    for (const auto& c : cases) {
        // The key is streamed into each failure so the broken row is named.
        EXPECT_EQ(engine.value(c.key), QString::fromUtf8(c.engine)) << c.key;
        EXPECT_EQ(window.value(c.key), QString::fromUtf8(c.window)) << c.key;
    }
    // on() finds a key given in lower case and reads the engine's "Y" for CIDP1 as true.
    EXPECT_TRUE(engine.on("cidp1"));
    EXPECT_TRUE(QDir(settingsFolder()).exists());   // made for the writes to come
}

TEST(CallerSettings, KeysMatchInAnyCapitalsAndTheWindowWritesItsOwnSpelling)
{
    TempProgramFolder folder;
    // The keys are stored in mixed and lower case to show that lookups ignore capitals; FLDNA
    // holds a six-syllable word so the caption's cut is visible.
    folder.writeSettings("KVCALLER.INI", "[set]\ntopon=N\nSpmOn=Y\ncidno=Y\nchkna=Y\nFLDNA=여섯글자이름\n");
    CallerSettings s = CallerSettings::read();
    EXPECT_FALSE(s.on("TOPON"));
    EXPECT_TRUE(s.on("SPMON"));
    EXPECT_TRUE(s.on("CIDNO"));
    // With CHKNA on, caption A is a space, the first five characters of FLDNA and [F2]; caption B,
    // whose keys are absent, takes its default word and [F3].
    EXPECT_EQ(newButtonCaption(s, 'A'), " 여섯글자이[F2]");
    EXPECT_EQ(newButtonCaption(s, 'B'), " 신규B[F3]");
    // Turning CHKNB on makes caption B take FLDNB instead of its default word.
    s.set("CHKNB", "Y");
    s.set("FLDNB", "R&D팀");   // an "&" of the user's word stays on the button
    EXPECT_EQ(newButtonCaption(s, 'B'), " R&&D팀[F3]");
    s.set("TOPON", "Y");
    // Only the window's keys are written, and the write must succeed before the file is inspected.
    ASSERT_TRUE(s.writeWindowKeys().ok());
    const IniFile ini(settingsFile("KVCALLER.INI"));
    // Exactly one topon key in any capitals remains, so the write replaced the file's lower-case
    // entry rather than adding a second one.
    EXPECT_EQ(ini.keys("SET").filter("topon", Qt::CaseInsensitive).size(), 1);
    // Asked under a third spelling, the file gives back the Y set above.
    EXPECT_EQ(ini.readString("SET", "TopOn", ""), "Y");
    // chkna, which the test never changed, is also kept as a single entry.
    EXPECT_EQ(ini.keys("SET").filter("chkna", Qt::CaseInsensitive).size(), 1);
    // Labels of lines 6 to 20 are written only by their own window.
    EXPECT_FALSE(ini.keys("SET").contains("CIDx06"));
    // A fresh read through CallerSettings sees the written value.
    EXPECT_EQ(CallerSettings::read().value("TOPON"), "Y");
}

TEST(CallerSettings, OperatorAccountsAreStoredShiftedAndOnlyAsciiCanBe)
{
    QString stored;
    // Each character is moved one code point up, so abc is stored as bcd, and decodeShifted moves
    // it back.
    ASSERT_TRUE(encodeShifted("abc", stored));
    EXPECT_EQ(stored, "bcd");
    EXPECT_EQ(decodeShifted("bcd"), "abc");
    // Mixed letters, digits and punctuation round-trip unchanged.
    for (const QString& plain : {QString("Pw_1!~"), QString("z9Z0")}) {
        ASSERT_TRUE(encodeShifted(plain, stored)) << plain.toStdString();
        EXPECT_EQ(decodeShifted(stored), plain);
    }
    // The marker shows that a refused input leaves the output argument untouched.
    stored = "untouched";
    EXPECT_FALSE(encodeShifted("비밀", stored));
    // Hangul and a space are both refused.
    EXPECT_FALSE(encodeShifted("a b", stored));
    EXPECT_EQ(stored, "untouched");

    TempProgramFolder folder;
    folder.writeSettings("KVUSER.INI", "[KT]\nUserID=bcd\nUserOK=Y\n[LGCEN]\nID02=1234\nLINE=1\n");
    const OperatorAccounts a = readOperatorAccounts();
    EXPECT_EQ(a.ktUser, "abc");
    EXPECT_EQ(a.ktPassword, "^");   // missing: "_" decoded
    EXPECT_EQ(a.ktUse, "Y");
    // LINE=1 is read as a number.
    EXPECT_EQ(a.lgLine, 1);
    ASSERT_EQ(a.lgLines.size(), 9u);
    EXPECT_EQ(a.lgLines[1].id, "0123");
}

// The settings window on a fresh PC shows its own defaults, keeps the tray button
// and the restored window apart, and F12 writes what it shows.
TEST(CallerSettingsWindow, AFreshPcShowsTheWindowDefaultsAndSavesThem)
{
    TempProgramFolder folder;
    MessageRecorder messages;
    FormKVCallerSet w;
    showActive(&w);
    // RadioButtonF7 is the checked one, matching the window default CIDIS of 7 that is written
    // back below.
    EXPECT_TRUE(control<QRadioButton>(&w, "RadioButtonF7")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&w, "RadioButtonF7")->text().startsWith("1. USB전용 [ 콜스타 ]"));
    // CIDP1, SPMON and SCRON show the window's defaults, not the engine's.
    EXPECT_FALSE(control<QCheckBox>(&w, "CheckBoxCIDP1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxSPMON")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxSCRON")->isChecked());
    // Checking TOPON unchecks SCRON.
    control<QCheckBox>(&w, "CheckBoxTOPON")->setChecked(true);
    EXPECT_FALSE(control<QCheckBox>(&w, "CheckBoxSCRON")->isChecked());
    // Checking OKCALL unchecks the BIGON box that was just checked.
    control<QCheckBox>(&w, "CheckBoxBIGON")->setChecked(true);
    control<QCheckBox>(&w, "CheckBoxOKCALL")->setChecked(true);
    EXPECT_FALSE(control<QCheckBox>(&w, "CheckBoxBIGON")->isChecked());
    typeInto(&w, "xEditFldNA", "X");
    // F12 saves and accepts the dialog; a valid form raises no message.
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(messages.count(), 0);
    // The file holds what the window showed, including values never touched such as LINIS and
    // SCRIS.
    const CallerSettings s = CallerSettings::read();
    EXPECT_EQ(s.value("CIDIS"), "7");
    EXPECT_FALSE(s.on("CIDP1"));
    EXPECT_TRUE(s.on("SPMON"));
    EXPECT_TRUE(s.on("TOPON"));
    EXPECT_FALSE(s.on("SCRON"));
    EXPECT_TRUE(s.on("OKCALL"));
    EXPECT_EQ(s.value("LINIS"), "11");
    EXPECT_EQ(s.value("SCRIS"), "1");
    EXPECT_TRUE(s.value("FLDNA").endsWith("X"));
}
