/*
 * Connects node code to its dialogs through four hooks, so that code can work with plain wxDialog
 * pointers. Two hooks create a question and two read the answer from the pointer they are given.
 * Each reader casts to the class its creator makes, so the two must change together.
 */
#include "common/Dialogs/Network/poNodeQuestionWindows.h"

#include "common/Dialogs/Network/poProgramNodeDialog.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

void poNodeQuestionWindows::Install()
{
    // The answer travels as a plain int, so a value changed in just one of the two enumerations
    // stops the build here instead of turning one answer into another at run time.
    static_assert(static_cast<int>(poNODE_ANSWER_PROGRAM) == poProgramNodeDialog::kProgram &&
                      static_cast<int>(poNODE_ANSWER_READ) == poProgramNodeDialog::kRead &&
                      static_cast<int>(poNODE_ANSWER_DISMISS) == poProgramNodeDialog::kDismiss &&
                      static_cast<int>(poNODE_ANSWER_PROGRAM_ALL) == poProgramNodeDialog::kProgramAll,
                  "the node reads the difference dialog's answers");
    poNodeHooks::s_CreatePasswordQuestion = [](wxWindow* parent, int id, const wxString& title,
                                               const wxString& message) -> wxDialog*
    { return new poStringDialog(parent, id, title, message, wxEmptyString, true); };
    poNodeHooks::s_CreateDifferenceQuestion = [](wxWindow* parent, int id, const wxString& title,
                                                 const wxString& message) -> wxDialog*
    { return new poProgramNodeDialog(parent, id, title, message); };
    poNodeHooks::s_GetTypedText = [](const wxDialog* question)
    {
        // A null pointer or another kind of dialog casts to null and reads as empty text.
        const poStringDialog* text = dynamic_cast<const poStringDialog*>(question);
        return text ? text->GetValue() : wxString();
    };
    poNodeHooks::s_GetDifferenceAnswer = [](const wxDialog* question)
    {
        // A dialog of another kind under the difference dialog's id
        // answers "Dismiss".
        const poProgramNodeDialog* difference = dynamic_cast<const poProgramNodeDialog*>(question);
        return difference ? difference->GetResult() : static_cast<int>(poNODE_ANSWER_DISMISS);
    };
}

void poNodeQuestionWindows::Uninstall()
{
    poNodeHooks::s_CreatePasswordQuestion = nullptr;
    poNodeHooks::s_CreateDifferenceQuestion = nullptr;
    poNodeHooks::s_GetTypedText = nullptr;
    poNodeHooks::s_GetDifferenceAnswer = nullptr;
}
