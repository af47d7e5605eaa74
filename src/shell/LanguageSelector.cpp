/*
 * Holds the interface texts as Turkish and English pairs and offers them under the names of the
 * screens that use them. The pairs in namespace e are the data; the section tables below bind
 * references to them, so one pair can serve several sections. A single language code, shared by
 * the whole program, decides which half a pair returns when it is read, so a switch of language
 * copies no texts and reaches a screen only when it reads them again. allKeys() lists the same
 * tables by name, and find() searches that list.
 */
#include "shell/LanguageSelector.h"

#include "shell/OptionsPool.h"

namespace okey {

namespace {
// The one piece of changing state here: both selectLanguage overloads write it and text() reads it
// at each call. There is no lock, so writing and reading belong on one thread.
std::string g_language;
// text() returns a reference, so the empty answer needs an object that outlives the call.
const std::string g_empty;

// Own entries. Texture-name entries hold the picture's name; the English
// picture is the Turkish name followed by "_en".
namespace e {
// COMMONS
const TextEntry BACK{"btn_back_top", "btn_back_top_en"};
// Turkish comes first and English second, the order of the members of TextEntry. Both are plain
// strings, so a swapped pair compiles and shows the wrong language.
const TextEntry CANCEL{"İPTAL", "CANCEL"};
const TextEntry OK{"TAMAM", "OKEY"};
const TextEntry YES{"EVET", "YES"};
const TextEntry NO{"HAYIR", "NO"};
const TextEntry SEND{"GÖNDER", "SEND"};
// Bound in COMMONS, ENTERANCE_SCREEN, MAIN_TOP_BAR and PLAYER_PROFILE, so a new wording here
// appears in all four.
const TextEntry LEVEL{"Seviye", "Level"};
// This pair and the next two are option names that six sections share; GAME_SCREEN offers them as
// TEAM_ENABLED, FOLD_ENABLED and ASSIST_ENABLED, next to separate pairs for the option switched
// off.
const TextEntry TEAM{"EŞLİ", "TEAM"};
const TextEntry FOLD{"KATLAMALI", "FOLD"};
const TextEntry ASSIST{"YARDIMLI", "ASSIST"};
const TextEntry MIN_CHIP{"GİRİŞ ÇİP", "ENTRY CHIP"};
const TextEntry NUM_TURNS{"EL SAYISI", "TURN NUM"};
const TextEntry ALERT_LOGGING_IN{"Giriş yapılıyor...", "Logging in..."};
const TextEntry ALERT_COULD_NOT_CONNECT{"Sunucuya bağlanılamadı! Lütfen internet bağlantınızı kontrol ediniz.",
                                        "Could not be connected to server. PLease check your internet connection."};
const TextEntry ALERT_FACEBOOK_LOGIN{"Facebook ile giriş yapılıyor...", "Logging with Facebook..."};
const TextEntry ALERT_FACEBOOK_LOGOUT{"Facebook'tan çıkış yapılıyor...", "Logging out from Facebook..."};
// ENTERANCE_SCREEN
const TextEntry ENT_FACEBOOK_LOGIN{"btn_enterance_fb_login", "btn_enterance_fb_login_en"};
// The prefix ENT_ is needed because all pairs share one namespace: ENTERANCE_SCREEN and
// GENERAL_OPTIONS each have a FACEBOOK_LOGIN, with different pictures. The member names in the
// tables drop the prefix again.
const TextEntry ENT_GUEST_LOGIN{"btn_enterance_guest_login", "btn_enterance_guest_login_en"};
// MAIN_TOP_BAR
const TextEntry BONUS_READY{"Hazır!", "Ready!"};
// A picture's name, while BONUS_READY in the same button group is text to show. The type does not
// tell the two kinds apart, so the code that builds the button has to know.
const TextEntry BUY_CHIP{"btn_buy_chip", "btn_buy_chip_en"};
// MAIN_SCREEN
const TextEntry TOURNAMENTS{"btn_tournaments_main_screen", "btn_tournaments_main_screen_en"};
const TextEntry FRIENDS{"btn_friends_main_screen", "btn_friends_main_screen_en"};
const TextEntry HELP{"btn_help_main_screen", "btn_help_main_screen_en"};
const TextEntry QUICK_PLAY{"btn_quick_play", "btn_quick_play_en"};
const TextEntry SELECT_TABLE{"btn_select_table", "btn_select_table_en"};
const TextEntry CREATE_TABLE{"btn_create_table", "btn_create_table_en"};
const TextEntry LEADERBOARD{"btn_leaderboard", "btn_leaderboard_en"};
// GENERAL_OPTIONS
const TextEntry SOUND{"SES", "SOUND"};
const TextEntry VIBRATION{"TİTREŞİM", "VIBRATION"};
const TextEntry NOTIFICATION{"BİLDİRİM", "NOTIFICATION"};
// Same words as TITLE_INVITATION of the friends screen but a pair of its own, so a change to one
// leaves the other as it is.
const TextEntry GAME_INVITATION{"DAVET", "INVITATION"};
const TextEntry FRIENDSHIP_INVITIATION{"ARKADAŞLIK İSTEĞİ", "FRIENDSHIP INVITATION"};
const TextEntry LANGUAGE{"DİL", "LANGUAGE"};
const TextEntry OPT_FACEBOOK_LOGIN{"btn_fb_login", "btn_fb_login_en"};
const TextEntry OPT_FACEBOOK_LOGOUT{"btn_fb_logout", "btn_fb_logout_en"};
const TextEntry TITLE_OPTIONS{"AYARLAR", "OPTIONS"};
// PLAYER_PROFILE
const TextEntry TO_COMPLAIN{"ŞİKAYET ET", "REPORT"};
const TextEntry MISSIONS{"GÖREVLER", "MISSIONS"};
const TextEntry ADD_FRIEND{"ARKADAŞ EKLE", "ADD FRIEND"};
const TextEntry NUM_GAME_PLAYED{"Oynanan Oyun", "Played Games"};
const TextEntry NUM_GAME_WON{"Kazanılan Oyun", "Won Games"};
const TextEntry WIN_PERCANTAGE{"Galibiyet Yüzdesi", "Win Percentage"};
const TextEntry TITLE_PLAYER_PROFILE{"OYUNCU PROFİLİ", "PLAYER PROFILE"};
const TextEntry ALERT_TITLE_REPORT{"Oyuncu Şikayet", "Report Player"};
const TextEntry ALERT_DESC_REPORT{"Sorunu daha hızlı çözebilmemiz için lütfen şikayet sebebini belirtiniz.",
                                  "Please write the reason of report for solving problem faster."};
// FRIENDS_SCREEN
const TextEntry TITLE_INVITATION{"DAVET", "INVITATION"};
const TextEntry TITLE_FRIENDS{"ARKADAŞLAR", "FRIENDS"};
const TextEntry MY_FRIENDS{"ARKADAŞLARIM", "MY FRIENDS"};
const TextEntry FACEBOOK_FRIENDS{"FACEBOOK", "FACEBOOK"};
const TextEntry ONLINE_PLAYERS{"ÇEVRİMİÇİ OYUNCULAR", "ONLINE PLAYERS"};
// HELP_SCREEN
const TextEntry HOW_TO_PLAY{"NASIL OYNANIR?", "HOW TO PLAY?"};
const TextEntry TOURNAMENT_RULES{"TURNUVA KURALLARI", "TOURNAMENT RULES"};
// The policy and agreement texts of HELP_SCREEN and IN_APP_SCREEN are equal in words but separate
// pairs; a new wording has to be made at INAPP_PRIVACY_POLICY and INAPP_USER_AGREEMENT too if both
// screens are to match.
const TextEntry HELP_PRIVACY_POLICY{"GİZLİLİK POLİTİKASI", "PRIVACY POLICY"};
const TextEntry HELP_USER_AGREEMENT{"KULLANICI SÖZLEŞMESİ", "USER AGREEMENT"};
const TextEntry TITLE_HELP{"YARDIM", "HELP"};
// IN_APP_SCREEN
const TextEntry RESTORE{"GERİ YÜKLE", "RESTORE"};
const TextEntry INAPP_PRIVACY_POLICY{"GİZLİLİK POLİTİKASI", "PRIVACY POLICY"};
const TextEntry INAPP_USER_AGREEMENT{"KULLANICI SÖZLEŞMESİ", "USER AGREEMENT"};
const TextEntry TITLE_IN_APP{"ÇİP SATIN AL", "BUY CHIP"};
// CREATE_TABLE_SCREEN
const TextEntry CT_CREATE_TABLE{"MASA OLUŞTUR", "CREATE TABLE"};
const TextEntry TITLE_CREATE_TABLE{"MASA AYARLARI", "TABLE SETTINGS"};
// SELECT_TABLE_SCREEN, LEADERBOARD_SCREEN
const TextEntry NO_ACTIVE_TABLE{"Aktif Masa Bulunmuyor", "There is No Active Room"};
const TextEntry TITLE_LEADERBOARD{"LİDER TABLOSU", "LEADERBOARD"};
// GAME_SCREEN
const TextEntry LEAVE_TABLE{"MASADAN AYRIL", "LEAVE TABLE"};
const TextEntry ALIGN_SERIAL{"btn_serial_align", "btn_serial_align_en"};
const TextEntry ALIGN_DOUBLE{"btn_double_align", "btn_double_align_en"};
const TextEntry OPEN_SERIAL{"btn_serial_open", "btn_serial_open_en"};
const TextEntry OPEN_DOUBLE{"btn_double_open", "btn_double_open_en"};
const TextEntry REDO{"btn_back_action", "btn_back_action_en"};
const TextEntry HARVEST_BLOCK{"btn_handle_action", "btn_handle_action_en"};
const TextEntry TEAM_DISABLED{"EŞSİZ", "SINGLE"};
const TextEntry FOLD_DISABLED{"KATLAMASIZ", "NO FOLD"};
const TextEntry ASSIST_DISABLED{"YARDIMSIZ", "NO ASSIST"};
const TextEntry TITLE_GAME_RESULT{"OYUN SONU", "GAMEOVER"};
// "$1" marks the place for the seconds and has to stand in both languages; replace(text, "10")
// gives "Game will start in 10 seconds". Shown without replace(), the mark itself would be
// visible.
const TextEntry ALERT_START_COUNT{"Oyun $1 saniye içinde başlayacak", "Game will start in $1 seconds"};
const TextEntry ALERT_PLAYERS_WAITING{"Oyuncular Bekleniyor", "Waiting Players"};
const TextEntry ALERT_NO_ALIGN_SET{"Elinizde seri dizilebilecek taş bulunmamaktadır", "There is no set to align"};
const TextEntry ALERT_NO_ALIGN_DOUBLE{"Elinizde çift dizilebilecek taş bulunmamaktadır", "There is no double to align"};
// Takes two values: with 81 for "$1" and 101 for "$2" the Turkish text reads "Elinizin değeri 81.
// Açmak için en az 101 olmalı."
const TextEntry ALERT_NO_OPEN_SET{"Elinizin değeri $1. Açmak için en az $2 olmalı.",
                                  "Your hand score is $1, but it should be higher than $2. "};
const TextEntry ALERT_NO_OPEN_DOUBLE{"İlk defa açmak için en az 5 çift olmalı",
                                     "There must be at least 5 double to open for the first time"};
const TextEntry ALERT_ALREADY_DRAWN_LEFT{"Zaten soldan çektiniz!", "Already drawn from left."};
const TextEntry ALERT_ALREADY_DRAWN{"Daha önce taş çektiniz!", "Already drawn before!"};
const TextEntry ALERT_FIRST_TURN_WARNING{"İlk el sizde olduğu için önce taş açmalasınız.",
                                         "You must open a block because you are the first player"};
const TextEntry ALERT_NOT_YOUR_TURN{"Sıra sizde değil!", "Not your turn!"};
const TextEntry ALERT_DRAW_BLOCK_BEFORE{"Önce taş çekmeniz gerekiyor", "You must draw block before"};
const TextEntry ALERT_MUST_OPENED_LEFT_DRAWN{"Soldan aldığınız taşı açmanız gerekiyor",
                                             "You must open block which are drawned from left"};
const TextEntry ALERT_YOU_MUST_OPEN_BEFORE_HARVEST{"Taş işlemeden önce ortaya açmalısınız",
                                                   "You must open hand before a harvesting"};
// CHAT_MODULE
const TextEntry HI{"Selamlar", "Hi"};
const TextEntry GOOD_LUCK{"Bol Şanslar!", "Good Luck!"};
const TextEntry CONGRATS{"Tebrikler!", "Congrats!"};
const TextEntry THANKS{"Teşekkürler!", "Thanks!"};
const TextEntry PLEASE_QUICK{"Seri Lütfen!", "Please Quick!"};
const TextEntry CHAT_SEND{"Gönder", "Send"};
// TOURNAMENTS_SCREEN
const TextEntry BRONZE_TOURNAMENT{"BRONZ TURNUVA", "BRONZE TOURNAMENT"};
const TextEntry SILVER_TOURNAMENT{"GÜMÜŞ TURNUVA", "SILVER TOURNAMENT"};
const TextEntry GOLD_TOURNAMENT{"ALTIN TURNUVA", "GOLD TOURNAMENT"};
}  // namespace e
}  // namespace

// Picks the half by exact comparison at every call. Only "tr" and "en" match; any other code, "TR"
// or "en-US" included, gives the empty text. The reference points into the pair, so one kept
// across a language change still shows the former language.
const std::string& TextEntry::text() const {
    if (g_language == "tr") return tr;
    if (g_language == "en") return en;
    return g_empty;
}

using LS = LanguageSelector;

// The braces fill the references by position. A missing pair does not compile, because a reference
// must be bound, but two swapped pairs do, and each text then stands under the other's name. Keep
// the order of the struct in the header.
const LS::Commons LS::COMMONS{
    {e::BACK, e::CANCEL, e::OK, e::YES, e::NO, e::SEND},
    {e::LEVEL, e::TEAM, e::FOLD, e::ASSIST, e::MIN_CHIP, e::NUM_TURNS, e::ALERT_LOGGING_IN, e::ALERT_COULD_NOT_CONNECT,
     e::ALERT_FACEBOOK_LOGIN, e::ALERT_FACEBOOK_LOGOUT}};
const LS::Enterance LS::ENTERANCE_SCREEN{{e::ENT_FACEBOOK_LOGIN, e::ENT_GUEST_LOGIN}, {e::LEVEL}};
const LS::MainTopBar LS::MAIN_TOP_BAR{{e::BONUS_READY, e::BUY_CHIP}, {e::LEVEL}};
const LS::MainScreen LS::MAIN_SCREEN{
    {e::TOURNAMENTS, e::FRIENDS, e::HELP, e::QUICK_PLAY, e::SELECT_TABLE, e::CREATE_TABLE, e::LEADERBOARD}};
// TEAM to NUM_TURNS are the pairs of COMMONS, listed as buttons here although COMMONS keeps them
// under LABELS; find() therefore needs "BUTTONS" for them in this section.
const LS::GeneralOptions LS::GENERAL_OPTIONS{
    {e::SOUND, e::VIBRATION, e::NOTIFICATION, e::GAME_INVITATION, e::FRIENDSHIP_INVITIATION, e::LANGUAGE, e::TEAM,
     e::FOLD, e::ASSIST, e::MIN_CHIP, e::NUM_TURNS, e::OPT_FACEBOOK_LOGIN, e::OPT_FACEBOOK_LOGOUT},
    {e::TITLE_OPTIONS}};
const LS::PlayerProfile LS::PLAYER_PROFILE{
    {e::TO_COMPLAIN, e::MISSIONS, e::ADD_FRIEND},
    {e::LEVEL, e::NUM_GAME_PLAYED, e::NUM_GAME_WON, e::WIN_PERCANTAGE, e::TITLE_PLAYER_PROFILE, e::ALERT_TITLE_REPORT,
     e::ALERT_DESC_REPORT}};
// The empty braces stand for NoButtons and keep the label list in second place.
const LS::Friends LS::FRIENDS_SCREEN{
    {}, {e::TITLE_INVITATION, e::TITLE_FRIENDS, e::MY_FRIENDS, e::FACEBOOK_FRIENDS, e::ONLINE_PLAYERS}};
const LS::Help LS::HELP_SCREEN{
    {e::HOW_TO_PLAY, e::TOURNAMENT_RULES, e::HELP_PRIVACY_POLICY, e::HELP_USER_AGREEMENT}, {e::TITLE_HELP}};
const LS::InApp LS::IN_APP_SCREEN{{e::RESTORE, e::INAPP_PRIVACY_POLICY, e::INAPP_USER_AGREEMENT}, {e::TITLE_IN_APP}};
const LS::CreateTable LS::CREATE_TABLE_SCREEN{
    {e::TEAM, e::FOLD, e::ASSIST, e::MIN_CHIP, e::NUM_TURNS, e::CT_CREATE_TABLE, e::CANCEL}, {e::TITLE_CREATE_TABLE}};
const LS::SelectTable LS::SELECT_TABLE_SCREEN{{}, {e::NO_ACTIVE_TABLE}};
const LS::Leaderboard LS::LEADERBOARD_SCREEN{{}, {e::TITLE_LEADERBOARD}};
// The first three labels bind TEAM, FOLD and ASSIST to the members TEAM_ENABLED, FOLD_ENABLED and
// ASSIST_ENABLED, so the member names differ from the pair names here.
const LS::GameScreen LS::GAME_SCREEN{
    {e::LEAVE_TABLE, e::ALIGN_SERIAL, e::ALIGN_DOUBLE, e::OPEN_SERIAL, e::OPEN_DOUBLE, e::REDO, e::HARVEST_BLOCK},
    {e::TEAM, e::FOLD, e::ASSIST, e::TEAM_DISABLED, e::FOLD_DISABLED, e::ASSIST_DISABLED, e::TITLE_GAME_RESULT,
     e::ALERT_START_COUNT, e::ALERT_PLAYERS_WAITING, e::ALERT_NO_ALIGN_SET, e::ALERT_NO_ALIGN_DOUBLE,
     e::ALERT_NO_OPEN_SET, e::ALERT_NO_OPEN_DOUBLE, e::ALERT_ALREADY_DRAWN_LEFT, e::ALERT_ALREADY_DRAWN,
     e::ALERT_FIRST_TURN_WARNING, e::ALERT_NOT_YOUR_TURN, e::ALERT_DRAW_BLOCK_BEFORE, e::ALERT_MUST_OPENED_LEFT_DRAWN,
     e::ALERT_YOU_MUST_OPEN_BEFORE_HARVEST}};
const LS::Chat LS::CHAT_MODULE{{e::HI, e::GOOD_LUCK, e::CONGRATS, e::THANKS, e::PLEASE_QUICK, e::CHAT_SEND},
                               {e::TEAM, e::FOLD, e::ASSIST}};
const LS::Tournaments LS::TOURNAMENTS_SCREEN{{e::BRONZE_TOURNAMENT, e::SILVER_TOURNAMENT, e::GOLD_TOURNAMENT},
                                             {e::TEAM, e::FOLD, e::ASSIST}};

const std::string& LS::language() { return g_language; }

// The code is stored without a check and no signal is raised; texts already on the screen change
// only when their owner reads them again. A code other than "tr" or "en" makes each text empty.
void LS::selectLanguage(const std::string& code) { g_language = code; }

// Takes the value once; a later change of the option has no effect until this is called again.
void LS::selectLanguage() { g_language = OptionsPool::LANGUAGE(); }

// The list is built at the first call and kept to the end of the program, so references to it and
// the pointers in it stay valid. It is written by hand beside the tables: a key left out still
// compiles, but find() then returns null for it.
const std::vector<LS::KeyInfo>& LS::allKeys() {
    static const std::vector<KeyInfo> keys = [] {
        std::vector<KeyInfo> k;
        // The pair is passed by reference so that &en is the address of the table's own object;
        // with a copy the stored pointer would dangle.
        auto add = [&k](const char* s, const char* g, const char* key, const TextEntry& en) {
            k.push_back({s, g, key, &en});
        };
// One use gives both the three names as text and the member they stand for, so a misspelt name
// fails to compile. K(COMMONS, LABELS, TEAM) becomes add("COMMONS", "LABELS", "TEAM",
// LS::COMMONS.LABELS.TEAM).
#define K(S, G, KEY) add(#S, #G, #KEY, LS::S.G.KEY)
        K(COMMONS, BUTTONS, BACK); K(COMMONS, BUTTONS, CANCEL); K(COMMONS, BUTTONS, OK); K(COMMONS, BUTTONS, YES);
        K(COMMONS, BUTTONS, NO); K(COMMONS, BUTTONS, SEND);
        K(COMMONS, LABELS, LEVEL); K(COMMONS, LABELS, TEAM); K(COMMONS, LABELS, FOLD); K(COMMONS, LABELS, ASSIST);
        K(COMMONS, LABELS, MIN_CHIP); K(COMMONS, LABELS, NUM_TURNS); K(COMMONS, LABELS, ALERT_LOGGING_IN);
        K(COMMONS, LABELS, ALERT_COULD_NOT_CONNECT); K(COMMONS, LABELS, ALERT_FACEBOOK_LOGIN);
        K(COMMONS, LABELS, ALERT_FACEBOOK_LOGOUT);
        K(ENTERANCE_SCREEN, BUTTONS, FACEBOOK_LOGIN); K(ENTERANCE_SCREEN, BUTTONS, GUEST_LOGIN);
        K(ENTERANCE_SCREEN, LABELS, LEVEL);
        K(MAIN_TOP_BAR, BUTTONS, BONUS_READY); K(MAIN_TOP_BAR, BUTTONS, BUY_CHIP); K(MAIN_TOP_BAR, LABELS, LEVEL);
        K(MAIN_SCREEN, BUTTONS, TOURNAMENTS); K(MAIN_SCREEN, BUTTONS, FRIENDS); K(MAIN_SCREEN, BUTTONS, HELP);
        K(MAIN_SCREEN, BUTTONS, QUICK_PLAY); K(MAIN_SCREEN, BUTTONS, SELECT_TABLE);
        K(MAIN_SCREEN, BUTTONS, CREATE_TABLE); K(MAIN_SCREEN, BUTTONS, LEADERBOARD);
        K(GENERAL_OPTIONS, BUTTONS, SOUND); K(GENERAL_OPTIONS, BUTTONS, VIBRATION);
        K(GENERAL_OPTIONS, BUTTONS, NOTIFICATION); K(GENERAL_OPTIONS, BUTTONS, GAME_INVITATION);
        K(GENERAL_OPTIONS, BUTTONS, FRIENDSHIP_INVITIATION); K(GENERAL_OPTIONS, BUTTONS, LANGUAGE);
        K(GENERAL_OPTIONS, BUTTONS, TEAM); K(GENERAL_OPTIONS, BUTTONS, FOLD); K(GENERAL_OPTIONS, BUTTONS, ASSIST);
        K(GENERAL_OPTIONS, BUTTONS, MIN_CHIP); K(GENERAL_OPTIONS, BUTTONS, NUM_TURNS);
        K(GENERAL_OPTIONS, BUTTONS, FACEBOOK_LOGIN); K(GENERAL_OPTIONS, BUTTONS, FACEBOOK_LOGOUT);
        K(GENERAL_OPTIONS, LABELS, TITLE_OPTIONS);
        K(PLAYER_PROFILE, BUTTONS, TO_COMPLAIN); K(PLAYER_PROFILE, BUTTONS, MISSIONS);
        K(PLAYER_PROFILE, BUTTONS, ADD_FRIEND); K(PLAYER_PROFILE, LABELS, LEVEL);
        K(PLAYER_PROFILE, LABELS, NUM_GAME_PLAYED); K(PLAYER_PROFILE, LABELS, NUM_GAME_WON);
        K(PLAYER_PROFILE, LABELS, WIN_PERCANTAGE); K(PLAYER_PROFILE, LABELS, TITLE_PLAYER_PROFILE);
        K(PLAYER_PROFILE, LABELS, ALERT_TITLE_REPORT); K(PLAYER_PROFILE, LABELS, ALERT_DESC_REPORT);
        K(FRIENDS_SCREEN, LABELS, TITLE_INVITATION); K(FRIENDS_SCREEN, LABELS, TITLE_FRIENDS);
        K(FRIENDS_SCREEN, LABELS, MY_FRIENDS); K(FRIENDS_SCREEN, LABELS, FACEBOOK_FRIENDS);
        K(FRIENDS_SCREEN, LABELS, ONLINE_PLAYERS);
        K(HELP_SCREEN, BUTTONS, HOW_TO_PLAY); K(HELP_SCREEN, BUTTONS, TOURNAMENT_RULES);
        K(HELP_SCREEN, BUTTONS, PRIVACY_POLICY); K(HELP_SCREEN, BUTTONS, USER_AGREEMENT);
        K(HELP_SCREEN, LABELS, TITLE_HELP);
        K(IN_APP_SCREEN, BUTTONS, RESTORE); K(IN_APP_SCREEN, BUTTONS, PRIVACY_POLICY);
        K(IN_APP_SCREEN, BUTTONS, USER_AGREEMENT); K(IN_APP_SCREEN, LABELS, TITLE_IN_APP);
        K(CREATE_TABLE_SCREEN, BUTTONS, TEAM); K(CREATE_TABLE_SCREEN, BUTTONS, FOLD);
        K(CREATE_TABLE_SCREEN, BUTTONS, ASSIST); K(CREATE_TABLE_SCREEN, BUTTONS, MIN_CHIP);
        K(CREATE_TABLE_SCREEN, BUTTONS, NUM_TURNS); K(CREATE_TABLE_SCREEN, BUTTONS, CREATE_TABLE);
        K(CREATE_TABLE_SCREEN, BUTTONS, CANCEL); K(CREATE_TABLE_SCREEN, LABELS, TITLE_CREATE_TABLE);
        K(SELECT_TABLE_SCREEN, LABELS, NO_ACTIVE_TABLE);
        K(LEADERBOARD_SCREEN, LABELS, TITLE_LEADERBOARD);
        K(GAME_SCREEN, BUTTONS, LEAVE_TABLE); K(GAME_SCREEN, BUTTONS, ALIGN_SERIAL);
        K(GAME_SCREEN, BUTTONS, ALIGN_DOUBLE); K(GAME_SCREEN, BUTTONS, OPEN_SERIAL);
        K(GAME_SCREEN, BUTTONS, OPEN_DOUBLE); K(GAME_SCREEN, BUTTONS, REDO); K(GAME_SCREEN, BUTTONS, HARVEST_BLOCK);
        // Leads to the same pair as COMMONS, LABELS, TEAM; the two list entries hold equal
        // pointers.
        K(GAME_SCREEN, LABELS, TEAM_ENABLED); K(GAME_SCREEN, LABELS, FOLD_ENABLED);
        K(GAME_SCREEN, LABELS, ASSIST_ENABLED); K(GAME_SCREEN, LABELS, TEAM_DISABLED);
        K(GAME_SCREEN, LABELS, FOLD_DISABLED); K(GAME_SCREEN, LABELS, ASSIST_DISABLED);
        K(GAME_SCREEN, LABELS, TITLE_GAME_RESULT); K(GAME_SCREEN, LABELS, ALERT_START_COUNT);
        K(GAME_SCREEN, LABELS, ALERT_PLAYERS_WAITING); K(GAME_SCREEN, LABELS, ALERT_NO_ALIGN_SET);
        K(GAME_SCREEN, LABELS, ALERT_NO_ALIGN_DOUBLE); K(GAME_SCREEN, LABELS, ALERT_NO_OPEN_SET);
        K(GAME_SCREEN, LABELS, ALERT_NO_OPEN_DOUBLE); K(GAME_SCREEN, LABELS, ALERT_ALREADY_DRAWN_LEFT);
        K(GAME_SCREEN, LABELS, ALERT_ALREADY_DRAWN); K(GAME_SCREEN, LABELS, ALERT_FIRST_TURN_WARNING);
        K(GAME_SCREEN, LABELS, ALERT_NOT_YOUR_TURN); K(GAME_SCREEN, LABELS, ALERT_DRAW_BLOCK_BEFORE);
        K(GAME_SCREEN, LABELS, ALERT_MUST_OPENED_LEFT_DRAWN); K(GAME_SCREEN, LABELS, ALERT_YOU_MUST_OPEN_BEFORE_HARVEST);
        K(CHAT_MODULE, BUTTONS, HI); K(CHAT_MODULE, BUTTONS, GOOD_LUCK); K(CHAT_MODULE, BUTTONS, CONGRATS);
        K(CHAT_MODULE, BUTTONS, THANKS); K(CHAT_MODULE, BUTTONS, PLEASE_QUICK); K(CHAT_MODULE, BUTTONS, SEND);
        K(CHAT_MODULE, LABELS, TEAM); K(CHAT_MODULE, LABELS, FOLD); K(CHAT_MODULE, LABELS, ASSIST);
        K(TOURNAMENTS_SCREEN, BUTTONS, BRONZE_TOURNAMENT); K(TOURNAMENTS_SCREEN, BUTTONS, SILVER_TOURNAMENT);
        K(TOURNAMENTS_SCREEN, BUTTONS, GOLD_TOURNAMENT); K(TOURNAMENTS_SCREEN, LABELS, TEAM);
        K(TOURNAMENTS_SCREEN, LABELS, FOLD); K(TOURNAMENTS_SCREEN, LABELS, ASSIST);
#undef K
        return k;
    }();
    return keys;
}

// Walks the list from the start and compares all three names exactly, including case. COMMONS,
// LABELS, TEAM is found; COMMONS, BUTTONS, TEAM is not, since the group is part of the key. The
// pointer belongs to the table and must not be deleted.
const TextEntry* LS::find(const std::string& section, const std::string& group, const std::string& key) {
    for (const auto& k : allKeys())
        if (k.section == section && k.group == group && k.key == key) return k.entry;
    return nullptr;
}

// Works on its own copy, so the table's text stays as it is. With second left out, a "$2" is
// replaced by nothing. "$10" counts as "$1" followed by a 0.
std::string LS::replace(std::string text, const std::string& first, const std::string& second) {
    // Both places are found in the original text, so a value that itself
    // contains "$2" is not replaced again.
    auto p1 = text.find("$1");
    auto p2 = text.find("$2");
    // The later mark is replaced first, because a replacement shifts what follows it. In "$1 of
    // $2" the marks are at 0 and 6; putting 100 in at 0 first would move "$2" to 7 and make 6
    // wrong.
    if (p1 != std::string::npos && p2 != std::string::npos && p2 > p1) {
        text.replace(p2, 2, second);
        text.replace(p1, 2, first);
    } else {
        // Here "$2" comes before "$1", or at least one of them is absent. Changing "$1" first
        // again leaves the earlier position valid: "$2-$1" with a and b becomes "$2-a", then
        // "b-a".
        if (p1 != std::string::npos) text.replace(p1, 2, first);
        if (p2 != std::string::npos) text.replace(p2, 2, second);
    }
    return text;
}

}  // namespace okey
