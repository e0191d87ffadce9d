/*
 * Lets the user read and write one manufacturer specific RDM parameter of a device. With a library
 * definition it builds named controls for the response, request and set fields; without one it
 * builds numbered rows from what the device declared. Both ways lead through the same steps: the
 * controls are read into a list of fields, BuildRequest packs them into bytes, and the device
 * sends them. Answers come back later through OnResponse, which fills the value texts. The device
 * may vanish at any time, so the methods that send or show values test the pointers that
 * OnDeviceGone clears.
 */
#include "common/Dialogs/Rdm/poManSpecificPIDDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
wxStaticText* AddLabel(wxWindow* parent, wxSizer* row, const wxString& text)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetFont(GetBoldFont(8));
    label->SetForegroundColour(GetDarkGreyColour());
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return label;
}

// What a text field of a field starts with: 0 within the field's range.
wxString InitialValue(const poRdmLibManSpecificParameterField& field)
{
    // Examples: a minimum of 5 gives 5, a range of -10 to -2 gives -2, and -10 to 10 gives 0. A
    // bound of kNone is ignored.
    int value = 0;
    if (field.m_RangeMin != poRdmLibManSpecificParameterField::kNone && field.m_RangeMin >= 0)
        value = field.m_RangeMin;
    if (field.m_RangeMax != poRdmLibManSpecificParameterField::kNone)
        value = std::min(value, static_cast<int>(field.m_RangeMax));
    return wxString::Format("%d", value);
}

// The id of a row's control: its block's own below 100 rows, beyond that
// one that collides with no other control.
int RowId(int base, int row)
{
    // Row 99 still gets base + 99, row 100 gets wxID_ANY. Those rows work without an id of their
    // own, since the values are reached through stored pointers and the row buttons carry their
    // row number in the handler.
    return row < 100 ? base + row : wxID_ANY;
}

// The most height the rows of a device layout take before they scroll.
constexpr int kMostRowsHeight = 600;

wxString RangeHint(const poRdmLibManSpecificParameterField& field)
{
    // Gives "Min 1, Max 10" for both bounds, one part for a single bound, and an empty text
    // without bounds, for which the caller adds no label.
    wxString hint;
    if (field.m_RangeMin != poRdmLibManSpecificParameterField::kNone)
        hint = wxString::Format(_("Min %d"), field.m_RangeMin);
    if (field.m_RangeMax != poRdmLibManSpecificParameterField::kNone)
    {
        if (!hint.empty())
            hint += ", ";
        hint += wxString::Format(_("Max %d"), field.m_RangeMax);
    }
    return hint;
}
} // namespace

wxArrayString poManSpecificPIDDialog::GetDataTypeNames()
{
    // The position of a name is its type code, because CollectDeviceRow uses the selection of the
    // choice as the field's type. Ascii has to stay at 2, the code the constructor gives to
    // unknown types, and new names can only go at the end.
    wxArrayString names;
    names.Add(_("Not Defined"));
    names.Add(_("Bit Field"));
    names.Add(_("Ascii"));
    names.Add(_("Unsigned Byte"));
    names.Add(_("Signed Byte"));
    names.Add(_("Unsigned Word"));
    names.Add(_("Signed Word"));
    names.Add(_("Unsigned DWord"));
    names.Add(_("Signed DWord"));
    return names;
}

