#pragma once

#include <wx/event.h>

#include <functional>
#include <vector>

class poRdmDevice;

// Keeps track of RDM devices a window or a handler works on while the user
// looks at it: a device deleted from the show is forgotten at once (and
// the owner told), so nothing is sent to it afterwards. The watch hears
// only deletions; it lets go of every device when it goes. GUI thread.
class poRdmDeviceWatch : public wxEvtHandler
{
public:
    // gone: called with each device being deleted, after the watch forgot
    // it (it must not be used any more); may be empty.
    explicit poRdmDeviceWatch(std::function<void(poRdmDevice*)> gone = {});
    ~poRdmDeviceWatch() override;
    poRdmDeviceWatch(const poRdmDeviceWatch&) = delete;
    poRdmDeviceWatch& operator=(const poRdmDeviceWatch&) = delete;

    // Watches the device (once; null is ignored).
    void Watch(poRdmDevice* device);
    // Stops watching all devices.
    void Clear();
    // Whether the device is watched and still there.
    bool Has(const poRdmDevice* device) const;
    // The devices still there, in the order they were watched.
    const std::vector<poRdmDevice*>& GetDevices() const { return m_Devices; }

private:
    void OnDeleted(wxCommandEvent& event);

    std::function<void(poRdmDevice*)> m_Gone;
    std::vector<poRdmDevice*> m_Devices;
};
