/*
 * Runs a timed scan over a range of universe numbers, moved on by OnTick rather than by waiting or
 * a thread of its own. ShowDetectionDialog sets m_StartPending, OnOk sets m_OkMark, and the first
 * tick after the dialog is hidden turns the two into a call to Start. From then on m_Elapsed
 * counts up and NextBatch swaps one batch of groups for the next until Stop ends the scan.
 * JoinUniverses is the one place that talks to the socket; it looks at the show's universes at
 * each call to decide which groups to leave alone.
 */
#include "common/Dialogs/Network/posACNDetection.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poAcnSocket.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

posACNDetection::posACNDetection(wxWindow* parent, poAcnSocket* socket)
    : wxDialog(parent, wxID_ANY, _("Detect sACN Universes"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_Socket(socket)
{
    // Bound to the dialog by id, not to the controls: command events travel up from the children,
    // so the handlers keep working after ShowDetectionDialog has replaced the controls. wxEVT_TEXT
    // also catches numbers being typed.
    Bind(wxEVT_BUTTON, &posACNDetection::OnOk, this, wxID_OK);
    Bind(wxEVT_SPINCTRL, &posACNDetection::OnInputChanged, this, FromId, ToId);
    Bind(wxEVT_TEXT, &posACNDetection::OnInputChanged, this, FromId, ToId);
    Bind(wxEVT_CHECKBOX, &posACNDetection::OnInputChanged, this, ExistingId);
}

// The socket belongs to the main frame, which may have deleted it by now:
// nothing is left here.
posACNDetection::~posACNDetection() = default;

void posACNDetection::ShowDetectionDialog()
{
    // Controls that still exist from an earlier showing go first, so that
    // every showing starts from the same values.
    m_From = nullptr;
    // Null until the new control exists, so an event that arrives during the rebuild finds
    // UpdateEstimate doing nothing.
    m_To = nullptr;
    m_Existing = nullptr;
    m_Estimate = nullptr;
    SetSizer(nullptr);
    DestroyChildren();

    SetBackgroundColour(wxColour(150, 150, 150));

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetIconXpm())), 0, wxALL, 10);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, _("Please indicate the detection range:")), 0, wxALL, 5);

    wxFlexGridSizer* range = new wxFlexGridSizer(2, 5, 5);
    range->Add(new wxStaticText(this, wxID_ANY, _("From")), 0, wxALIGN_CENTER_VERTICAL);
    m_From = new wxSpinCtrl(this, FromId, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            MaximumUniverse, 1);
    range->Add(m_From, 0);
    range->Add(new wxStaticText(this, wxID_ANY, _("To")), 0, wxALIGN_CENTER_VERTICAL);
    m_To = new wxSpinCtrl(this, ToId, "30", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                          MaximumUniverse, 30);
    range->Add(m_To, 0);
    column->Add(range, 0, wxALL, 5);

    m_Existing = new wxCheckBox(this, ExistingId, _("Detect existing universes"));
    column->Add(m_Existing, 0, wxALL, 5);
    m_Estimate = new wxStaticText(this, wxID_ANY, wxString());
    column->Add(m_Estimate, 0, wxALL, 5);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);

    top->Add(column, 1, wxEXPAND);
    SetSizerAndFit(top);
    Centre();
    UpdateEstimate();

    // An answer not yet read belongs to an earlier showing.
    m_OkMark = false;
    m_StartPending = true;
    Show();
}

void posACNDetection::OnOk(wxCommandEvent& event)
{
    if (m_From && m_To && m_To->GetValue() < m_From->GetValue())
    {
        const int from = m_From->GetValue();
        m_From->SetValue(m_To->GetValue());
        m_To->SetValue(from);
    }
    m_OkMark = true;
    // The dialog then closes as for any OK.
    event.Skip();
}

void posACNDetection::OnInputChanged(wxCommandEvent& event)
{
    UpdateEstimate();
    event.Skip();
}

void posACNDetection::UpdateEstimate()
{
    if (!m_From || !m_To || !m_Estimate)
        return;
    // The size of the range whichever way round it was typed: OK swaps the
    // ends before the scan.
    int count = std::abs(m_To->GetValue() - m_From->GetValue()) + 1;
    if (m_Existing && m_Existing->GetValue() && g_UniverseList)
        count += static_cast<int>(g_UniverseList->GetCount());
    if (count == 0)
        return;
    // Rounds up to whole batches: 1 to 30 is 30 universes, (30 + 19) / 20 = 2 batches, so 8
    // seconds; 41 universes need 3 batches and 12 seconds.
    const int seconds = BatchMilliseconds / 1000 * ((count + BatchSize - 1) / BatchSize);
    m_Estimate->SetLabel(wxString::Format(_("This test will take %d seconds."), seconds));
    Layout();
}

void posACNDetection::OnTick(int milliseconds)
{
    // The running scan is moved on before a pending start is looked at, so a new scan is not
    // charged with the time of the tick that starts it.
    if (m_Scanning)
    {
        m_Elapsed += milliseconds;
        if (m_Elapsed >= BatchMilliseconds)
        {
            NextBatch();
            // Starts from 0 again and drops the excess: with ticks of 30 ms a batch lasts 134
            // ticks, 4020 ms, and so not less than BatchMilliseconds.
            m_Elapsed = 0;
        }
    }
    if (m_StartPending && !IsShown())
        StartFromDialog();
}