poManSpecificPIDDialog::poManSpecificPIDDialog(wxWindow* parent, wxWindowID id, poRdmManSpecificPid* pidInfo,
                                               poRdmDevice* device)
    : poBaseDialog(parent, id, _("Manufacturer Specific PID"), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      m_PidInfo(pidInfo), m_LibParameter(pidInfo ? pidInfo->m_Definition : nullptr), m_Device(device),
      m_FromLibrary(m_LibParameter != nullptr), m_Watch([this](poRdmDevice*) { OnDeviceGone(); })
{
    // When the device goes, the watch calls OnDeviceGone, which clears the pointers and closes the
    // dialog.
    m_Watch.Watch(device);
    if (m_FromLibrary)
    {
        // Library names are written with underscores: "LAMP_MODE" becomes the title "LAMP MODE".
        wxString title = m_LibParameter->m_Name;
        title.Replace("_", " ");
        SetTitle(title);
    }
    else if (m_PidInfo && !m_PidInfo->m_Description.empty())
        SetTitle(m_PidInfo->m_Description);
    else if (m_PidInfo)
        SetTitle(wxString::Format(_("Manufacturer Specific PID: %X"), m_PidInfo->m_Pid));

    // A type the device declared beyond the E1.20 codes is shown as text,
    // here and everywhere else the record is used.
    if (m_PidInfo && !m_FromLibrary && m_PidInfo->m_DataType > 8)
        m_PidInfo->m_DataType = 2;
    // Counted after the type has been settled above, as the record handed to CountRows includes
    // it. Without a record the count is 0 and no controls are built.
    m_FieldCount = m_PidInfo ? poManSpecificPidValues::CountRows(*m_PidInfo) : 0;

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    if (m_PidInfo)
    {
        if (m_FromLibrary)
            BuildLibraryControls(column);
        else
            BuildDeviceControls(column);
    }
    m_Panel->SetSizer(column);
    FitDialog();
    // The inside it was laid out for, 600 wide, kept once the window
    // manager's frame is known, centred on the main window.
    luDialogPlacement::Place(this, wxSize(600, GetClientSize().GetHeight()));
}

uint16_t poManSpecificPIDDialog::GetPid() const
{
    return m_PidInfo ? m_PidInfo->m_Pid : 0;
}

// Builds one block per declared element, with a "Get" line, a "Set" line or both, as the command
// class says. The pointers to the text and type controls are kept in m_Rows, where
// CollectDeviceRow and ShowResponseValues find them.
void poManSpecificPIDDialog::BuildDeviceControls(wxBoxSizer* column)
{
    m_RangeText = new wxStaticText(m_Panel, wxID_ANY,
                                   wxString::Format(_("Range: %d to %d, Default: %d"), m_PidInfo->m_Min,
                                                    m_PidInfo->m_Max, m_PidInfo->m_Default));
    m_RangeText->SetFont(GetBoldFont(14));
    column->Add(m_RangeText, 0, wxALL, 5);
    const wxArrayString types = GetDataTypeNames();
    const int declared = std::min<int>(m_PidInfo->m_DataType, static_cast<int>(types.GetCount()) - 1);
    const int commandClass = m_PidInfo->m_CommandClass;
    // A device may declare hundreds of elements: the rows scroll.
    wxScrolledWindow* scroller = new wxScrolledWindow(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                      wxVSCROLL);
    scroller->SetScrollRate(0, 10);
    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    // Sized in full before the loop, so the reference to a row taken below stays valid while its
    // pointers are filled in. A control that is not created stays unset in its row.
    m_Rows.assign(static_cast<size_t>(std::max(m_FieldCount, 0)), Row());
    for (int i = 0; i < m_FieldCount; ++i)
    {
        Row& controls = m_Rows[static_cast<size_t>(i)];
        rows->Add(new wxStaticLine(scroller), 0, wxEXPAND | wxALL, 3);
        if (m_FieldCount > 1)
        {
            wxBoxSizer* heading = new wxBoxSizer(wxHORIZONTAL);
            AddLabel(scroller, heading, wxString::Format(_("Data Field %d"), i + 1));
            rows->Add(heading, 0);
        }
        const auto addRow = [&](int textBase, int typeBase, int buttonBase, const wxString& label,
                                wxTextCtrl** text, wxChoice** type) -> wxButton*
        {
            wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
            *text = new wxTextCtrl(scroller, RowId(textBase, i), wxString());
            row->Add(*text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            *type = new wxChoice(scroller, RowId(typeBase, i), wxDefaultPosition, wxDefaultSize, types);
            (*type)->SetSelection(declared);
            row->Add(*type, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            wxButton* button = new wxButton(scroller, RowId(buttonBase, i), label);
            row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            rows->Add(row, 0, wxEXPAND);
            return button;
        };
        // Class 1 gets only the "Get" line, class 2 only the "Set" line and class 3 both. The
        // handlers copy i, since they run long after this loop has ended.
        if (commandClass == 1 || commandClass == 3)
            addRow(poID_GET_FIELD, poID_GET_TYPE, poID_GET, _("Get"), &controls.m_GetText, &controls.m_GetType)
                ->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { RequestValue(i); });
        if (commandClass == 2 || commandClass == 3)
            addRow(poID_SET_FIELD, poID_SET_TYPE, poID_SET, _("Set"), &controls.m_SetText, &controls.m_SetType)
                ->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { SendRowSet(i); });
    }
    scroller->SetSizer(rows);
    const wxSize best = rows->GetMinSize();
    // Few rows take just the height they need; rows that need 1200 are held at 600 and scroll.
    scroller->SetMinSize(wxSize(best.GetWidth(), std::min(best.GetHeight(), kMostRowsHeight)));
    // Takes the scrollable area from the rows' sizer, which has to be set on the scroller first.
    scroller->FitInside();
    column->Add(scroller, 1, wxEXPAND);
}

// Picks the control by field: a radio box for a bool, a combo box when the field has labels,
// otherwise a text entry. A field of type none gets no control. ReadFieldControl later finds the
// control by this id and tells by its class how to read it, so the two methods have to be changed
// together.
void poManSpecificPIDDialog::AddFieldControl(wxSizer* row, const poRdmLibManSpecificParameterField& field, int id)
{
    if (field.m_Type == poRDM_FIELD_NONE)
        return;
    if (field.m_Type == poRDM_FIELD_BOOL)
    {
        wxArrayString choices = field.m_LabelNames;
        // The position of the button is the value sent, so without labels from the library
        // "Disable" is 0 and "Enable" is 1.
        if (choices.IsEmpty())
        {
            choices.Add(_("Disable"));
            choices.Add(_("Enable"));
        }
        row->Add(new wxRadioBox(m_Panel, id, field.m_Name, wxDefaultPosition, wxDefaultSize, choices, 1,
                                wxRA_SPECIFY_ROWS),
                 0, wxALL, 5);
        return;
    }
    AddLabel(m_Panel, row, field.m_Name + ": ");
    if (!field.m_LabelNames.IsEmpty())
    {
        wxComboBox* combo = new wxComboBox(m_Panel, id, wxString(), wxDefaultPosition, wxDefaultSize,
                                           field.m_LabelNames, wxCB_DROPDOWN);
        combo->SetSelection(0);
        row->Add(combo, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    else
    {
        // A string starts empty; a number starts at a value within its range.
        const wxString initial = field.m_Type == poRDM_FIELD_STRING ? wxString() : InitialValue(field);
        row->Add(new wxTextCtrl(m_Panel, id, initial), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    const wxString hint = RangeHint(field);
    if (!hint.empty())
        AddLabel(m_Panel, row, hint);
}

void poManSpecificPIDDialog::BuildLibraryControls(wxBoxSizer* column)
{
    const poRdmLibManSpecificParameterFieldList& response = m_LibParameter->m_GetResponse;
    for (size_t k = 0; k < response.size(); ++k)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        AddLabel(m_Panel, row, response[k]->m_Name + ": ");
        wxStaticText* value = new wxStaticText(m_Panel, RowId(poID_RESPONSE_VALUE, static_cast<int>(k)), "-");
        // Kept in the order of the response fields, because ShowResponseValues writes value i to
        // entry i.
        m_ResponseValues.push_back(value);
        row->Add(value, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        column->Add(row, 0, wxEXPAND);
    }
    if (!response.empty())
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxButton* getButton = new wxButton(m_Panel, poID_GET, _("Get"));
        getButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestValue(0); });
        row->Add(getButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // Before the request control exists: a GET without data reads the
        // value at once, one that takes a value waits for "Get".
        RequestValue(0);
        // Only the first request field gets a control, and RequestValue reads only that one.
        if (!m_LibParameter->m_GetRequest.empty())
            AddFieldControl(row, *m_LibParameter->m_GetRequest[0], poID_GET_REQUEST);
        column->Add(row, 0, wxEXPAND);
    }
    column->Add(new wxStaticLine(m_Panel), 0, wxEXPAND | wxALL, 3);
    const poRdmLibManSpecificParameterFieldList& set = m_LibParameter->m_SetRequest;
    for (size_t k = 0; k < set.size(); ++k)
    {
        if (set[k]->m_Type == poRDM_FIELD_NONE)
            continue;
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        // The id uses the field's own index, with fields of type none counted too, since
        // SendLibrarySet looks the controls up by the same index.
        AddFieldControl(row, *set[k], poID_SET_REQUEST + static_cast<int>(k));
        column->Add(row, 0, wxEXPAND);
    }
    if (!set.empty())
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxButton* setButton = new wxButton(m_Panel, poID_SET, _("Set"));
        setButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendLibrarySet(); });
        row->Add(setButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        column->Add(row, 0, wxEXPAND);
    }
}

// Returns false when there is no control with this id, the field has type none, or a combo box has
// no values behind its labels. The callers then send nothing.
bool poManSpecificPIDDialog::ReadFieldControl(int id, const poRdmLibManSpecificParameterField& field, bool forGet,
                                              wxString* text) const
{
    wxWindow* control = m_Panel->FindWindow(id);
    if (!control || field.m_Type == poRDM_FIELD_NONE)
        return false;
    if (wxRadioBox* radio = dynamic_cast<wxRadioBox*>(control))
    {
        *text = wxString::Format("%d", radio->GetSelection());
        return true;
    }
    if (wxComboBox* combo = dynamic_cast<wxComboBox*>(control))
    {
        if (field.m_LabelValues.empty())
            return false;
        const int selection = combo->GetSelection();
        // Without a usable selection the first value is taken. The same holds when there are fewer
        // values than labels, so the index cannot run past the list.
        const size_t index = selection >= 0 && static_cast<size_t>(selection) < field.m_LabelValues.size()
                                 ? static_cast<size_t>(selection)
                                 : 0;
        int value = field.m_LabelValues[index];
        // A negative label value goes into a GET as 0 but into a SET unchanged: -1 is sent as 0 or
        // as -1.
        if (forGet && value < 0)
            value = 0;
        *text = wxString::Format("%d", value);
        return true;
    }
    if (wxTextCtrl* entry = dynamic_cast<wxTextCtrl*>(control))
    {
        *text = entry->GetValue();
        return true;
    }
    return false;
}

// Collects the elements from 0 up to the given row, not just that row: row 2 gives three fields.
// It returns false for a row that does not exist or a line without the needed controls. The fields
// may then already hold earlier elements, so the callers drop them.
bool poManSpecificPIDDialog::CollectDeviceRow(int row, bool forGet,
                                              std::vector<poManSpecificPidValues::Field>* fields) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return false;
    for (int k = 0; k <= row; ++k)
    {
        const Row& controls = m_Rows[static_cast<size_t>(k)];
        const wxTextCtrl* text = forGet ? controls.m_GetText : controls.m_SetText;
        const wxChoice* type = forGet ? controls.m_GetType : controls.m_SetType;
        if (!text || !type)
            return false;
        poManSpecificPidValues::Field field;
        // A choice without a selection reports -1, which is passed on as 0, "Not Defined".
        field.m_Type = type->GetSelection() < 0 ? 0 : type->GetSelection();
        field.m_Text = text->GetValue();
        // The elements before the row's own travel with it; one left empty
        // goes as 0.
        if (k < row && field.m_Text.Strip(wxString::both).empty())
            field.m_Text = "0";
        fields->push_back(field);
    }
    return true;
}

