#pragma once

#include <microhttpd.h>

#include <wx/string.h>

#include <cstddef>
#include <string>

// What the web server takes of a request head, judged as it arrives: a
// target too long or with more query parameters than a request of ours
// has (414, before the library records them), then the whole head (431
// when too long, 405 for another method than GET and HEAD, 413 for a
// body), and its bytes read as text. Called on the library's thread.
class luWebRequestHead
{
public:
    // The raw target alone is refused.
    static bool TargetRefused(const std::string& target);
    // The status the whole head is refused with, 0 when it is taken.
    static unsigned Refusal(MHD_Connection* connection, const std::string& method, const std::string& target,
                            const std::string& version);
    // Request bytes as text: UTF-8 where they are, byte by byte otherwise.
    static wxString ToText(const std::string& bytes);

private:
    // The parameters the library records for a raw request target: one
    // for every piece of the query between "&", empty ones too.
    static size_t CountParameters(const std::string& target);
    // The bytes of a request head as sent without extra blanks: the
    // request line and every header line with their line ends, and the
    // empty line.
    static size_t Size(MHD_Connection* connection, const std::string& method, const std::string& target,
                       const std::string& version);
};
