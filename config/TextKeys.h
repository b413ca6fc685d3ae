/*
 * Gives each text key a compile-time name, so a mistyped key fails to compile instead of failing a
 * lookup at run time. The identifier repeats the value except where the value holds characters
 * that C++ does not allow in a name. Keys for the game's own table come first and the framework's
 * keys follow; two functions declared at the end return these groups as lists. Nothing in this
 * header ties a constant to its list.
 */
#pragma once

// Every text key the code asks for. Pages take their keys from here, so that the key
// coverage test sees each one; title keys come from the title table.

#include <string_view>
#include <vector>

namespace game::TextKey {

// Each view points at a string literal, which lives as long as the program, so a key may be stored
// or passed on without copying its text. Being inline, a constant is one object shared by all
// source files that include this header.
inline constexpr std::string_view Lucky_Draw = "Lucky_Draw";
inline constexpr std::string_view Tasks = "Tasks";
inline constexpr std::string_view Store = "Store";
inline constexpr std::string_view Start = "Start";
inline constexpr std::string_view Level = "Level";
// Letter case is part of a key. The index of LocalizationScriptable is a std::map that compares
// whole strings byte by byte, so "after" and "After" would be two different keys.
inline constexpr std::string_view after = "after";
inline constexpr std::string_view Come_back_tomorrow = "Come_back_tomorrow";
inline constexpr std::string_view Open = "Open";
inline constexpr std::string_view All_Level_Clear = "All_Level_Clear";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view Unlock_in_level = "Unlock_in_level";
inline constexpr std::string_view Prop_Magnifier = "Prop_Magnifier";
inline constexpr std::string_view Prop_Magnifier_Describe = "Prop_Magnifier_Describe";
inline constexpr std::string_view Prop_Time_Freeze = "Prop_Time_Freeze";
inline constexpr std::string_view Prop_Time_Freeze_Describe = "Prop_Time_Freeze_Describe";
inline constexpr std::string_view Prop_Shake = "Prop_Shake";
inline constexpr std::string_view Prop_Shake_Describe = "Prop_Shake_Describe";
inline constexpr std::string_view Buy_Energy = "Buy_Energy";
// The spelling of the value has to match the Key column of the table exactly. Correcting it here
// alone would break the match, so value and table change together.
inline constexpr std::string_view Buy_Pros = "Buy_Pros";
inline constexpr std::string_view Free = "Free";
inline constexpr std::string_view Operate_too_fast = "Operate_too_fast";
inline constexpr std::string_view free_attempts_used_up = "free_attempts_used_up";
inline constexpr std::string_view Not_enough_coins = "Not_enough_coins";
inline constexpr std::string_view Purchased_successfully = "Purchased_successfully";
inline constexpr std::string_view Buy = "Buy";
// A separate key from Not_enough_coins, with its own text; neither stands in for the other.
inline constexpr std::string_view Insufficient_coins_watching_Ads =
    "Insufficient_coins_watching_Ads";
inline constexpr std::string_view You_got = "You_got";
inline constexpr std::string_view Reward = "Reward";
inline constexpr std::string_view Confirm = "Confirm";
inline constexpr std::string_view Spin = "Spin";
inline constexpr std::string_view lucky_draws_used_up = "lucky_draws_used_up";
inline constexpr std::string_view Lucky_draw_underway = "Lucky_draw_underway";
inline constexpr std::string_view Treasure_Chest = "Treasure_Chest";
// Upper and lower case are mixed within this key and in directly_Claim and can_Reward, so the case
// cannot be worked out from a general rule.
inline constexpr std::string_view direct_Open = "direct_Open";
inline constexpr std::string_view Shorten_Time = "Shorten_Time";
inline constexpr std::string_view treasure_used_up = "treasure_used_up";
inline constexpr std::string_view Nothing = "Nothing";
inline constexpr std::string_view Daily_Quests = "Daily_Quests";
inline constexpr std::string_view Claim = "Claim";
inline constexpr std::string_view Challenge = "Challenge";
inline constexpr std::string_view Have_Claimed = "Have_Claimed";
inline constexpr std::string_view can_Reward = "can_Reward";
inline constexpr std::string_view Completed = "Completed";
// This key and the next two say "pro" where the item keys above say "Prop"; both spellings are the
// literal keys to look up.
inline constexpr std::string_view Use_shuffle_pro_times_day = "Use_shuffle_pro_times_day";
inline constexpr std::string_view time_freeze_pro_times_day = "time_freeze_pro_times_day";
inline constexpr std::string_view magnifying_glass_pro_times_day = "magnifying_glass_pro_times_day";
inline constexpr std::string_view Complete_levels_day = "Complete_levels_day";
inline constexpr std::string_view Level_Up_Rewards = "Level_Up_Rewards";
inline constexpr std::string_view directly_Claim = "directly_Claim";
inline constexpr std::string_view Double_Rewards = "Double_Rewards";
inline constexpr std::string_view Manage_Account = "Manage_Account";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Feedback = "Feedback";
inline constexpr std::string_view Privacy_policy = "Privacy_policy";
// Starts in lower case while the next key, also about the nickname, starts in upper case.
inline constexpr std::string_view nickname_too_long = "nickname_too_long";
inline constexpr std::string_view Nickname_modified_successfully = "Nickname_modified_successfully";
inline constexpr std::string_view Insufficient_energy = "Insufficient_energy";
// The value has a comma after "energy" that the identifier cannot carry. Building the key from the
// identifier's name would therefore give a different string.
inline constexpr std::string_view Not_enough_energy_recovering = "Not_enough_energy,_recovering";
inline constexpr std::string_view go_Buy = "go_Buy";
inline constexpr std::string_view Remaining = "Remaining";
inline constexpr std::string_view Notice = "Notice";
inline constexpr std::string_view Refill_Energy_Successfully = "Refill_Energy_Successfully";
inline constexpr std::string_view Continue = "Continue";
inline constexpr std::string_view Extra_Reward = "Extra_Reward";
inline constexpr std::string_view Give_Up = "Give_Up";
inline constexpr std::string_view Watch_Ad = "Watch_Ad";
inline constexpr std::string_view New_Items = "New_Items";
inline constexpr std::string_view Happy_Claim = "Happy_Claim";
inline constexpr std::string_view Level_Complete = "Level_Complete";
inline constexpr std::string_view Home = "Home";
inline constexpr std::string_view Next = "Next";
// Insufficient_energy is a prefix of this key. Lookups in the index match whole keys, so the two
// do not collide.
inline constexpr std::string_view Insufficient_energy_back_to_home =
    "Insufficient_energy_back_to_home";
inline constexpr std::string_view Out_of_Box = "Out_of_Box";
inline constexpr std::string_view Remove_the_items_confirm = "Remove_the_items_confirm";
inline constexpr std::string_view Remove_all = "Remove_all";
// The 1 is a fixed part of the key, not a position to fill in as "{0}" is in a translated text.
inline constexpr std::string_view Remove_1_item = "Remove_1_item";
inline constexpr std::string_view Time_up = "Time_up";
// Differs from the next key only in the case of two letters, yet they are two entries in a
// case-sensitive index. Merging them, or comparing keys without regard to case, would lose one of
// the texts.
inline constexpr std::string_view extra_time = "extra_time";
inline constexpr std::string_view Extra_Time = "Extra_Time";
inline constexpr std::string_view Add_Time = "Add_Time";
inline constexpr std::string_view Challenge_Failed = "Challenge_Failed";
inline constexpr std::string_view Retry = "Retry";
inline constexpr std::string_view confirm_exit_current_challenge = "confirm_exit_current_challenge";
inline constexpr std::string_view Exit = "Exit";
inline constexpr std::string_view Resume = "Resume";
inline constexpr std::string_view exit_the_application = "exit_the_application";
inline constexpr std::string_view Cancel = "Cancel";
inline constexpr std::string_view explain = "explain";
// The value contains an apostrophe, which the identifier leaves out.
inline constexpr std::string_view Dont_agree = "Don't_agree";
inline constexpr std::string_view Agree = "Agree";
// The value begins with a space, which the identifier does not show. The space counts in an exact
// comparison, so trimming the key would make it a different one.
inline constexpr std::string_view need_agree_Policy = " need_agree_Policy";
inline constexpr std::string_view not_agree_explain = "not_agree_explain";
inline constexpr std::string_view Quit_application = "Quit_application";
inline constexpr std::string_view Look_again = "Look_again";
inline constexpr std::string_view Suggestion = "Suggestion";
inline constexpr std::string_view Submit = "Submit";
inline constexpr std::string_view Terms_of_Service = "Terms_of_Service";
inline constexpr std::string_view Contact_optional = "Contact_optional";
inline constexpr std::string_view Guide_Tap_Glowing = "Guide_Tap_Glowing";
// The player record could not be saved several times in a row.
inline constexpr std::string_view Save_failed = "Save_failed";

// Framework translation service (native dialogs).
inline constexpr std::string_view ndlg_title_tip = "ndlg_title_tip";
inline constexpr std::string_view ndlg_btn_cancel = "ndlg_btn_cancel";
// Distinct from the game's own Confirm key: the two belong to different translation sources, so
// one cannot replace the other.
inline constexpr std::string_view ndlg_btn_confirm = "ndlg_btn_confirm";
inline constexpr std::string_view ndlg_find_desc = "ndlg_find_desc";
inline constexpr std::string_view ndlg_btn_giveup_get = "ndlg_btn_giveup_get";
inline constexpr std::string_view ndlg_btn_confirm_get = "ndlg_btn_confirm_get";
inline constexpr std::string_view ndlg_quit_sticker_desc = "ndlg_quit_sticker_desc";
inline constexpr std::string_view ndlg_reset_sticker = "ndlg_reset_sticker";
inline constexpr std::string_view ndlg_goon_sticker_desc = "ndlg_goon_sticker_desc";
inline constexpr std::string_view ndlg_btn_continue_sticker = "ndlg_btn_continue_sticker";
inline constexpr std::string_view ndlg_quit_app_desc = "ndlg_quit_app_desc";
inline constexpr std::string_view ndlg_btn_leave = "ndlg_btn_leave";
inline constexpr std::string_view ndlg_btn_remain = "ndlg_btn_remain";

}  // namespace game::TextKey

namespace game {

// The keys above, for the coverage test: game-table keys, then framework keys.
const std::vector<std::string_view>& UsedTextKeys();
// C++ offers no plain way to walk the constants of a namespace, so a key added above reaches the
// coverage test only once it is also put in the matching list. Both functions return a reference
// to a list they do not hand over, so callers must not expect to own it.
const std::vector<std::string_view>& FrameworkTextKeys();

}  // namespace game
