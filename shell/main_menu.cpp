/*
 * Holds the main window's menu and tool-bar tables as data built once for the program run.
 * mainMenus builds its five menus on first call and keeps them in a function-local static.
 * toolButtons names each button's menu entry by item name rather than repeating its target.
 * findMenuEntry maps an item name back to its entry, so every click passes through one lookup.
 */
#include "shell/main_menu.h"

namespace nq {
namespace {

using O = MenuOpens;
using R = MenuRight;
using T = MenuThen;

// Entries are filled by position: item, caption, opens, target, right, then, separatorAfter, hint;
// omitted trailing fields keep their defaults (None, Nothing, false, empty). For example,
// "MenuCoinMain" sets only R::Money. The Caller and Exit rows pass {} as target because available
// and activate do not read it for those kinds.
std::vector<MenuDef> buildMenus()
{
    return {
        {"Day", "포 인 트(&U)    ",
         {
             {"MenuNQPont", "&1. 고객자료 포인트(Point) 관리", O::Window, "FormNQPoint"},
             {"MenuNQPointRep", "&2. 고객자료 관리대장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", O::Window,
              "FormNQPointRep"},
             {"MenuNQRep31", "&3. 고객자료 기간별 고객등록현황", O::Dialog, "TFormNQRep31"},
             {"MenuNQDays", "&4. 고객자료 기 념 일  현  황", O::Window, "FormDMMake", R::None, T::Nothing, true},
             {"MenuNQGoods", "&5. 제품정보 자 료 등 록", O::Window, "FormNQGoods", R::None, T::Nothing, true},
             {"MenuSGMain", "&6. 세금계산서/거래명세서 관리", O::Window, "FormSGMain"},
             {"MenuKVTaxMain", "&7. 세금계산서 발행대장 / 전자세금계산서", O::Window, "FormKVTaxMain"},
         }},
        {"CorpMenu", "업체관리(&W)  ",
         {
             {"MenuCorpMain", "&1. 업체자료 고객관리", O::Window, "FormCorpMain"},
             {"MenuCorpRep", "&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", O::Window,
              "FormCorpRep"},
         }},
        {"N10", "일정/금전관리(&X)     ",
         {
             {"MenuYearMain", "&1. 일정계획관리 (Schedule)", O::Window, "FormYearMain"},
             {"MenuYearData", "&2. 연중행사 (국경일,기념일)", O::Window, "FormYearData", R::None, T::Nothing, true},
             {"MenuCoinMain", "&3. 금 전 관 리(Coin)", O::Window, "FormCoinMain", R::Money},
             {"MenuBankMain", "&4. 예 금 관 리(Bank)", O::Window, "FormBankMain", R::Money},
             {"MenuLentMain", "&5. 대 출 관 리(Lent)", O::Window, "FormLentMain", R::Money},
             {"MenuCardMain", "&6. 카 드 관 리(Card)", O::Window, "FormCardMain", R::Money},
         }},
        {"N3", "부가서비스(&Y)   ",
         {
             {"MenuPostMain", "&1. 전국우편번호관리(PostCode)", O::Dialog, "TFormPostMain"},
             {"MenuKVFront", "&2. 상담관리 (Sales Information)", O::Window, "FormKVFront", R::None, T::Nothing, true},
             {"MenuKVCaller", "&3. 발신자정보표시 (Caller ID)", O::Caller, {}, R::None, T::Nothing, true},
             {"MenuKVArreo", "&4. 휴대폰 문자메세지(SMS) 발송", O::Action, "TxSMS.Send"},
             {"MenuNQSureHelp", "&5. 문자메시지 회원가입 및 이용안내", O::Dialog, "TFormKVSmsHelp", R::None,
              T::Nothing, true},
             {"MenuMailSend", "&6. 이메일(e-Mail) 보내기", O::Window, "FormKVMailSend", R::None, T::Nothing, true},
             {"MenuRemote", "&7. 고객지원실 원격접속 상담 A/S 요청", O::Remote},
         }},
        {"Help1", "환경정보(&Z)",
         {
             {"MenuLogo", "제작자 정보 (&About)", O::Dialog, "TFormLogoVer", R::None, T::Nothing, false,
              "제작자 정보를 보여줍니다."},
             {"MenuCalendar", "달력보기 (&Calendar)", O::Dialog, "TFormKVCalendar"},
             {"MenuPassWord", "사용자 등록 (ID/&Password)", O::Dialog, "TFormKVPass21", R::Admin},
             {"MenuServer", "서버지정 (&Server)", O::Dialog, "TFormKVServer", R::Admin, T::StartUpOnOk},
             {"MenuSysTemNQ", "시스템점검/모든자료삭제 (Sys&Tem)", O::Dialog, "TFormKVSystem", R::Admin, T::StartUp,
              true},
             {"MenuBackDiskette", "자료를 외부로 압축보관(백업)하기", O::Dialog, "TFormKVBackDisk", R::Admin,
              T::StartUp},
             {"MenuBackHard", "압축보관자료를 가져와서 복구하기", O::Dialog, "TFormKVBackHard", R::Admin,
              T::RebuildOnOkThenStartUp, true},
             {"MenuExit", "작 업 종 료     (E&xit)", O::Exit, {}, R::None, T::Nothing, false, "모든 작업을 종료합니다."},
         }},
    };
}

} // namespace

const std::vector<MenuDef>& mainMenus()
{
    // Built on the first call only; the vector is never changed afterwards, so references and
    // entry pointers handed out stay valid until the program ends.
    static const std::vector<MenuDef> menus = buildMenus();
    return menus;
}

const std::vector<ToolButtonDef>& toolButtons()
{
    // Each entry field must name an item of mainMenus, because updateEntries dereferences
    // findMenuEntry's result without a null check. Only SpeedButtonLogo sets separatorBefore, so
    // the one 60-pixel gap stands before it.
    static const std::vector<ToolButtonDef> buttons{
        {"SpeedButtonNQPoint", "포인트관리", "MenuNQPont", "고객정보와 포인트를 처리합니다."},
        {"SpeedButtonCorp", "업체자료", "MenuCorpMain"},
        {"SpeedButtonCoin", "금전관리", "MenuCoinMain"},
        {"SpeedButtonYear", "일정계획", "MenuYearMain"},
        {"SpeedButtonFront", "상담관리", "MenuKVFront"},
        {"SpeedButtonKVCaller", "발신자표시", "MenuKVCaller"},
        {"SpeedButtonKVArreo", "문자메시지", "MenuKVArreo"},
        {"SpeedButtonLogo", "기술지원", "MenuLogo", {}, true},
        {"SpeedButtonExit", "작업종료", "MenuExit"},
    };
    return buttons;
}

const MenuEntryDef* findMenuEntry(const QString& item)
{
    // A linear search in menu order; if two entries shared an item name, the first would win. The
    // returned pointer points into the static vector from mainMenus.
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntryDef& entry : menu.entries)
            if (entry.item == item)
                return &entry;
    // An unknown item gives null, and activate then does nothing.
    return nullptr;
}

} // namespace nq
