/*
 * Turns the byte counts of a running download into a progress window and gives the user's Cancel
 * back as false from Update. Time counts from construction, and the window is made inside the
 * first Update after the delay.
 */
#include "common/Dialogs/Network/poDownloadProgressDialog.h"

#include <wx/intl.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
constexpr int kRange = 1000;

wxString Megabytes(uint64_t bytes)
{
    return wxString::Format("%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}
} // namespace

poDownloadProgressDialog::poDownloadProgressDialog(wxWindow* parent, const wxString& title, Clock clock)
    : m_Parent(parent), m_Title(title), m_Clock(std::move(clock))
{
    if (!m_Clock)
        m_Clock = []
        {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
        };
    // Has to follow the choice of the default clock, since calling an empty std::function throws.
    m_Started = m_Clock();
}

poDownloadProgressDialog::~poDownloadProgressDialog() = default;

bool poDownloadProgressDialog::Update(uint64_t received, int64_t expected)
{
    // An expected size of zero or less counts as unknown, and the text leaves out the total.
    const wxString text = expected > 0 ? wxString::Format(_("Downloading: %s of %s"), Megabytes(received),
                                                          Megabytes(static_cast<uint64_t>(expected)))
                                       : wxString::Format(_("Downloading: %s"), Megabytes(received));
    if (!m_Dialog)
    {
        // True lets the download go on: at 699 ms nothing opens, at 700 the window does.
        if (m_Clock() - m_Started < kOpenAfterMilliseconds)
            return true;
        m_Dialog.reset(new wxProgressDialog(m_Title, text, kRange, m_Parent,
                                            wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME));
    }
    if (expected > 0)
    {
        // Scales to thousandths: 5 MB of 20 MB give 250. A complete download stops at 999, because
        // a wxProgressDialog that reaches its maximum without wxPD_AUTO_HIDE waits for the user to
        // close it.
        const int value =
            static_cast<int>(std::min<uint64_t>(kRange - 1, received * kRange / uint64_t(expected)));
        return m_Dialog->Update(value, text);
    }
    return m_Dialog->Pulse(text);
}
