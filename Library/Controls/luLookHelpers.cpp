/*
 * Paints the program's pictures by formula, as XPM text, and supplies the shared colours, the bold
 * font and small drawing helpers. For a picture, a painter function is asked for the colour of
 * each pixel, and luXpmImage turns the answers into XPM lines and a pointer array. Each picture
 * getter holds its image in a static local, so the first call paints it and later calls return the
 * same pointers.
 */
#include "Library/Controls/luLookHelpers.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/pen.h>
#include <wx/window.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
struct luRgb
{
    int m_Red;
    int m_Green;
    int m_Blue;
};

// Gives a pixel's colour; false leaves the pixel transparent.
typedef std::function<bool(int x, int y, luRgb* colour)> luPixelPainter;

// XPM text kept for the life of the program: the lines and the pointer
// array handed out.
class luXpmImage
{
public:
    // Paints row by row, top to bottom, and collects the colours as they turn up. The header needs
    // the number of colours, so it is written only after the last pixel.
    luXpmImage(int width, int height, const luPixelPainter& paint)
    {
        // Two characters a pixel; the characters leave out the quote and
        // the backslash, which would need escaping in a source file.
        static const char kCodes[] = " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyz"
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ`";
        const int codeCount = static_cast<int>(sizeof(kCodes) - 1);
        std::map<int, std::string> codeOfColour;
        std::vector<std::string> colourLines;
        // Codes are numbered by first use, with the low digit first: of the 92 characters, colour
        // 1 gets characters 1 and 0, colour 93 gets 1 and 1. They stay distinct for 92 * 92 = 8464
        // colours, the transparent one included. The references returned stay valid because a map
        // does not move its entries when it grows.
        auto codeFor = [&](int key) -> const std::string&
        {
            auto found = codeOfColour.find(key);
            if (found != codeOfColour.end())
                return found->second;
            const int index = static_cast<int>(codeOfColour.size());
            std::string code;
            code += kCodes[index % codeCount];
            code += kCodes[(index / codeCount) % codeCount];
            return codeOfColour.emplace(key, code).first->second;
        };
        // The transparent colour takes the first code.
        const int kTransparent = -1;
        // This key of -1 cannot meet a packed colour, which is never negative. The line is
        // written, and counted in the header, even if no pixel is transparent.
        colourLines.push_back(codeFor(kTransparent) + " c None");

        std::vector<std::string> rows;
        rows.reserve(height);
        for (int y = 0; y < height; ++y)
        {
            std::string row;
            row.reserve(width * 2);
            for (int x = 0; x < width; ++x)
            {
                luRgb colour = {0, 0, 0};
                if (!paint(x, y, &colour))
                {
                    row += codeFor(kTransparent);
                    continue;
                }
                // Packs the channels into one number, so 243, 125, 33 becomes F37D21. Without the
                // clamping, a channel above 255 would spill into its neighbour.
                const int key =
                    (Clamp(colour.m_Red) << 16) | (Clamp(colour.m_Green) << 8) | Clamp(colour.m_Blue);
                // Has to be asked before codeFor, which adds the key; otherwise no colour would
                // get its line in the table.
                const bool isNew = codeOfColour.find(key) == codeOfColour.end();
                const std::string& code = codeFor(key);
                if (isNew)
                {
                    char text[32];
                    std::snprintf(text, sizeof(text), " c #%06X", key);
                    colourLines.push_back(code + text);
                }
                row += code;
            }
            rows.push_back(row);
        }
        char header[64];
        std::snprintf(header, sizeof(header), "%d %d %d 2", width, height,
                      static_cast<int>(colourLines.size()));
        m_Lines.push_back(header);
        m_Lines.insert(m_Lines.end(), colourLines.begin(), colourLines.end());
        m_Lines.insert(m_Lines.end(), rows.begin(), rows.end());
        // The pointers are taken only once m_Lines is complete, as a later insertion could move
        // the strings. A copy of the object would still point into the lines of the first one.
        for (const std::string& line : m_Lines)
            m_Pointers.push_back(line.c_str());
        m_Pointers.push_back(nullptr);
    }

    const char* const* GetData() const { return m_Pointers.data(); }

private:
    static int Clamp(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

    std::vector<std::string> m_Lines;
    std::vector<const char*> m_Pointers;
};

// Goes from a at t = 0 to b at t = 1, rounded to the nearest whole value. Values of t outside that
// range are held at its ends, so the painters may pass shading sums that fall below 0.
luRgb Mix(const luRgb& a, const luRgb& b, double t)
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {static_cast<int>(a.m_Red + (b.m_Red - a.m_Red) * t + 0.5),
            static_cast<int>(a.m_Green + (b.m_Green - a.m_Green) * t + 0.5),
            static_cast<int>(a.m_Blue + (b.m_Blue - a.m_Blue) * t + 0.5)};
}

const double kPi = 3.14159265358979323846;

// The dark, blue and light values are the same as in the colour getters below; change them
// together, or the pictures no longer match the controls.
const luRgb kDark = {40, 40, 40};
const luRgb kBlue = {10, 125, 191};
const luRgb kLight = {150, 150, 150};
const luRgb kOrange = {243, 125, 33};
const luRgb kWhite = {255, 255, 255};

// The round face of a five-pin DMX connector: a dark disc with a light rim
// and five blue pins, shaded from the top left.
bool PaintConnector(double cx, double cy, double radius, double x, double y, luRgb* colour)
{
    const double dx = x - cx;
    const double dy = y - cy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > radius)
        return false;
    // Runs from about -0.35 at the upper left rim to 0.35 at the lower right, where 0.12 - shade
    // drops below 0 and Mix gives plain kDark.
    const double shade = (dx + dy) / (4 * radius);
    *colour = Mix(kDark, kWhite, 0.12 - shade);
    if (distance > radius * 0.86)
    {
        *colour = Mix(kLight, kWhite, 0.3 - shade);
        return true;
    }
    const double pinRadius = radius * 0.13;
    for (int pin = 0; pin < 5; ++pin)
    {
        // The pins stand 72 degrees apart, the first at the bottom because y grows downwards. They
        // reach out to 0.52 + 0.13 = 0.65 of the radius, well inside the rim at 0.86.
        const double angle = kPi * (0.5 + 0.4 * pin);
        const double px = cx + std::cos(angle) * radius * 0.52;
        const double py = cy + std::sin(angle) * radius * 0.52;
        const double pinDistance = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        if (pinDistance <= pinRadius)
        {
            *colour = Mix(kBlue, kWhite, 0.35 * (1 - pinDistance / pinRadius));
            return true;
        }
    }
    return true;
}
} // namespace

wxColour GetDarkGreyColour()
{
    return wxColour(40, 40, 40, 255);
}

wxColour GetSelectionBlueColour()
{
    return wxColour(10, 125, 191, 255);
}

wxColour GetLightGreyColour()
{
    return wxColour(150, 150, 150, 255);
}

wxFont GetBoldFont(int size)
{
    return wxFont(size == -1 ? 8 : size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
}

// Estimates the cut from the average character width, less one character: 20 characters 200 wide
// with a keep of 150 leave floor(15 - 1) = 14 and the dots. If the estimate is 0 or less, only the
// dots remain.
wxString CutTextToFit(wxGraphicsContext* gc, const wxString& text, double room, double keep)
{
    double width = 0;
    double height = 0;
    gc->GetTextExtent(text, &width, &height);
    // Empty text leaves here even when room is negative, which keeps its zero width out of the
    // division.
    if (width <= room || text.empty())
        return text;
    const double k = std::floor(keep / width * static_cast<double>(text.length()) - 1);
    return text.Left(k > 0 ? static_cast<size_t>(k) : 0) + "..";
}

const char* const* GetIconXpm()
{
    static const luXpmImage image(
        32, 32, [](int x, int y, luRgb* colour) { return PaintConnector(15.5, 15.5, 15.5, x, y, colour); });
    return image.GetData();
}

const char* const* GetWizardXpm()
{
    // A dark panel with rounded corners, blue light falling from the top,
    // an orange activity line and the connector emblem at the foot.
    static const luXpmImage image(
        218, 218,
        [](int x, int y, luRgb* colour)
        {
            const double corner = 12;
            // The nearest point of the inner square from 12 to 205; only pixels in the corners lie
            // further than 12 from it. Pixel (0, 0) gives 144 + 144 > 144 and is transparent,
            // while (0, 100) gives just 144 and stays.
            const double cx = x < corner ? corner : (x > 217 - corner ? 217 - corner : x);
            const double cy = y < corner ? corner : (y > 217 - corner ? 217 - corner : y);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > corner * corner)
                return false;
            // The emblem comes first and covers the panel; outside its disc it returns false and
            // the background is painted.
            if (PaintConnector(109, 150, 40, x, y, colour))
                return true;
            // The middle of the beam moves left by one pixel every four rows, from column 109 at
            // the top to 84 at row 100. Its strength fades downwards but does not reach 0 within
            // the 218 rows.
            const double beam = std::exp(-std::pow((x - 109.0 + (y * 0.25)) / 40.0, 2));
            *colour = Mix(kDark, kBlue, beam * (1 - y / 260.0));
            // The sine makes the line strongest in the middle and lets it vanish at both sides.
            if (y >= 86 && y <= 88)
                *colour = Mix(*colour, kOrange, 0.8 * std::sin(kPi * x / 217.0));
            return true;
        });
    return image.GetData();
}

const char* const* GetMessageXpm()
{
    // A blue disc with a white "i".
    static const luXpmImage image(64, 64,
                                  [](int x, int y, luRgb* colour)
                                  {
                                      const double dx = x - 31.5;
                                      const double dy = y - 31.5;
                                      const double distance = std::sqrt(dx * dx + dy * dy);
                                      if (distance > 31)
                                          return false;
                                      *colour = Mix(kBlue, kWhite, 0.25 - (dx + dy) / 160.0);
                                      // The outer ring replaces the shading with one flat darker
                                      // blue.
                                      if (distance > 28)
                                          *colour = Mix(kBlue, kDark, 0.4);
                                      // The dot fills rows 14 to 21 and the bar starts at 25, so
                                      // three blue rows part them. Both are centred on 31.5 and
                                      // painted last, over the shading.
                                      const bool dot =
                                          (x - 31.5) * (x - 31.5) + (y - 17.5) * (y - 17.5) <= 20;
                                      const bool bar = x >= 27 && x <= 36 && y >= 25 && y <= 48;
                                      if (dot || bar)
                                          *colour = kWhite;
                                      return true;
                                  });
    return image.GetData();
}

void AddLampImage(wxImageList* images, const wxColour& colour)
{
    // The inner block ends the device context before the mask is made, because a bitmap should not
    // be used elsewhere while it is selected into one.
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(GetLightGreyColour(), 1));
        dc.DrawEllipse(1, 1, 14, 14);
    }
    // White becomes transparent, so a lamp of pure white would show only its grey outline. The
    // bitmap takes ownership of the mask.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    images->Add(bitmap);
}

// A null window is passed over, here and in SetLightForeground.
void SetDarkBackground(wxWindow* window)
{
    if (window)
        window->SetBackgroundColour(GetDarkGreyColour());
}

void SetLightForeground(wxWindow* window)
{
    if (window)
        window->SetForegroundColour(GetLightGreyColour());
}
