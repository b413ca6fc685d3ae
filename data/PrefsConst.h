#pragma once

namespace game {

// Keys of the settings store shared by several parts of the game.
struct PrefsConst {
    static constexpr const char* PREFS_APP_ENTRY_KEY = "Prefs_App_Entry";
    static constexpr const char* PREFS_LOGIN_DATA_KEY = "Prefs_UserInfo";
    static constexpr const char* PREFS_LOGIN_CID_KEY = "Prefs_CidData";
    // Keys of the framework accessors of PrefsTools.
    static constexpr const char* PREFS_GUIDE_KEY = "Prefs_Guide";
    static constexpr const char* PREFS_GUIDE01_COUNT_KEY = "Prefs_Guide01_Count";
    static constexpr const char* PREFS_GUIDE02_COUNT_KEY = "Prefs_Guide02_Count";
    static constexpr const char* PREFS_API_ENV_KEY = "Prefs_Api_Env";
    static constexpr const char* PREFS_GAME_REVIEW_KEY = "Prefs_Game_Review";
    static constexpr const char* PREFS_FIND_COUNT_KEY = "Prefs_Find_Count";
};

}  // namespace game
