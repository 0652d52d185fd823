/*
 * Checks how LoadSGMainSettings and LoadKVTypeSettings fill an SGSet from the settings files of a
 * temporary program folder. Each loader has its own defaults and its own set of keys, so a key
 * outside a loader's set stays empty even when its file holds it. Section and key names are read
 * regardless of case. The form values are mapped to paper printers, and unknown values give
 * messages that name the key or quote the value.
 */
#include "invoices/sg_set.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace nq {
namespace {

TEST(SGSet, FreshPcReadsEachReadersDefaults)
{
    // The folder starts with no settings files, so every value below is a loader default.
    test::TempProgramFolder program;
    const SGSet paper = LoadSGMainSettings();
    EXPECT_EQ(paper.SGS_SFORM, "0");
    EXPECT_EQ(paper.SGS_GFORM, "0");
    EXPECT_EQ(paper.SGS_FRCOMP, "좋은회사(주)");
    EXPECT_EQ(paper.SGS_FRNAME, "홍길동");
    EXPECT_EQ(paper.SGS_DANOK, "Y");
    EXPECT_EQ(paper.SGS_SLINEOK, "Y");
    EXPECT_EQ(paper.SGS_SLINE, "_");
    EXPECT_TRUE(paper.SGS_BUGAOK.isEmpty());   // not read by the paper module
    EXPECT_TRUE(paper.SGS_FRNOJONG.isEmpty());
    EXPECT_EQ(invoiceFormOf(paper.SGS_SFORM), PaperForm::Prt45);
    EXPECT_EQ(statementFormOf(paper.SGS_GFORM), PaperForm::Prt46);

    const SGSet reg = LoadKVTypeSettings();
    EXPECT_EQ(reg.SGS_SFORM, "1");
    EXPECT_EQ(reg.SGS_BUGAOK, "Y");
    EXPECT_EQ(reg.SGS_BUGAPER, "10");
    EXPECT_EQ(reg.SGS_FRTEL1, "010-");
    EXPECT_EQ(reg.SGS_GMISMODE, "0");
    // The supplier's contact is the user's to give: nothing until then.
    for (const QString* contact : {&reg.SGS_FRCONTACT, &reg.SGS_FRMOBILE, &reg.SGS_FREMAIL})
        EXPECT_TRUE(contact->isEmpty()) << contact->toStdString();
    // The two key lists differ in size, 20 and 36, which is why the paper loader leaves SGS_BUGAOK
    // empty.
    EXPECT_EQ(sgMainKeys().size(), 20);
    EXPECT_EQ(kvTypeKeys().size(), 36);
}

TEST(SGSet, StoredKeysWinWithoutRegardToCase)
{
    test::TempProgramFolder program;
    // The lower-case section and key are read. SGS_BUGAPER in sgmain.ini is ignored, and only
    // KVTYPE.INI supplies its "5".
    program.writeSettings("sgmain.ini", "[sgs]\nsgs_sform=2\nSGS_FRCOMP=새회사\nSGS_BUGAPER=5\n");
    program.writeSettings("KVTYPE.INI", "[SGS]\nSGS_BUGAPER=5\n");
    const SGSet paper = LoadSGMainSettings();
    EXPECT_EQ(paper.SGS_SFORM, "2");
    EXPECT_EQ(paper.SGS_FRCOMP, "새회사");
    EXPECT_TRUE(paper.SGS_BUGAPER.isEmpty());
    EXPECT_EQ(LoadKVTypeSettings().SGS_BUGAPER, "5");
}

TEST(SGSet, FormValuesSelectPrinters)
{
    // Only exact values map to a printer; " 0", with its leading space, and the empty value give
    // None.
    const std::pair<const char*, PaperForm> invoices[] = {{"0", PaperForm::Prt45}, {"1", PaperForm::Prt41},
                                                          {"2", PaperForm::Prt43}, {"3", PaperForm::Prt47},
                                                          {"5", PaperForm::None},  {"", PaperForm::None},
                                                          {" 0", PaperForm::None}};
    for (const auto& [value, form] : invoices)
        EXPECT_EQ(invoiceFormOf(QString::fromLatin1(value)), form) << value;
    const std::pair<const char*, PaperForm> statements[] = {
        {"0", PaperForm::Prt46}, {"1", PaperForm::Prt42}, {"2", PaperForm::Prt46}, {"3", PaperForm::None}};
    for (const auto& [value, form] : statements)
        EXPECT_EQ(statementFormOf(QString::fromLatin1(value)), form) << value;
    EXPECT_TRUE(unknownInvoiceFormMessage("5").contains("SGS_SFORM"));
    EXPECT_TRUE(unknownStatementFormMessage("7").contains("\"7\""));
}

} // namespace
} // namespace nq
