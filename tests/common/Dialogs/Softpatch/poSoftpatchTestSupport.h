/*
 * Supplies the data a softpatch model works on and reads a single library mode from text. A test
 * sets up the struct, takes a model of one variant from Model, lets it act and compares the arrays
 * through the vector getters. A model is given the addresses of the members, so the struct has to
 * stay in place while a model of it is in use.
 */
#pragma once

#include "Library/ConfigFile/poConfigFile.h"
#include "common/Dialogs/Softpatch/poSoftpatchModel.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "tests/common/CustomProperties/Patch/poPatchTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

// The port's side of a softpatch: the four arrays, the offsets and the flex
// options, as an output port holds them, and a model of each variant over
// them.
struct poSoftpatchArrays
{
    poSoftpatchArrays()
    {
        // The start is a one-to-one patch: channel 5 takes source 5 and has no second or third
        // source. The loop bound must equal the 512 of the arrays and getters, or entries stay
        // unset or are written past the end.
        for (int i = 0; i < poSoftpatchModel::kChannels; ++i)
        {
            m_Primary[i] = i;
            m_Secondary[i] = poSoftpatchModel::kNoSource;
            m_Tertiary[i] = poSoftpatchModel::kNoSource;
            m_Merge[i] = 0;
        }
    }

    poSoftpatchModel Model(int variant)
    {
        switch (variant)
        {
        case 0:
            return poSoftpatchModel::DualCustom(&m_PrimaryOffset, &m_SecondaryOffset, m_Merge);
        case 1:
            return poSoftpatchModel::Generation1(m_Primary, m_Secondary, m_Merge);
        case 2:
            return poSoftpatchModel::Generation2(m_Primary, m_Secondary, m_Merge, &m_FlexMode, &m_FlexNumber,
                                                 &m_FlexType, &m_FlexChannel);
        default:
            return poSoftpatchModel::Generation3(m_Primary, m_Secondary, m_Tertiary, m_Merge);
        }
    }

    std::vector<int> Primary() const { return std::vector<int>(m_Primary, m_Primary + 512); }
    std::vector<int> Secondary() const { return std::vector<int>(m_Secondary, m_Secondary + 512); }
    std::vector<int> Tertiary() const { return std::vector<int>(m_Tertiary, m_Tertiary + 512); }
    std::vector<int> Merge() const { return std::vector<int>(m_Merge, m_Merge + 512); }

    int m_Primary[512];
    int m_Secondary[512];
    int m_Tertiary[512];
    int m_Merge[512];
    int m_PrimaryOffset = 0;
    int m_SecondaryOffset = 0;
    int m_FlexMode = 0;
    int m_FlexNumber = -1;
    int m_FlexType = -1;
    int m_FlexChannel = 1;
};

// A library mode read from the text of one "fixture" block, as the library
// reads it.
inline std::unique_ptr<poLibFixture> poReadLibMode(const std::string& text)
{
    luTemporaryFolder folder;
    luScriptedPrompt prompt;
    poConfigFile file(folder.Put("fixture.txt", text));
    static const wchar_t* const kFixture[] = {L"fixture", nullptr};
    // Stops on the first line whose keyword is entry 0 of the list, since the constructor below
    // carries on from there. Text without such a line is read to its end and a mode is still
    // built.
    while (file.ReadLine() && file.GetStringIndex(kFixture, -1) != 0)
        ;
    return std::unique_ptr<poLibFixture>(new poLibFixture(file, "M", "F", "X"));
}
