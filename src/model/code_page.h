#pragma once
// The module prints in code page 852; the PC edits in 1250. While automatic recoding is on, texts
// are converted on their way to and from the module; while it is off, bytes pass unchanged. The
// caller passes the switch at every call, so a change takes effect at the next conversion.
#include <string>
#include <string_view>

// 1250 -> 852. Stops at the first character 852 cannot hold: the text before it is converted
// and the rest is dropped. Off, or iconv unavailable: the text unchanged. Same length otherwise.
std::string ToDeviceCodePage(std::string_view text, bool autoRecode);
// 852 -> 1250, with the same rules.
std::string FromDeviceCodePage(std::string_view text, bool autoRecode);
