// The files of the configuration folder "conf", relative to the working
// directory in which the desktop program runs (the project folder, or the
// per-user folder that the installed launcher prepares). The one place
// that spells these names.
#pragma once

namespace tessaly {

inline constexpr const char* config_folder = "conf";
inline constexpr const char* key_file_name = "tt.hed";
// Protected mode's key, beside the key file; made only by tessaly-cli
// new-protected-key.
inline constexpr const char* protected_key_file_name = "pk.hed";

inline constexpr const char* key_file_path = "./conf/tt.hed";
inline constexpr const char* protected_key_file_path = "./conf/pk.hed";
inline constexpr const char* initial_folder_path = "./conf/dpath.hed";
inline constexpr const char* icon_path = "conf/favicon.ico";
inline constexpr const char* manual_path = "conf/sreadme.txt";
inline constexpr const char* text_editor_notes_path = "conf/stexteditor.txt";

// The files that come with the program, copied into a user's own conf/.
inline constexpr const char* supplied_config_files[] = {"favicon.ico", "sreadme.txt",
                                                        "stexteditor.txt"};

}  // namespace tessaly
