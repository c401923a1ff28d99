// textcodec.h — header and stream-title texts from servers as UTF-8: taken as sent when
// they are valid UTF-8, read as Windows-1252 otherwise (servers commonly send Latin-1).
#pragma once
#include <string>
#include <string_view>

namespace Audio::Net {

bool IsValidUtf8(std::string_view bytes);
std::string Utf8FromWindows1252(std::string_view bytes);
std::string TextAsUtf8(std::string_view bytes);

} // namespace Audio::Net
