#pragma once

#include "common/CustomProperties/Port/poPortUniverse.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class luProperty;
class poBasePortProperty;
class wxPGChoices;
class wxPGProperty;
class wxXmlNode;
struct poUniverseOutputBlock;

// Output modes (m_OutputMode).
enum
{
    poOUTPUT_DISABLED = 0,
    poOUTPUT_OUT_ZERO = 1,
    poOUTPUT_SINGLE = 2,
    poOUTPUT_PRIORITY = 3,
    poOUTPUT_HTP = 4,
    poOUTPUT_LTP = 5,
    poOUTPUT_DUAL_CUSTOM = 6,
    poOUTPUT_SOFTPATCH = 7,
};

// The settings of a DMX output, shared by the output-only port and the
// output half of the bidirectional port: modes, source universes, rate,
// resend universe, hold, the per-channel softpatch arrays, the dual-custom
// offsets and the second-generation flex options. It writes, reads and
// compares the output layout of the port-configuration message, its XML
// part and its short string, and maps universe levels into the port's
// level sources. The two port classes differ in a few places, which the
// bidirectional flag selects.
class poOutputSettings
{
public:
    static constexpr int kChannels = 512;

    poOutputSettings() { Reset(); }
    // Every setting to its default (the softpatch name included).
    void Reset();

    // --- Message ---
    static int ModeCode(int mode, int generation);
    static int ModeOfCode(int code);
    // Writes bytes 9..159 of the output layout (every byte).
    void Write(uint8_t* message, int generation) const;
    // Reads an answer of length bytes (at least the 156 of the first
    // generation); resend and hold only from a 160-byte answer.
    bool Read(poBasePortProperty& port, const uint8_t* answer, size_t length, int generation);
    bool Matches(const uint8_t* answer, size_t length, int generation, bool bidirectional) const;

    // --- Texts ---
    wxString GetSummary(int generation, bool bidirectional) const;
    // The output string without the bidirectional "o," ("-", "z",
    // "s,<universe>" ...).
    wxString GetConfigString(int generation) const;
    // The mode of a mode token; allowDual on generation 1 forms only.
    static int ParseModeToken(const wxString& token, int generation, bool allowDual);
    static wxString ModeToken(int mode);

    // --- XML ---
    // The output part after the port element's "Type".
    void SaveXml(wxXmlNode* portElement, int generation, int rdmMode) const;
    // Reads the output part; the port was reset before. Sets *generation
    // from the channel settings when setsGeneration (output-only ports).
    void LoadXml(wxXmlNode* portElement, int* generation, int* rdmMode, bool setsGeneration);
    static wxString SourceText(int value);
    static int ParseSourceText(const wxString& text);
    static wxString MergeText(int value, int generation);
    // -1 when the text is not a merge text of that column.
    static int ParseMergeText(const wxString& text, bool tertiaryColumn);

    // --- Levels and relations ---
    void ApplyUniverseLevels(poBasePortProperty& port, const poUniverseOutputBlock& block,
                             int generation) const;
    int GetUniverseRelation(int number, int type) const;
    void GetUniverses(std::vector<poPortUniverse>& universes) const;
    poPortUniverse GetSource(int index) const;

    // --- Grid rows (shared by the two port classes) ---
    static const char* const kRowNames[];
    static const size_t kRowCount;
    void AppendRows(wxPGProperty* portRow, luProperty* owner, wxPGChoices& universes, int generation,
                    int rdmMode) const;
    // Shows the rows that matter and writes their values.
    void RefreshRows(wxPGProperty* portRow, int generation, int rdmMode, bool bidirectional) const;
    // Takes an edit of one of the rows; false for a row it does not own.
    // A refused universe leaves its reason with the port.
    bool SetFromRow(poBasePortProperty& port, const wxString& child, wxPGProperty* row, int* rdmMode);
    // Blanks what differs from these settings in rows built by another
    // port (several selected ports).
    void CompareRows(wxPGProperty* portRow, int generation) const;

    wxString m_SoftpatchName;
    int m_OutputMode;
    poPortUniverse m_PrimaryUniverse;
    poPortUniverse m_SecondaryUniverse;
    poPortUniverse m_TertiaryUniverse;
    int m_Rate;
    poPortUniverse m_ResendUniverse;
    int m_Hold;
    int m_PrimaryChannels[kChannels];
    int m_SecondaryChannels[kChannels];
    int m_TertiaryChannels[kChannels];
    int m_MergeModes[kChannels];
    int m_PrimaryOffset;
    int m_SecondaryOffset;
    int m_FlexMode;
    poPortUniverse m_FlexUniverse;
    int m_FlexChannel;

private:
    bool HasDefaultArrays() const;
    void SaveChannelSettings(wxXmlNode* portElement, int generation) const;
    void LoadChannelSettings(wxXmlNode* element, int* generation, bool setsGeneration);
};