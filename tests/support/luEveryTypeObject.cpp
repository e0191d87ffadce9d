/*
 * Gives a canvas object a fixed set of properties with known names and values, so that a test can
 * compare them with literals. The constructor does all the work: a property is set up by Init,
 * gets its range or further values where it has them, and is then passed to AddProperty by
 * address. The properties are members, so these addresses stay valid as long as the object lives.
 */
#include "tests/support/luEveryTypeObject.h"

luEveryTypeObject::luEveryTypeObject(luPropertyGrid* grid) : luCanvasObjectWithProperties(grid)
{
    SetXmlName("Every Type");
    m_Generic.Init(this, "Generic");
    AddProperty(&m_Generic);
    // The ampersand and the opening angle bracket have to be escaped in XML.
    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, "Spot & <Wash>");
    AddProperty(&m_Name);
    m_ID.Init(this, "ID", wxPG_LABEL, luPROPERTY_LIST_COLUMN, 12);
    m_ID.SetRange(1, 10000);
    AddProperty(&m_ID);
    // The largest 32-bit unsigned value, which a signed 32-bit int cannot hold.
    m_Universe.Init(this, "Universe", wxPG_LABEL, 0, 4294967295u);
    AddProperty(&m_Universe);
    m_Level.Init(this, "Level", wxPG_LABEL, 0, 0.25f);
    AddProperty(&m_Level);
    m_Enabled.Init(this, "Enabled", wxPG_LABEL, 0, true);
    AddProperty(&m_Enabled);
    wxPGChoices types;
    types.Add("sACN", 0);
    types.Add("Art-Net", 1);
    types.Add("Brevant", 2);
    m_Type.Init(this, "Universe Type", types, wxPG_LABEL, 0, 1);
    AddProperty(&m_Type);
    wxPGChoices levels;
    levels.Add("Min", 0);
    levels.Add("Max", 255);
    m_Display.Init(this, "Display Level", levels, wxPG_LABEL, 0, 1);
    m_Display.SetRange(0, 255);
    AddProperty(&m_Display);
    m_File.Init(this, "File", wxPG_LABEL, 0, "/tmp/show/image.bmp");
    AddProperty(&m_File);
    m_PlanView.Init(this, "Plan view");
    AddProperty(&m_PlanView);
    m_Position.Init(this, "Position", false, 0);
    m_Position.SetValue(12.0f, 0);
    m_Position.SetValue(34.5f, 1);
    AddProperty(&m_Position);
    m_Color.Init(this, "Fill Color", wxPG_LABEL, 0, wxColour(10, 20, 30, 40));
    AddProperty(&m_Color);
    wxArrayString axes;
    axes.Add("x");
    axes.Add("y");
    m_Scale.Init(this, "Scale", wxPG_LABEL, 0, "Scale", axes, {1.0f, 2.5f});
    AddProperty(&m_Scale);
    m_Range.Init(this, "Range", wxPG_LABEL, 0, "Range", axes, {3, -4});
    AddProperty(&m_Range);
}
