#pragma once

#include "Library/Wizard/luWizard.h"
#include "Library/Wizard/luWizardPage.h"

#include <wx/timer.h>

#include <functional>
#include <vector>

// A wizard for tests whose pages come from a function given by the test; it
// records every CreatePage call.
class luTestWizard : public luWizard
{
public:
    using Factory = std::function<luWizardPage*(luTestWizard& wizard, int afterId, luWizardPage* previous)>;

    explicit luTestWizard(Factory factory = Factory(), wxWindow* parent = nullptr,
                          const wxString& title = "Test Wizard", const wxBitmap& bitmap = wxNullBitmap);

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    void SetFactory(Factory factory) { m_Factory = std::move(factory); }
    // The after-ids CreatePage was asked for, in order.
    const std::vector<int>& GetCalls() const { return m_Calls; }
    size_t CountCalls(int afterId) const;
    void ClearCalls() { m_Calls.clear(); }

private:
    Factory m_Factory;
    std::vector<int> m_Calls;
};

// A page with only a label, for tests of the framework itself.
class luTestWizardPage : public luWizardPage
{
public:
    luTestWizardPage(luWizard* wizard, int id, luWizardPage* previous, const wxString& title);
};

// The page ids along the Next chain, starting at a page.
std::vector<int> luWizardChainIds(const luWizardPage* first);

// Presses one of the wizard's buttons (wxID_FORWARD, wxID_BACKWARD,
// wxID_CANCEL) the way a click would; false when the button is missing.
bool luPressWizardButton(wxWizard& wizard, int buttonId);

// The page the wizard shows, as a wizard page of this library.
luWizardPage* luCurrentWizardPage(const wxWizard& wizard);

// Runs the wizard modally (luWizard::Run) and calls the script from inside
// the modal loop once the first page is shown. The script presses buttons
// and checks pages; when it leaves the wizard open, the wizard is cancelled
// after timeoutMilliseconds and timedOut (when given) is set. Returns what
// Run returned.
bool luRunWizardScript(luWizard& wizard, const std::function<void()>& script, int timeoutMilliseconds = 20000,
                       bool* timedOut = nullptr);

// Sends a control's command event as the toolkit does on a user action.
void luSendControlEvent(wxWindow* control, wxEventType type, int intValue = 0,
                        const wxString& text = wxEmptyString);

// A factory for a wizard of two pages: page 6001 made by makeFirst, followed
// by a plain test page 6002. A test counts the calls for 6001 to see whether
// the first page rebuilt what follows it.
luTestWizard::Factory
luFirstPageThenTestPage(std::function<luWizardPage*(luTestWizard& wizard, luWizardPage* previous)> makeFirst);

// For a command that runs a wizard modally itself: while it lives, looks
// every 50 ms for a modal wizard that the match accepts and runs the script
// on it once. A wizard still open timeoutMilliseconds after the start is
// cancelled, so a test never hangs.
class luModalWizardScript
{
public:
    luModalWizardScript(std::function<bool(luWizard&)> match, std::function<void(luWizard&)> script,
                        int timeoutMilliseconds = 20000);
    ~luModalWizardScript();

    bool Ran() const { return m_Ran; }
    bool TimedOut() const { return m_TimedOut; }

private:
    void OnTimer(wxTimerEvent& event);

    std::function<bool(luWizard&)> m_Match;
    std::function<void(luWizard&)> m_Script;
    wxTimer m_Timer;
    int m_Remaining;
    bool m_Ran = false;
    bool m_TimedOut = false;
};
