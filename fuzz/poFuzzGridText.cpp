#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luEveryTypeObject.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>

#include <cmath>
#include <vector>

namespace
{
// The number readers against their writers and the text order's rules.
void CheckValueText(const wxString& text)
{
    luValueText::ReadLeadingInt(text);
    luValueText::ReadLeadingDouble(text);
    long integer = 0;
    if (luValueText::ReadsAsInt(text, &integer))
    {
        long again = 0;
        poFuzzCheck(luValueText::ReadsAsInt(luValueText::FormatInt(int32_t(integer)), &again) &&
                        again == integer,
                    "value text: an integer does not come back from its text");
        poFuzzCheck(luValueText::ReadsAsNumber(text), "value text: an integer that is not a number");
    }
    double number = 0;
    if (luValueText::ReadsAsNumber(text, &number) && std::isfinite(number) && std::fabs(number) < 1e15)
    {
        const wxString fixed = luValueText::FormatFixed(number, 6);
        double again = 0;
        poFuzzCheck(luValueText::ReadsAsNumber(fixed, &again) && std::fabs(again - number) <= 1e-6,
                    "value text: a number does not come back from its text");
    }
    poFuzzCheck(luValueText::CompareTexts(text, text) == 0, "value text: a text sorts apart from itself");
    const wxString other = "12";
    poFuzzCheck(luValueText::CompareTexts(text, other) == -luValueText::CompareTexts(other, text),
                "value text: the order is not symmetric");
}
} // namespace

// A text typed into a row of the property grid: the first byte chooses
// the property of an object with one property of every type (and the
// part of a composite one), the rest is the text. Once the property has
// taken the text, its value text must read back to the same value text.
int poFuzzGridText(const uint8_t* data, size_t size)
{
    const uint8_t choice = poFuzzTakeByte(&data, &size);
    const wxString text = poFuzzText(data, size);
    CheckValueText(text);

    // A value out of range asks the user; here it is answered.
    luScriptedPrompt prompt;
    wxLogNull quiet;
    luEveryTypeObject object;
    std::vector<luProperty*> properties;
    for (luProperty* property : object.GetPropertyList())
    {
        if (!property->IsCategory())
            properties.push_back(property);
    }
    poFuzzCheck(!properties.empty(), "grid text: the object has no properties");
    luProperty* property = properties[choice % properties.size()];
    const int index = (choice >> 5) & 1;

    property->SetVariant(wxVariant(text), index);
    const wxString written = property->GetValueAsString();
    property->GetDisplayString();
    if (property->HasChildren())
        return 0;
    property->SetVariant(wxVariant(written), 0);
    poFuzzCheck(property->GetValueAsString() == written,
                "grid text: a value does not come back from its text");
    return 0;
}
