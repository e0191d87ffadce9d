#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <utility>
#include <vector>

class poUniverse;

// What the softpatch editor does, without its window: it points into the
// softpatch of one output port (its 512-entry source and merge arrays, the
// Dual Custom offsets or the flex options) and edits them in place, builds
// the texts of the editor's rows, keeps the parameter names of the fixtures
// patched to the source universes, and selects and assigns channels.
//
// Softpatch entries: 0..511 take source channel 1..512, 0x200 | v the fixed
// level v, 512 (a fixed level of 0) no source. Only the low nine bits are
// read as channel or level. Rows are output channels from 0. GUI thread.
class poSoftpatchModel
{
public:
    static constexpr int kChannels = 512;
    static constexpr int kNoSource = 512;
    static constexpr int kFixedBit = 0x200;
    static constexpr int kSources = 3;

    enum Increment
    {
        Decrement = 0,
        Same = 1,
        Increment = 2,
    };

    // The four variants: the pointers are the port's and must outlive the
    // model; unused ones stay null.
    static poSoftpatchModel DualCustom(int* primaryOffset, int* secondaryOffset, int* mergeModes);
    static poSoftpatchModel Generation1(int* primary, int* secondary, int* mergeModes);
    static poSoftpatchModel Generation2(int* primary, int* secondary, int* mergeModes, int* flexMode,
                                        int* flexUniverseNumber, int* flexUniverseType, int* flexChannel);
    static poSoftpatchModel Generation3(int* primary, int* secondary, int* tertiary, int* mergeModes);

    bool IsDualCustom() const { return m_DualCustom; }
    int GetGeneration() const { return m_Generation; }
    bool HasTertiary() const { return m_Tertiary != nullptr; }
    bool HasFlexOptions() const { return m_FlexMode != nullptr; }
    // The source array (0 primary, 1 secondary, 2 tertiary); null when the
    // variant has none.
    int* GetSource(int source) const;
    int GetMergeMode(int row) const { return m_MergeModes[row]; }

    // --- Rows ---
    // Columns: output, primary, secondary, [tertiary,] merge type.
    int GetColumnCount() const { return m_Tertiary ? 5 : 4; }
    int GetMergeColumn() const { return GetColumnCount() - 1; }
    // The untranslated name of a merge code in this variant; null for a
    // code outside its table.
    const char* GetMergeName(int code) const;
    // On generation 3, clears the sources that the row's merge mode does
    // not use (a channel that takes one source has no other). True when an
    // entry changed.
    bool ClearUnusedSources(int row);
    // The texts of a row; the merge column is left empty (and mergeKnown
    // false) for a code outside the variant's table. Does not write.
    std::vector<wxString> GetRowTexts(int row, bool viewParameters, bool* mergeKnown) const;
    // The text of one source entry, with the parameter name when wanted.
    wxString GetSourceText(int source, int value, bool viewParameters) const;

    // --- Parameter names ---
    // Records the names of the parameters of the fixtures patched to the
    // universe, for source 0, 1 or 2; a null universe does nothing.
    void AddParameterNames(poUniverse* universe, int source);
    const wxString& GetParameterName(int source, int channel) const
    {
        return m_ParameterNames[source][channel];
    }
    // The distinct parameter names of a source, in channel order: the text
    // after the first blank of each channel's names.
    wxArrayString GetParameterList(int source) const;

    // --- Selection (one flag per row) ---
    static void SelectPattern(std::vector<bool>& selected, int channels, int skip, int repeat, int begin,
                              int end);
    // Adds the rows whose source channel carries the parameter name. In
    // the Dual Custom variant the source channel is the output channel less
    // the source's offset.
    void SelectByParameter(std::vector<bool>& selected, const wxString& name, int source) const;

    // --- Editing (rows ascending) ---
    // Assigns a source channel (advancing by the increment, loop and
    // repeat) or a fixed level to the rows of the source.
    void SetChannels(const std::vector<int>& rows, int source, bool fixed, int value, int increment, int loop,
                     int repeat);
    void SetMergeMode(const std::vector<int>& rows, int code);
    // The items of the merge-type menu of this variant: menu id and
    // untranslated text.
    std::vector<std::pair<int, const char*>> GetMergeMenu() const;
    // The merge code a menu id stands for; -1 for another id.
    int GetMergeCodeOfMenu(int id) const;

    // Menu ids of the editor.
    enum
    {
        ID_SELECT_ALL = 6012,
        ID_SELECT_CLEAR = 6013,
        ID_SELECT_INVERT = 6014,
        ID_SELECT_ADVANCED = 6015,
        ID_MERGE_PRIMARY = 6016,
        ID_MERGE_SECONDARY = 6017,
        ID_MERGE_HTP = 6018,
        ID_MERGE_LTP = 6019,
        ID_MERGE_FLEX = 6020,
        ID_MERGE_TERTIARY = 6021,
        ID_MERGE_HTP_MAX = 6022,
        ID_MERGE_CONTROL = 6023,
        ID_MERGE_FADE = 6024,
        ID_PARAMETER_PRIMARY = 6025,
        ID_PARAMETER_SECONDARY = 6537,
        ID_PARAMETER_TERTIARY = 7049,
    };
    // The source and list index of a parameter menu id; false for another
    // id.
    static bool ParameterOfMenu(int id, int* source, int* index);

    // The port's settings, in place.
    bool m_DualCustom = false;
    int m_Generation = 1;
    int* m_PrimaryOffset = nullptr;
    int* m_SecondaryOffset = nullptr;
    int* m_FlexMode = nullptr;
    int* m_FlexUniverseNumber = nullptr;
    int* m_FlexUniverseType = nullptr;
    int* m_FlexChannel = nullptr;
    int* m_Primary = nullptr;
    int* m_Secondary = nullptr;
    int* m_Tertiary = nullptr;
    int* m_MergeModes = nullptr;

private:
    // The source channel (0-based) that feeds a row, -1 when none.
    int SourceChannelOfRow(int row, int source) const;

    std::vector<std::vector<wxString>> m_ParameterNames =
        std::vector<std::vector<wxString>>(kSources, std::vector<wxString>(kChannels));
};
