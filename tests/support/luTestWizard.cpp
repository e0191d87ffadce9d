/*
 * Drives wizards from tests without a user. luTestWizard takes its pages from a factory and logs
 * the requests, while the free functions press buttons, send control events and read the page
 * chain. A modal wizard blocks its caller, so scripts run from inside its event loop:
 * luRunWizardScript queues the script before starting the wizard, and luModalWizardScript finds a
 * wizard started elsewhere by polling with a timer. Both cancel a wizard that is still modal when
 * their time runs out.
 */
#include "tests/support/luTestWizard.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>

luTestWizard::luTestWizard(Factory factory, wxWindow* parent, const wxString& title, const wxBitmap& bitmap)
    : luWizard(parent, title, bitmap), m_Factory(std::move(factory))
{
}

luWizardPage* luTestWizard::CreatePage(int afterId, luWizardPage* previous)
{
    // Recorded before the factory is asked, so requests that yield no page count too.
    m_Calls.push_back(afterId);
    return m_Factory ? m_Factory(*this, afterId, previous) : nullptr;
}

size_t luTestWizard::CountCalls(int afterId) const
{
    return static_cast<size_t>(std::count(m_Calls.begin(), m_Calls.end(), afterId));
}

luTestWizardPage::luTestWizardPage(luWizard* wizard, int id, luWizardPage* previous, const wxString& title)
    : luWizardPage(wizard, id, previous, title)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Page %d", id)), 0, wxALL, 5);
    PlaceColumn(column);
}

std::vector<int> luWizardChainIds(const luWizardPage* first)
{
    std::vector<int> ids;
    // The limit of 100 ids ends the walk should the chain loop back on itself; a null first page
    // gives an empty list.
    for (const luWizardPage* page = first; page && ids.size() < 100; page = page->GetNextPage())
        ids.push_back(page->GetPageId());
    return ids;
}

bool luPressWizardButton(wxWizard& wizard, int buttonId)
{
    wxWindow* button = wizard.FindWindow(buttonId);
    if (!button)
        return false;
    wxCommandEvent press(wxEVT_BUTTON, buttonId);
    press.SetEventObject(button);
    // The handlers have run by the time ProcessEvent returns, so a script can check the new page
    // on its next line. True means the button was found, not that a handler took the event.
    button->GetEventHandler()->ProcessEvent(press);
    return true;
}

luWizardPage* luCurrentWizardPage(const wxWizard& wizard)
{
    // Null when no page is shown or the page is not a luWizardPage.
    return dynamic_cast<luWizardPage*>(wizard.GetCurrentPage());
}

bool luRunWizardScript(luWizard& wizard, const std::function<void()>& script, int timeoutMilliseconds,
                       bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER,
                  [&](wxTimerEvent&)
                  {
                      // The wizard may have closed already, and EndModal is only for a modal one.
                      if (!wizard.IsModal())
                          return;
                      if (timedOut)
                          *timedOut = true;
                      wizard.EndModal(wxID_CANCEL);
                  });
    // Queued before Run and carried out by the modal loop once that dispatches pending events. The
    // script is captured by value, so the queued call holds its own copy.
    wizard.CallAfter(
        [&wizard, script]
        {
            if (wizard.IsModal())
                script();
        });
    watchdog.StartOnce(timeoutMilliseconds);
    const bool ran = wizard.Run();
    watchdog.Stop();
    return ran;
}

void luSendControlEvent(wxWindow* control, wxEventType type, int intValue, const wxString& text)
{
    // The value and text travel in the event only; the control's own state is not set here, so a
    // handler that reads the control sees what it held before.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(intValue);
    event.SetString(text);
    control->GetEventHandler()->ProcessEvent(event);
}

luTestWizard::Factory
luFirstPageThenTestPage(std::function<luWizardPage*(luTestWizard& wizard, luWizardPage* previous)> makeFirst)
{
    return [makeFirst](luTestWizard& wizard, int afterId, luWizardPage* previous) -> luWizardPage*
    {
        // The wizard asks for the page after a given id: StartId gives the first page, FirstPageId
        // the plain one, and a null for other ids ends the chain. With 6001 as the first id,
        // asking after 6001 gives 6002 and asking after 6002 gives nothing.
        if (afterId == luWizard::StartId)
            return makeFirst(wizard, previous);
        if (afterId == luWizard::FirstPageId)
            return new luTestWizardPage(&wizard, luWizard::FirstPageId + 1, previous, wxString());
        return nullptr;
    };
}

luModalWizardScript::luModalWizardScript(std::function<bool(luWizard&)> match,
                                         std::function<void(luWizard&)> script, int timeoutMilliseconds)
    : m_Match(std::move(match)), m_Script(std::move(script)), m_Remaining(timeoutMilliseconds)
{
    m_Timer.Bind(wxEVT_TIMER, &luModalWizardScript::OnTimer, this);
    m_Timer.Start(50);
}

luModalWizardScript::~luModalWizardScript()
{
    m_Timer.Stop();
}

void luModalWizardScript::OnTimer(wxTimerEvent&)
{
    // Time is counted in ticks, not by the clock: the default 20000 allows 400 ticks of 50 ms, and
    // late ticks stretch it.
    m_Remaining -= 50;
    for (wxWindow* window : wxTopLevelWindows)
    {
        luWizard* wizard = dynamic_cast<luWizard*>(window);
        if (!wizard || !wizard->IsModal())
            continue;
        // From here the match is no longer asked: after the script has run, a wizard still modal
        // is left alone until the time is up and then cancelled.
        if (m_Ran || m_Remaining <= 0)
        {
            // The script left it open, or it never came to the script.
            if (m_Remaining <= 0)
            {
                m_TimedOut = true;
                m_Timer.Stop();
                wizard->EndModal(wxID_CANCEL);
            }
            return;
        }
        if (!m_Match || m_Match(*wizard))
        {
            // Set before the call, because the script may dispatch events and let the timer tick
            // again, which would otherwise start it a second time.
            m_Ran = true;
            // The walk ends right after the script, which may close windows and so change the list
            // being walked.
            m_Script(*wizard);
            return;
        }
    }
    // With no modal wizard at the deadline the polling just ends, and TimedOut stays false.
    if (m_Remaining <= 0)
        m_Timer.Stop();
}