// Asks the device for the value; the answer arrives through OnResponse. With a library definition
// the row is not used, and the request goes out either without data or with the one request field.
// Without a definition the elements up to the row are packed and sent.
void poManSpecificPIDDialog::RequestValue(int row)
{
    if (!m_Device || !m_PidInfo)
        return;
    if (m_FromLibrary)
    {
        const poRdmLibManSpecificParameterFieldList& request = m_LibParameter->m_GetRequest;
        if (request.empty() || request[0]->m_Type == poRDM_FIELD_NONE)
        {
            const poVRKNode::TechnicianCommand command;
            m_Device->SendGet(GetPid());
            return;
        }
        poManSpecificPidValues::Field field;
        field.m_Type = request[0]->m_Type;
        // While the dialog is still being built the request control does not exist yet, so the
        // read fails and nothing is sent until the user presses "Get".
        if (!ReadFieldControl(poID_GET_REQUEST, *request[0], true, &field.m_Text))
            return;
        luTrace("Get value: %s\n", static_cast<const char*>(field.m_Text.utf8_str()));
        std::vector<uint8_t> bytes;
        if (poManSpecificPidValues::BuildRequest(*m_PidInfo, true, {field}, &bytes) && m_Device)
        {
            const poVRKNode::TechnicianCommand command;
            m_Device->SendGet(GetPid(), bytes.data(), bytes.size());
        }
        return;
    }
    std::vector<poManSpecificPidValues::Field> fields;
    if (!CollectDeviceRow(row, true, &fields))
        return;
    std::vector<uint8_t> bytes;
    // The packer's message box runs the event loop: the device may go.
    if (poManSpecificPidValues::BuildRequest(*m_PidInfo, false, fields, &bytes) && m_Device)
    {
        const poVRKNode::TechnicianCommand command;
        m_Device->SendGet(GetPid(), bytes.data(), bytes.size());
    }
}

