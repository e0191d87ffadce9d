#include "Library/Update/luZipUnpacker.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luTemporaryFolder.h"

#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

namespace
{
std::string g_Target;
size_t g_Files = 0;

// Everything below the folder lies below the target, and is a plain file
// or folder with no special permission bits.
int CheckOne(const char* path, const struct stat* info, int type, struct FTW* where)
{
    if (where->level == 0)
        return 0;
    const bool inside = std::strncmp(path, g_Target.c_str(), g_Target.size()) == 0 &&
                        (path[g_Target.size()] == 0 || path[g_Target.size()] == '/');
    poFuzzCheck(inside, "zip unpacker: wrote outside its folder");
    poFuzzCheck(type != FTW_SL && type != FTW_SLN, "zip unpacker: made a link");
    poFuzzCheck(S_ISREG(info->st_mode) || S_ISDIR(info->st_mode), "zip unpacker: made a special file");
    poFuzzCheck((info->st_mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0,
                "zip unpacker: gave special permissions");
    if (S_ISREG(info->st_mode))
        ++g_Files;
    return 0;
}
} // namespace

// The bytes as a downloaded archive, unpacked flat or with its folders (the
// first byte chooses) into a fresh folder: nothing may lie outside it, and
// the result is all of the archive or no file at all.
int poFuzzZipUnpacker(const uint8_t* data, size_t size)
{
    const luTemporaryFolder folder;
    poFuzzCheck(!folder.GetPath().empty(), "zip unpacker: no temporary folder");
    g_Target = std::string(folder.Path("t").fn_str());
    g_Files = 0;

    luZipUnpacker::Options options;
    options.m_Flatten = size == 0 || (data[0] & 1) == 0;
    options.m_MaxEntries = 64;
    options.m_MaxTotalBytes = 1 << 20;
    const luZipUnpacker::Result result =
        luZipUnpacker::Unpack(data, size, wxString::FromUTF8(g_Target.c_str()), options);
    poFuzzCheck(result.m_Ok == result.m_Error.empty(), "zip unpacker: success and error disagree");
    nftw(folder.GetPath().fn_str(), CheckOne, 16, FTW_PHYS);
    if (result.m_Ok)
        poFuzzCheck(g_Files == result.m_Files.size(), "zip unpacker: files and result disagree");
    else
        poFuzzCheck(g_Files == 0 && result.m_Files.empty(), "zip unpacker: a failure left files behind");
    return 0;
}
