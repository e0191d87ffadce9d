#pragma once

// A universe setting of a node port: a number and a universe type (0 sACN,
// 1 Art-Net, 2 Brevant); -1 in either means no universe.
struct poPortUniverse
{
    int m_Number = -1;
    int m_Type = -1;

    bool IsSet() const { return m_Number != -1 && m_Type != -1; }
    bool Is(int number, int type) const { return m_Number == number && m_Type == type; }
    bool operator==(const poPortUniverse& other) const
    {
        return m_Number == other.m_Number && m_Type == other.m_Type;
    }
    bool operator!=(const poPortUniverse& other) const { return !(*this == other); }
};