void posACNDetection::StartFromDialog()
{
    // Cleared first, so each showing is answered once. After Cancel the OK mark is clear: no scan
    // starts, and one already running goes on.
    m_StartPending = false;
    if (m_OkMark)
    {
        m_OkMark = false;
        Start(m_From ? m_From->GetValue() : 1, m_To ? m_To->GetValue() : 1,
              m_Existing && m_Existing->GetValue());
        // Has to follow Start, whose Stop enables the tool again when it ends a running scan.
        EnableTool(false);
    }
    Hide();
}

void posACNDetection::Start(int from, int to, bool detectExisting)
{
    // Leaves the groups of a running batch while its limits are still known.
    Stop();
    // Universe 0 would read as "no batch yet" and the scan would never end.
    from = std::min(std::max(from, 1), MaximumUniverse);
    to = std::min(std::max(to, 1), MaximumUniverse);
    if (to < from)
        std::swap(from, to);
    m_RangeFrom = from;
    m_RangeTo = to;
    m_BatchFirst = 0;
    m_BatchLast = 0;
    // Set before NextBatch, which returns at once when no scan runs. That call joins the first
    // batch without waiting for a tick.
    m_Scanning = true;
    m_Elapsed = 0;
    m_ExistingUniverses.clear();
    if (detectExisting)
        m_ExistingUniverses = ShowUniverseNumbers();
    NextBatch();
}

void posACNDetection::Stop()
{
    if (m_Scanning)
    {
        // Runs before the reset below, which would lose the limits of the batch to leave.
        JoinRange(m_BatchFirst, m_BatchLast, true);
        EnableTool(true);
    }
    m_RangeFrom = 0;
    m_RangeTo = 0;
    m_BatchFirst = 0;
    m_BatchLast = 0;
    m_Scanning = false;
    m_Elapsed = 0;
}

void posACNDetection::NextBatch()
{
    if (!m_Scanning)
        return;
    // Joined once, on top of the first batch; clearing the list keeps later batches from joining
    // them again.
    if (!m_ExistingUniverses.empty())
    {
        JoinUniverses(m_ExistingUniverses, false);
        m_ExistingUniverses.clear();
    }
    // An m_BatchLast of 0 means no batch yet. A range of 1 to 50 runs as 1 to 20, 21 to 40 and 41
    // to 50; the fourth call finds 50 >= 50 and stops.
    if (m_BatchLast != 0)
    {
        if (m_BatchLast >= m_RangeTo)
        {
            Stop();
            return;
        }
        JoinRange(m_BatchFirst, m_BatchLast, true);
        m_BatchFirst = m_BatchLast + 1;
        m_BatchLast = std::min(m_RangeTo, m_BatchLast + BatchSize);
    }
    else
    {
        m_BatchFirst = m_RangeFrom;
        m_BatchLast = std::min(m_RangeTo, m_RangeFrom + BatchSize - 1);
    }
    JoinRange(m_BatchFirst, m_BatchLast, false);
}

void posACNDetection::JoinRange(int first, int last, bool leave)
{
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.push_back(number);
    if (!numbers.empty())
        JoinUniverses(numbers, leave);
}

void posACNDetection::JoinUniverses(const std::vector<int>& numbers, bool leave)
{
    if (!m_Socket)
        return;
    // Number -> receiving, for the sACN universes of the show.
    std::unordered_map<int, bool> shown;
    if (g_UniverseList)
    {
        for (luObjectWithProperties* object : g_UniverseList->GetList())
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
            if (!universe || universe->GetUniverseType() != poUNIVERSE_TYPE_SACN)
                continue;
            // A new entry starts as false. Two universes with the same number share it, and one of
            // them receiving is enough.
            bool& receiving = shown[static_cast<int>(universe->GetUniverseId())];
            receiving = receiving || universe->GetStatus() != poUNIVERSE_STATUS_NONE;
        }
    }
    for (int number : numbers)
    {
        const auto found = shown.find(number);
        // The map is built anew at each call, so a universe that came into the show during a batch
        // is found here when the batch ends and keeps its group.
        if (found != shown.end() && (found->second || leave))
            continue;
        // A failure on an interface is reported by the socket; the others
        // and the rest of the scan go on.
        if (leave)
            m_Socket->LeaveUniverse(number);
        else
            m_Socket->JoinUniverse(number);
    }
}

std::vector<int> posACNDetection::ShowUniverseNumbers()
{
    std::vector<int> numbers;
    if (!g_UniverseList)
        return numbers;
    for (luObjectWithProperties* object : g_UniverseList->GetList())
    {
        const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
        if (!universe || universe->GetUniverseType() != poUNIVERSE_TYPE_SACN)
            continue;
        const int number = static_cast<int>(universe->GetUniverseId());
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

void posACNDetection::EnableTool(bool enable)
{
    if (m_ToolEnabler)
    {
        m_ToolEnabler(DetectCommandId, enable);
        return;
    }
    wxFrame* frame = dynamic_cast<wxFrame*>(GetParent());
    wxToolBar* toolBar = frame ? frame->GetToolBar() : nullptr;
    // A parent that is no frame, or has no tool bar or no such tool, is passed over silently.
    if (toolBar && toolBar->FindById(DetectCommandId))
        toolBar->EnableTool(DetectCommandId, enable);
}
