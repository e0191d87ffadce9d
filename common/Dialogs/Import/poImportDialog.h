#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/ImportFile/poAdjustmentFile.h"

class poImportRun;

class wxSizer;
class wxStaticText;

// What the CSV and XML import dialogs share: the patch and adjustment file
// names, the settings being learnt, a "Learn" button and a label for each
// fixture field, the row of "Reset", "Cancel" and "Ok", and the loading and
// saving of the adjustment file. The derived dialog lays out its own view of
// the patch list around them. GUI thread.
class poImportDialog : public poBaseDialog
{
public:
    // fieldWord names what is learnt for a field in its label ("Column",
    // "Attributes"); learnFirstId is the first field's button, resetId the
    // reset button's.
    poImportDialog(wxWindow* parent, const wxString& title, const wxString& patchFile,
                   const wxString& adjustmentFile, poAdjustmentFile::Kind kind, const wxString& fieldWord,
                   int learnFirstId, int resetId);
    ~poImportDialog() override;

    // Writes the settings, asking for a file name the first time; the file
    // name written, or empty when the user named none or the file could not
    // be written (which is reported).
    wxString SaveAdjustmentFile();

    poAdjustmentFile& GetSettings() { return m_Settings; }
    const wxString& GetAdjustmentFileName() const { return m_AdjustmentFile; }
    wxStaticText* GetFieldLabel(poAdjustmentFile::Field field) const { return m_Labels[field]; }
    // Why the adjustment file given to the dialog could not be read; empty
    // when it was read or there was none.
    const wxString& GetAdjustmentError() const { return m_AdjustmentError; }
    // Where the adjustment file dialogs start: beside the patch file.
    static wxString GetStartFolder(const wxString& patchFile);

protected:
    // Reads an adjustment file into the settings. A file written for the
    // other kind of list is refused with its message and forgotten, so the
    // next save asks for a name rather than overwriting it.
    poAdjustmentFile::LoadResult ReadAdjustmentFile(const wxString& fileName);
    // The label a field shows before anything is learnt for it.
    wxString InitialLabel(poAdjustmentFile::Field field) const;
    // Appends a "Learn" button and its label for each field.
    void AddLearnRows(wxSizer* column);
    // Appends "Reset", a gap, "Cancel" and "Ok".
    void AddButtonRow(wxSizer* column, int flags, int border);

    // Runs an import with this dialog's adjustment file as what the run
    // saves, then tells the user what it left out; false when the user
    // cancelled it.
    bool RunAndReport(poImportRun& run);

    // What the buttons do in the derived dialog.
    virtual void LearnField(poAdjustmentFile::Field field) = 0;
    virtual void ResetFields() = 0;
    // Copies into the settings what controls show and the settings do not
    // follow at once; runs before every save.
    virtual void StoreControls() {}

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
    poAdjustmentFile m_Settings;
    wxString m_AdjustmentError;
    wxStaticText* m_Labels[poAdjustmentFile::FieldCount] = {};

private:
    void OnLearn(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);

    wxString m_FieldWord;
    int m_LearnFirstId;
    int m_ResetId;
};