// Sends all set fields in one command, in the order of the definition. If one control cannot be
// read, nothing is sent at all.
void poManSpecificPIDDialog::SendLibrarySet()
{
    if (!m_Device || !m_PidInfo || !m_FromLibrary)
        return;
    std::vector<poManSpecificPidValues::Field> fields;
    const poRdmLibManSpecificParameterFieldList& request = m_LibParameter->m_SetRequest;
    for (size_t k = 0; k < request.size(); ++k)
    {
        // A field of type none means a SET without data: it goes out at once and whatever was
        // collected before it is not used.
        if (request[k]->m_Type == poRDM_FIELD_NONE)
        {
            {
                // The inner block ends this command object before RequestValue creates one of its
                // own.
                const poVRKNode::TechnicianCommand command;
                m_Device->SendSet(GetPid());
            }
            RequestValue(0);
            return;
        }
        poManSpecificPidValues::Field field;
        field.m_Type = request[k]->m_Type;
        if (!ReadFieldControl(poID_SET_REQUEST + static_cast<int>(k), *request[k], false, &field.m_Text))
            return;
        luTrace("Set value: %s\n", static_cast<const char*>(field.m_Text.utf8_str()));
        fields.push_back(field);
    }
    std::vector<uint8_t> bytes;
    if (!poManSpecificPidValues::BuildRequest(*m_PidInfo, true, fields, &bytes) || !m_Device)
        return;
    {
        const poVRKNode::TechnicianCommand command;
        m_Device->SendSet(GetPid(), bytes.data(), bytes.size());
    }
    // Read back what the device took.
    RequestValue(0);
}

