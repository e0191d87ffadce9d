#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A ZIP archive written byte by byte, stored without compression, so a
// test can make entries no well-behaved writer makes: names with "..", a
// leading "/", links and devices.
class luRawZip
{
public:
    struct Entry
    {
        std::string m_Name; // as stored
        std::string m_Data;
        uint32_t m_UnixMode = 0100644; // file type and permissions
        bool m_Utf8Name = false;
    };

    static std::string Build(const std::vector<Entry>& entries);
};
