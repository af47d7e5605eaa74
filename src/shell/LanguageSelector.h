/*
 * Declares the pair type and the nested tables through which screens reach their texts as section,
 * group and key, for example COMMONS.LABELS.TEAM. Choosing a language sets one shared code, and
 * each read of an entry picks its half by that code, so a language has to be chosen before texts
 * are read. Names known only at run time go through find(), which rests on the key list. A new
 * text needs a pair, a member in its struct, a place in that table's initializer and a line in the
 * key list.
 */
#pragma once
// The interface texts in Turkish and English, grouped by screen. Aliases are
// references to the very entry of COMMONS they share, so one change of words
// shows on every screen that offers the option.

#include <string>
#include <vector>

namespace okey {

// One text in both languages, so a switch needs no loading. The members are filled by position,
// and the initializers of the pairs rely on their order, Turkish then English.
struct TextEntry {
    std::string tr;
    std::string en;
    // The text in the current language; empty before a language is chosen.
    const std::string& text() const;
    // Lets an entry be passed where a string is expected. Template argument deduction ignores it,
    // so joining an entry to a string with + needs text().
    operator const std::string&() const { return text(); }  // NOLINT: read like a text
};

class LanguageSelector {
public:
    // Reference members bind once, when the table is initialized by position; such a struct cannot
    // be default-made or assigned. Reordering the members without reordering the initializer
    // compiles and mixes up the texts.
    struct CommonsButtons { const TextEntry &BACK, &CANCEL, &OK, &YES, &NO, &SEND; };
    struct CommonsLabels {
        const TextEntry &LEVEL, &TEAM, &FOLD, &ASSIST, &MIN_CHIP, &NUM_TURNS, &ALERT_LOGGING_IN,
            &ALERT_COULD_NOT_CONNECT, &ALERT_FACEBOOK_LOGIN, &ALERT_FACEBOOK_LOGOUT;
    };
    struct Commons { CommonsButtons BUTTONS; CommonsLabels LABELS; };

    struct EnteranceButtons { const TextEntry &FACEBOOK_LOGIN, &GUEST_LOGIN; };
    // Serves both Enterance and MainTopBar, whose one label is the same entry.
    struct LevelLabels { const TextEntry& LEVEL; };
    struct Enterance { EnteranceButtons BUTTONS; LevelLabels LABELS; };

    struct MainTopBarButtons { const TextEntry &BONUS_READY, &BUY_CHIP; };
    struct MainTopBar { MainTopBarButtons BUTTONS; LevelLabels LABELS; };

    struct MainScreenButtons {
        const TextEntry &TOURNAMENTS, &FRIENDS, &HELP, &QUICK_PLAY, &SELECT_TABLE, &CREATE_TABLE, &LEADERBOARD;
    };
    // There is no LABELS member, so find() gives null for "LABELS" of MAIN_SCREEN.
    struct MainScreen { MainScreenButtons BUTTONS; };

    struct GeneralOptionsButtons {
        const TextEntry &SOUND, &VIBRATION, &NOTIFICATION, &GAME_INVITATION, &FRIENDSHIP_INVITIATION, &LANGUAGE,
            &TEAM, &FOLD, &ASSIST, &MIN_CHIP, &NUM_TURNS, &FACEBOOK_LOGIN, &FACEBOOK_LOGOUT;
    };
    struct GeneralOptionsLabels { const TextEntry& TITLE_OPTIONS; };
    struct GeneralOptions { GeneralOptionsButtons BUTTONS; GeneralOptionsLabels LABELS; };

    struct PlayerProfileButtons { const TextEntry &TO_COMPLAIN, &MISSIONS, &ADD_FRIEND; };
    struct PlayerProfileLabels {
        const TextEntry &LEVEL, &NUM_GAME_PLAYED, &NUM_GAME_WON, &WIN_PERCANTAGE, &TITLE_PLAYER_PROFILE,
            &ALERT_TITLE_REPORT, &ALERT_DESC_REPORT;
    };
    struct PlayerProfile { PlayerProfileButtons BUTTONS; PlayerProfileLabels LABELS; };

    // Gives screens without button texts a BUTTONS member all the same, so their tables keep the
    // shape of the others, with labels second in the initializer.
    struct NoButtons {};
    struct FriendsLabels { const TextEntry &TITLE_INVITATION, &TITLE_FRIENDS, &MY_FRIENDS, &FACEBOOK_FRIENDS, &ONLINE_PLAYERS; };
    struct Friends { NoButtons BUTTONS; FriendsLabels LABELS; };

    struct HelpButtons { const TextEntry &HOW_TO_PLAY, &TOURNAMENT_RULES, &PRIVACY_POLICY, &USER_AGREEMENT; };
    struct HelpLabels { const TextEntry& TITLE_HELP; };
    struct Help { HelpButtons BUTTONS; HelpLabels LABELS; };

