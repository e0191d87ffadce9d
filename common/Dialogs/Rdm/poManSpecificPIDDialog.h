#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceWatch.h"
#include "common/RDM/poManSpecificPidValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class poRdmDevice;
class wxBoxSizer;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
struct poRdmLibManSpecificParameter;
struct poRdmLibManSpecificParameterField;
struct poRdmManSpecificPid;

// Reads (GET) and writes (SET) one manufacturer-specific parameter of one
// RDM device. With a definition in the PID library it shows the library's
// named fields with one Get and one Set button (a GET without data is sent
// as soon as the dialog opens); without one, one row per data element the
// device declared, each with its own Get and Set. The RDM device panel
// opens it modally from the parameter's row and passes the device's
// responses to OnResponse. A device deleted from the show while the dialog
// is open is forgotten and the dialog closes. GUI thread.
class poManSpecificPIDDialog : public poBaseDialog
{
public:
    // Control ids; i is a value row, k a field of a request. Rows from 100
    // on (a device may declare up to 255 elements) get ids of their own
    // outside these blocks; each button is bound to its own row.
    enum
    {
        poID_GET_FIELD = 6000,      // + i: GET text of row i (shows the value returned)
        poID_SET_FIELD = 6100,      // + i: SET text of row i
        poID_GET_TYPE = 6200,       // + i: data type of the GET of row i
        poID_SET_TYPE = 6300,       // + i: data type of the SET of row i
        poID_GET = 6400,            // + i: "Get" (6400 alone with the library)
        poID_SET = 6500,            // + i: "Set" (6500 alone with the library)
        poID_RESPONSE_VALUE = 6600, // + k: value of GET response field k
        poID_GET_REQUEST = 6700,    // the first GET request field
        poID_SET_REQUEST = 6900,    // + k: SET request field k
    };

    // pidInfo: the device model's record of the PID; the data type it
    // declared is turned into text (2) when it is above 8.
    poManSpecificPIDDialog(wxWindow* parent, wxWindowID id, poRdmManSpecificPid* pidInfo, poRdmDevice* device);

    // A response of a device for a PID, its parameter data copied with its
    // length: shown when it is this dialog's device and PID.
    void OnResponse(const poRdmDevice* device, int pid, const uint8_t* data, size_t length);
    // Shows the values of a response's parameter data; values that do not
    // lie inside it leave their row as it was.
    void ShowResponseValues(const uint8_t* data, size_t length);
    // Sends the GET of a value row (row 0 with the library).
    void RequestValue(int row);

    int GetFieldCount() const { return m_FieldCount; }
    bool IsFromLibrary() const { return m_FromLibrary; }
    // The device; null once it was deleted.
    poRdmDevice* GetDevice() const { return m_Device; }

    // The data-type choice texts by E1.20 data-type code.
    static wxArrayString GetDataTypeNames();

private:
    void BuildDeviceControls(wxBoxSizer* column);
    void BuildLibraryControls(wxBoxSizer* column);
    // A field's control (radio box, combo box or text with its range hint)
    // added to the row; nothing for a field of type 0.
    void AddFieldControl(wxSizer* row, const poRdmLibManSpecificParameterField& field, int id);
    // The text of a library request control; false when there is none.
    bool ReadFieldControl(int id, const poRdmLibManSpecificParameterField& field, bool forGet,
                          wxString* text) const;
    // The fields of a device-layout request up to the row: earlier rows'
    // values from their fields (0 where empty), then the row's own. False
    // when a control is missing.
    bool CollectDeviceRow(int row, bool forGet, std::vector<poManSpecificPidValues::Field>* fields) const;
    // The SET of the library's fields, or of one device-layout row.
    void SendLibrarySet();
    void SendRowSet(int row);
    // Tells the user once, after the response that showed it has been
    // handled, that a value's data type is not defined.
    void QueueUndefinedTypeNotice();
    void OnDeviceGone();
    uint16_t GetPid() const;

    // The controls of one device-layout row (null where the command class
    // gives none).
    struct Row
    {
        wxTextCtrl* m_GetText = nullptr;
        wxChoice* m_GetType = nullptr;
        wxTextCtrl* m_SetText = nullptr;
        wxChoice* m_SetType = nullptr;
    };

    wxStaticText* m_RangeText = nullptr;
    poRdmManSpecificPid* m_PidInfo;
    const poRdmLibManSpecificParameter* m_LibParameter;
    poRdmDevice* m_Device;
    int m_FieldCount = 0;
    bool m_FromLibrary;
    poRdmDeviceWatch m_Watch;
    std::vector<Row> m_Rows;
    // The library layout's response values, by field.
    std::vector<wxStaticText*> m_ResponseValues;
    bool m_NoticeQueued = false;
};
