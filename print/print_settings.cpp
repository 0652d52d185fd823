#include "print/print_settings.h"

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"
#include "print/prt_on.h"

namespace nq {

namespace {

IniFile printIni()
{
    return IniFile(settingsFile(QStringLiteral("KVPRINT.INI")));
}

void presetMargin(int preset, int& margin, bool& locked)
{
    if (preset == 0)
        return;
    margin = preset == -1 ? 0 : preset;
    locked = true;
}

} // namespace

PrintSettings ReadPrintSettings(const QString& id)
{
    std::ignore = ensureSettingsFolder();   // made for the save to come; the reads give their defaults without it
    const IniFile ini = printIni();
    PrintSettings s;
    s.copies = ini.readInteger(id, QStringLiteral("DUPEPAGE"), s.copies);
    s.leftMargin = ini.readInteger(id, QStringLiteral("LEFTMARGIN"), s.leftMargin);
    s.leftFine = ini.readInteger(id, QStringLiteral("LEFTMISE"), s.leftFine);
    s.topMargin = ini.readInteger(id, QStringLiteral("TOPMARGIN"), s.topMargin);
    s.topFine = ini.readInteger(id, QStringLiteral("TOPMISE"), s.topFine);
    s.bottomMargin = ini.readInteger(id, QStringLiteral("BOTTOMMARGIN"), s.bottomMargin);
    s.lpi = ini.readInteger(id, QStringLiteral("LPI"), s.lpi);
    s.cpi = ini.readString(id, QStringLiteral("CPI"), s.cpi);
    s.fontSize = ini.readInteger(id, QStringLiteral("FONTSIZE"), s.fontSize);
    s.fontName = ini.readString(id, QStringLiteral("FONTNAME"), s.fontName);
    s.orientation = ini.readInteger(id, QStringLiteral("ORIENTATIONS"), s.orientation);
    s.printerIndex = ini.readInteger(id, QStringLiteral("PRINTERINDEX"), s.printerIndex);
    s.loopMenu = ini.readString(id, QStringLiteral("LOOPMENU"), s.loopMenu);
    s.fontBold = ini.readString(id, QStringLiteral("FONTBOLD"), s.fontBold);
    s.targetMode = ini.readString(id, QStringLiteral("TARGETMODE"), s.targetMode);
    return s;
}

xb::Status WritePrintSettings(const QString& id, const PrintSettings& s)
{
    if (xb::Status folder = ensureSettingsFolder(); !folder)
        return folder;
    const auto number = [](int value) { return QString::number(value); };
    return printIni().writeStrings({{id, QStringLiteral("DUPEPAGE"), number(s.copies)},
                                    {id, QStringLiteral("LEFTMARGIN"), number(s.leftMargin)},
                                    {id, QStringLiteral("LEFTMISE"), number(s.leftFine)},
                                    {id, QStringLiteral("TOPMARGIN"), number(s.topMargin)},
                                    {id, QStringLiteral("TOPMISE"), number(s.topFine)},
                                    {id, QStringLiteral("BOTTOMMARGIN"), number(s.bottomMargin)},
                                    {id, QStringLiteral("LPI"), number(s.lpi)},
                                    {id, QStringLiteral("CPI"), s.cpi},
                                    {id, QStringLiteral("FONTSIZE"), number(s.fontSize)},
                                    {id, QStringLiteral("FONTNAME"), s.fontName},
                                    {id, QStringLiteral("ORIENTATIONS"), number(s.orientation)},
                                    {id, QStringLiteral("PRINTERINDEX"), number(s.printerIndex)},
                                    {id, QStringLiteral("LOOPMENU"), s.loopMenu},
                                    {id, QStringLiteral("FONTBOLD"), s.fontBold},
                                    {id, QStringLiteral("TARGETMODE"), s.targetMode}});
}

PresetLocks ApplyPresets(const TxPrtOn& job, PrintSettings& s)
{
    PresetLocks locks;
    if (!job.FontName.trimmed().isEmpty()) {
        s.fontName = job.FontName;
        locks.fontName = true;
    }
    if (job.FontSize > 0) {
        s.fontSize = job.FontSize;
        locks.fontSize = true;
    }
    if (job.LPI > 0) {
        s.lpi = job.LPI;
        locks.lpi = true;
    }
    if (job.CPI > QLatin1String("0")) {
        s.cpi = job.CPI;
        locks.cpi = true;
    }
    presetMargin(job.TopMargin, s.topMargin, locks.topMargin);
    presetMargin(job.BottomMargin, s.bottomMargin, locks.bottomMargin);
    presetMargin(job.LeftMargin, s.leftMargin, locks.leftMargin);
    if (job.Landscape) {
        s.orientation = 0;
        locks.orientation = true;
    }
    if (job.FromFirst) {
        s.targetMode = QStringLiteral("처음부터");
        locks.range = true;
    } else if (!job.RangeSelectable) {
        s.targetMode = job.RangeMode == QLatin1String("ONE") ? QStringLiteral("현재위치") : QStringLiteral("처음부터");
        locks.range = true;
    }
    return locks;
}

} // namespace nq