    struct InAppButtons { const TextEntry &RESTORE, &PRIVACY_POLICY, &USER_AGREEMENT; };
    struct InAppLabels { const TextEntry& TITLE_IN_APP; };
    struct InApp { InAppButtons BUTTONS; InAppLabels LABELS; };

    struct CreateTableButtons { const TextEntry &TEAM, &FOLD, &ASSIST, &MIN_CHIP, &NUM_TURNS, &CREATE_TABLE, &CANCEL; };
    struct CreateTableLabels { const TextEntry& TITLE_CREATE_TABLE; };
    struct CreateTable { CreateTableButtons BUTTONS; CreateTableLabels LABELS; };

    struct SelectTableLabels { const TextEntry& NO_ACTIVE_TABLE; };
    struct SelectTable { NoButtons BUTTONS; SelectTableLabels LABELS; };

    struct LeaderboardLabels { const TextEntry& TITLE_LEADERBOARD; };
    struct Leaderboard { NoButtons BUTTONS; LeaderboardLabels LABELS; };

    struct GameScreenButtons {
        const TextEntry &LEAVE_TABLE, &ALIGN_SERIAL, &ALIGN_DOUBLE, &OPEN_SERIAL, &OPEN_DOUBLE, &REDO, &HARVEST_BLOCK;
    };
    // The _ENABLED names are the shared entries TEAM, FOLD and ASSIST, while the _DISABLED ones
    // have texts of their own. ALERT_START_COUNT and ALERT_NO_OPEN_SET contain marks that
    // replace() must fill before they are shown.
    struct GameScreenLabels {
        const TextEntry &TEAM_ENABLED, &FOLD_ENABLED, &ASSIST_ENABLED, &TEAM_DISABLED, &FOLD_DISABLED,
            &ASSIST_DISABLED, &TITLE_GAME_RESULT, &ALERT_START_COUNT, &ALERT_PLAYERS_WAITING, &ALERT_NO_ALIGN_SET,
            &ALERT_NO_ALIGN_DOUBLE, &ALERT_NO_OPEN_SET, &ALERT_NO_OPEN_DOUBLE, &ALERT_ALREADY_DRAWN_LEFT,
            &ALERT_ALREADY_DRAWN, &ALERT_FIRST_TURN_WARNING, &ALERT_NOT_YOUR_TURN, &ALERT_DRAW_BLOCK_BEFORE,
            &ALERT_MUST_OPENED_LEFT_DRAWN, &ALERT_YOU_MUST_OPEN_BEFORE_HARVEST;
    };
    struct GameScreen { GameScreenButtons BUTTONS; GameScreenLabels LABELS; };

    struct ChatButtons { const TextEntry &HI, &GOOD_LUCK, &CONGRATS, &THANKS, &PLEASE_QUICK, &SEND; };
    // The switched-on option names; Chat and Tournaments offer them under their plain names,
    // unlike GameScreenLabels.
    struct OptionLabels { const TextEntry &TEAM, &FOLD, &ASSIST; };
    struct Chat { ChatButtons BUTTONS; OptionLabels LABELS; };

    struct TournamentsButtons { const TextEntry &BRONZE_TOURNAMENT, &SILVER_TOURNAMENT, &GOLD_TOURNAMENT; };
    struct Tournaments { TournamentsButtons BUTTONS; OptionLabels LABELS; };

    static const Commons COMMONS;
    static const Enterance ENTERANCE_SCREEN;
    static const MainTopBar MAIN_TOP_BAR;
    static const MainScreen MAIN_SCREEN;
    static const GeneralOptions GENERAL_OPTIONS;
    static const PlayerProfile PLAYER_PROFILE;
    static const Friends FRIENDS_SCREEN;
    static const Help HELP_SCREEN;
    static const InApp IN_APP_SCREEN;
    static const CreateTable CREATE_TABLE_SCREEN;
    static const SelectTable SELECT_TABLE_SCREEN;
    static const Leaderboard LEADERBOARD_SCREEN;
    static const GameScreen GAME_SCREEN;
    static const Chat CHAT_MODULE;
    static const Tournaments TOURNAMENTS_SCREEN;

    // The current language code ("tr" or "en"); empty until one is chosen.
    static const std::string& language();
    // The code given becomes the language.
    static void selectLanguage(const std::string& code);
    // The stored or device language: LANGUAGE of OptionsPool.
    static void selectLanguage();

    // Looks an entry up by names ("COMMONS", "LABELS", "TEAM"); null if absent.
    static const TextEntry* find(const std::string& section, const std::string& group, const std::string& key);
    // The names are copies, while the entry is a pointer to a pair owned by the table. Aliases
    // such as COMMONS.LABELS.TEAM and CHAT_MODULE.LABELS.TEAM have different names and the same
    // pointer.
    struct KeyInfo {
        std::string section, group, key;
        const TextEntry* entry;
    };
    // Every key of the table, aliases included, in table order.
    static const std::vector<KeyInfo>& allKeys();

    // Replaces the first "$1" and the first "$2" of a text.
    static std::string replace(std::string text, const std::string& first, const std::string& second = {});
};

}  // namespace okey
