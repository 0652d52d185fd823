// What NQRun's start-up routine reads and builds: the switches of section SERVER of
// the per-PC KVUSER.INI, the window title and caption, and the company wording of
// CORPMAIN.INI. The main window applies the result (FormMainNQ::StartUp).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace nq {

// Section SERVER of the per-PC KVUSER.INI as the start-up routine reads it.
struct StartUpSettings {
    QString DispFullMode; // "1" = main window maximised (default "1")
    QString AppMode;      // "1" = AppName is the window title (default "0")
    QString AppName;      // custom window title (default "포인트")
    QString DateShowMode; // "1" = caption begins with date and weekday (default "1")
    QString ServerName;   // data folder as written (default the program folder)
};

// Creates the settings folder LOG when missing, then reads section SERVER (the
// defaults when the file or a key is missing).
StartUpSettings readStartUpSettings();

// AppName when AppMode is exactly "1", else "포인트".
QString windowTitleOf(const StartUpSettings& settings);

// "【 YYYY.MM.DD/요일 】 " (only when DateShowMode is exactly "1") + the window title +
// "   사용자명: " + the user's name.
QString mainCaption(const StartUpSettings& settings, const QDate& today, const QString& userName);

// The texts that name companies in the main window's tool button and menus and in
// the two company windows' captions; CORPMAIN.INI may replace the word "업체" in them
// with a trade word of its own (e.g. "병원" for a clinic).
struct CompanyWording {
    QString SpeedButtonCorp = QStringLiteral("업체자료");
    QString CorpMenu = QStringLiteral("업체관리(&W)  ");
    QString MenuCorpMain = QStringLiteral("&1. 업체자료 고객관리");
    QString MenuCorpRep = QStringLiteral("&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송");
    QString FormCorpMainCaption = QStringLiteral(" 업체 자료관리");
    QString FormCorpRepCaption = QStringLiteral(" 업체자료 관리대장");

    // The wording with the word w in place of "업체".
    static CompanyWording forWord(const QString& w);
};

// The word of CORPMAIN.INI (section SET, FCorpMode trimmed, default "병원") when the
// file exists and its CCorpMode is exactly "Y"; nothing otherwise.
std::optional<QString> companyWord();

} // namespace nq
