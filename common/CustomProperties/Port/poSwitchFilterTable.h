#pragma once

#include "common/CustomProperties/Port/poPortUniverse.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class wxXmlNode;

// The Art-Net filter table that the maker's switches keep in their
// configuration message: 256 bytes, byte n for Art-Net universe n, bit i
// for switch port i (set: the port lets the universe through), and the
// "Universe" elements by which a switch port saves its filter list. Only
// Art-Net universes 0..255 have a byte; any other listed universe is never
// written into the table.
namespace poSwitchFilterTable
{
constexpr int kUniverses = 256;

// The port's bit in every byte: set when unfiltered, else set only for the
// listed Art-Net universes. A port index outside 0..7 writes nothing.
void Write(uint8_t* table, int portIndex, bool filtered, const std::vector<poPortUniverse>& universes);
// The universe numbers whose byte has the port's bit set, ascending.
std::vector<int> Collect(const uint8_t* table, int portIndex);
// The list as the table gives it; missing universes are created in the
// show.
std::vector<poPortUniverse> ReadUniverses(const uint8_t* table, int portIndex);
// As many bytes with the bit as listed universes, and every listed Art-Net
// universe has its bit.
bool Matches(const uint8_t* table, int portIndex, const std::vector<poPortUniverse>& universes);

// One "Universe" child per listed universe ("ID", and "UniverseType" for
// sACN and Art-Net); each new child goes first, so the file holds them in
// the reverse order of the list.
void SaveUniverses(wxXmlNode* parent, const std::vector<poPortUniverse>& universes);
// Appends the universe of every "Universe" child with a known
// "UniverseType" (others are skipped); missing universes are created in
// the show.
void LoadUniverses(const wxXmlNode* parent, std::vector<poPortUniverse>& universes);
} // namespace poSwitchFilterTable
