/*
 * Sorts the items of a range line by their types into levels, name and option words, then derives
 * the middle level.
 */
#include "common/FixtureLibrary/poLibParameterRange.h"

#include "Library/ConfigFile/poConfigFile.h"

poLibParameterRange::poLibParameterRange(const poConfigFile& file, poLibParameter* parameter)
    : m_Parameter(parameter)
{
    int nameItem = 0;
    if (file.IsNumber(0) && file.IsNumber(1) && !file.GetText(2).empty())
    {
        m_From = file.GetInt(0);
        m_To = file.GetInt(1);
        nameItem = 2;
    }
    else if (file.IsNumber(0) && file.GetItemType(1) == poCONFIG_ITEM_TEXT)
    {
        m_From = m_To = file.GetInt(0);
        nameItem = 1;
    }
    m_Name = file.GetText(nameItem);
    for (int n = nameItem + 1; n < file.GetItemCount(); ++n)
    {
        const wxString word = file.GetText(n);
        if (word == "centre")
            m_Centre = true;
        else if (word == "noauto")
            m_NoAuto = true;
    }
    // Halves round down, so 0 to 255 gives 127. A range without levels has -1 at both ends and so
    // keeps -1.
    if (m_From < m_To)
        m_Middle = m_From + (m_To - m_From) / 2;
    else if (m_From == m_To)
        m_Middle = m_From;
}