// Works on device rows only and, unlike SendLibrarySet, does not ask for the value again
// afterwards.
void poManSpecificPIDDialog::SendRowSet(int row)
{
    if (!m_Device || !m_PidInfo || m_FromLibrary)
        return;
    std::vector<poManSpecificPidValues::Field> fields;
    if (!CollectDeviceRow(row, false, &fields))
        return;
    std::vector<uint8_t> bytes;
    if (poManSpecificPidValues::BuildRequest(*m_PidInfo, false, fields, &bytes) && m_Device)
    {
        const poVRKNode::TechnicianCommand command;
        m_Device->SendSet(GetPid(), bytes.data(), bytes.size());
    }
}

void poManSpecificPIDDialog::OnResponse(const poRdmDevice* device, int pid, const uint8_t* data, size_t length)
{
    // Several devices and parameters may answer, so only a response for this device and this
    // parameter gets through. Once the device is gone m_Device is null and every response is
    // dropped.
    if (!m_Device || device != m_Device || !m_PidInfo || pid != m_PidInfo->m_Pid)
        return;
    ShowResponseValues(data, length);
}

void poManSpecificPIDDialog::ShowResponseValues(const uint8_t* data, size_t length)
{
    if (!m_PidInfo)
        return;
    // The loop below reads both lists of the result up to m_FieldCount, so ReadResponse has to
    // return that many entries.
    const poManSpecificPidValues::Display display =
        poManSpecificPidValues::ReadResponse(*m_PidInfo, m_FieldCount, data, length);
    for (int i = 0; i < m_FieldCount; ++i)
    {
        const size_t index = static_cast<size_t>(i);
        // A field the response does not cover keeps the text it had.
        if (!display.m_Shown[index])
            continue;
        const wxString& text = display.m_Texts[index];
        // The device layout fills the text of the "Get" line, the library layout the value label.
        // A row with only a "Set" line has neither and is passed over. ChangeValue sets the text
        // without sending a text event.
        if (index < m_Rows.size() && m_Rows[index].m_GetText)
            m_Rows[index].m_GetText->ChangeValue(text);
        else if (index < m_ResponseValues.size())
            m_ResponseValues[index]->SetLabel(text);
    }
    // The labels may need more or less room with their new texts, so they are laid out again.
    if (m_FromLibrary)
        m_Panel->Layout();
    // Once per response, however many values it holds.
    if (display.m_UndefinedType)
        QueueUndefinedTypeNotice();
}

void poManSpecificPIDDialog::QueueUndefinedTypeNotice()
{
    // A response is shown while the RDM engine handles network input: a
    // modal box there would run the event loop inside it. The notice
    // waits until that handling is over, and responses arriving meanwhile
    // add no second box.
    if (m_NoticeQueued)
        return;
    m_NoticeQueued = true;
    CallAfter(
        [this]
        {
            luPrompt::Get().ShowMessage(this, _("Cannot send data, the Data Type is not defined."), _("Message"),
                                        wxOK);
            // Reset only after the box has been closed, because ShowMessage handles events while
            // it is open and a response may arrive then.
            m_NoticeQueued = false;
        });
}

void poManSpecificPIDDialog::OnDeviceGone()
{
    // Nothing more goes to a device that is gone; its model record may go
    // with it.
    m_Device = nullptr;
    // With both pointers null, GetPid returns 0 and the send and response methods return at their
    // first test, even if a button handler still runs.
    m_PidInfo = nullptr;
    // EndModal may be called only on a dialog shown modally; any other is hidden and stays for its
    // owner to destroy.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}
