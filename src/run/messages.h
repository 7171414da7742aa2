// The system's texts, in code page 932; messages.cpp shows each one
// readably above its bytes.
#pragma once

extern const char msg_usage_title[];
extern const char msg_usage_syntax[];
extern const char msg_usage_step[];
extern const char msg_usage_first[];
extern const char msg_usage_save[];
extern const char msg_usage_view[];
extern const char msg_usage_name[];
extern const char msg_bad_option[];
extern const char msg_name_too_long[];
extern const char msg_no_source_name[];
extern const char msg_source_not_found[];
extern const char msg_source_unreadable[];
extern const char msg_bad_combination[];
extern const char msg_bad_depth_data[];
extern const char msg_run_aborted[];
extern const char msg_recording_clash[];
extern const char msg_change_extension[];
extern const char msg_recording_exists[];
extern const char msg_recording_uncreatable[];
extern const char msg_recording_write_failed[];
