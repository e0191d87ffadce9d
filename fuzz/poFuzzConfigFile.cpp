#include "Library/ConfigFile/poConfigFile.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <unistd.h>

namespace
{
// A folder of this process's own for the two files, removed at exit.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        char pattern[] = "/tmp/poltra-fuzz-config-XXXXXX";
        if (mkdtemp(pattern))
            m_Path = pattern;
        poFuzzCheck(!m_Path.empty(), "config file: no temporary folder");
    }

    ~FuzzFolder()
    {
        std::remove(File(kMain).c_str());
        std::remove(File(kIncluded).c_str());
        rmdir(m_Path.c_str());
    }

    std::string File(const char* name) const { return m_Path + "/" + name; }

    static constexpr const char* kMain = "main.cfg";
    static constexpr const char* kIncluded = "inc.cfg";

private:
    std::string m_Path;
};

// Writes the bytes, each ".." made "._" and zero bytes left out: no
// include can then name anything outside the folder (the parser puts the
// folder in front of every name, and no text in any encoding the reader
// detects can spell ".." without those bytes).
void WriteConfined(const std::string& path, const uint8_t* data, size_t size)
{
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            continue;
        if (data[i] == '.' && !text.empty() && text.back() == '.')
            text.push_back('_');
        else
            text.push_back(char(data[i]));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    poFuzzCheck(file != nullptr, "config file: cannot write the input");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

const wchar_t* const kKeywords[] = {L"Universe", L"Node", L"#include", L"Name", nullptr};

void CheckLine(const poConfigFile& file)
{
    const int count = file.GetItemCount();
    poFuzzCheck(count >= 0 && count <= poConfigFile::kMaxItems, "config file: item count out of range");
    file.GetStringIndex(kKeywords, -1);
    for (int n = -1; n <= count; ++n)
    {
        const int type = file.GetItemType(n);
        poFuzzCheck(type >= poCONFIG_ITEM_EMPTY && type <= poCONFIG_ITEM_TEXT,
                    "config file: unknown item type");
        const wchar_t* text = file.GetString(n);
        if (n < 0 || n >= count)
        {
            poFuzzCheck(type == poCONFIG_ITEM_EMPTY && file.GetInt(n) == 0,
                        "config file: missing item not empty");
            continue;
        }
        if (type == poCONFIG_ITEM_EMPTY)
            poFuzzCheck(text == nullptr, "config file: empty item with text");
        else
            poFuzzCheck(text && std::wcslen(text) <= size_t(poConfigFile::kLineLength),
                        "config file: item text longer than a line");
        if (type == poCONFIG_ITEM_INT)
        {
            poFuzzCheck(file.GetInt(n) >= 0, "config file: negative integer");
            poFuzzCheck(file.GetReal(n) == float(file.GetInt(n)), "config file: integer and its real differ");
        }
        file.GetStringIndex(kKeywords, n);
    }
}
} // namespace

// A configuration file read line by line with every answer asked. The
// bytes up to the first zero byte are the file opened; those after it are
// "inc.cfg" in the same folder, which the seeds include.
int poFuzzConfigFile(const uint8_t* data, size_t size)
{
    static FuzzFolder folder;
    size_t mainSize = 0;
    while (mainSize < size && data[mainSize] != 0)
        ++mainSize;
    WriteConfined(folder.File(FuzzFolder::kMain), data, mainSize);
    const size_t rest = mainSize < size ? mainSize + 1 : size;
    WriteConfined(folder.File(FuzzFolder::kIncluded), data + rest, size - rest);

    // Syntax errors go to the user; here they are recorded and answered.
    luScriptedPrompt prompt;
    wxLogNull quiet;
    poConfigFile file(wxString::FromUTF8(folder.File(FuzzFolder::kMain).c_str()));
    // Each line is read once, and includes nest 16 deep at most, so the
    // lines of two files of this size end long before this.
    long lines = 0;
    while (file.ReadLine())
    {
        CheckLine(file);
        poFuzzCheck(++lines < 1000000, "config file: reading does not end");
    }
    CheckLine(file);
    return 0;
}
