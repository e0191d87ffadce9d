/*
 * Reads and writes whole files in binary mode, so no line end is translated; writing replaces what
 * the file held.
 */
#include "tests/support/luFileBytes.h"

#include <fstream>
#include <sstream>

std::string luFileBytes::Read(const wxString& path)
{
    std::ifstream in(path.fn_str().data(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void luFileBytes::Write(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.fn_str().data(), std::ios::binary);
    out << bytes;
}
