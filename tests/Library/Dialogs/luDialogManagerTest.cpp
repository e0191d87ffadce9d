/*
 * Checks a list that keeps modeless dialogs and is polled for their answers. Add puts a dialog in
 * and shows it; being hidden is what marks it as answered, and TakeHidden then hands it out and
 * drops it from the list, while Find only looks. The manager does not own the dialogs, so the
 * tests destroy them themselves. Pending events are run between the steps so that shows, hides and
 * deletions have taken effect before the next check.
 */
#include "Library/Dialogs/luDialogManager.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

namespace
{
// There is no Cancel button, so wxCANCEL as return code means that neither button was pressed.
// With a null parent no owner window destroys the dialog, and the test has to.
luMessageDialog* Question(wxWindow* parent, wxWindowID id)
{
    return new luMessageDialog(parent, id, "Question", "Yes or no?", wxYES | wxNO);
}

// Destroy only queues a top-level window for deletion; running the events carries it out.
// Afterwards the pointer is dead, and a manager that still listed the window has been through its
// deletion.
void DestroyNow(wxWindow* window)
{
    window->Destroy();
    luProcessPendingEvents();
}
} // namespace

TEST(DialogManager, EmptyManagerHandsBackNothing)
{
    luDialogManager manager;
    EXPECT_EQ(manager.TakeHidden(), nullptr);
    EXPECT_EQ(manager.Find(0), nullptr);
    EXPECT_EQ(manager.Find(wxID_ANY), nullptr);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST(DialogManager, AddShowsTheDialogAndFindLooksItUpByWindowId)
{
    luDialogManager manager;
    luMessageDialog* first = Question(nullptr, 1);
    luMessageDialog* second = Question(nullptr, 2);
    manager.Add(first);
    manager.Add(second);
    luProcessPendingEvents();
    EXPECT_TRUE(first->IsShown());
    EXPECT_TRUE(second->IsShown());
    EXPECT_EQ(manager.Find(1), first);
    EXPECT_EQ(manager.Find(2), second);
    EXPECT_EQ(manager.Find(3), nullptr);
    // Still shown, so not answered yet.
    EXPECT_EQ(manager.TakeHidden(), nullptr);
    EXPECT_EQ(manager.GetCount(), 2u);

    // Find keeps answered dialogs too, and does not take them out.
    luPressButton(first, wxID_YES);
    EXPECT_EQ(manager.Find(1), first);
    EXPECT_EQ(manager.Find(1), first);
    EXPECT_EQ(manager.GetCount(), 2u);

    wxDialog* taken = manager.TakeHidden();
    EXPECT_EQ(taken, first);
    EXPECT_EQ(manager.Find(1), nullptr);
    // The second question is still shown, so there is nothing more to take although it is still
    // listed.
    EXPECT_EQ(manager.TakeHidden(), nullptr);
    DestroyNow(first);
    DestroyNow(second);
}

TEST(DialogManager, FindGivesTheFirstOfDialogsSharingAnId)
{
    luDialogManager manager;
    luMessageDialog* first = Question(nullptr, 2);
    luMessageDialog* second = Question(nullptr, 2);
    manager.Add(first);
    manager.Add(second);
    EXPECT_EQ(manager.Find(2), first);
    // Being answered does not change which one Find gives: the place in the list decides, and the
    // second appears under the id only once the first is taken out.
    luPressButton(first, wxID_YES);
    EXPECT_EQ(manager.Find(2), first);
    EXPECT_EQ(manager.TakeHidden(), first);
    EXPECT_EQ(manager.Find(2), second);
    DestroyNow(first);
    DestroyNow(second);
}

TEST(DialogManager, AnswersComeBackOnePerCallInTheOrderTheQuestionsWereAdded)
{
    luDialogManager manager;
    luMessageDialog* first = Question(nullptr, 10);
    luMessageDialog* second = Question(nullptr, 11);
    luMessageDialog* third = Question(nullptr, 12);
    manager.Add(first);
    manager.Add(second);
    manager.Add(third);
    luProcessPendingEvents();

    // Answered in the other order, before the owner looks.
    luPressButton(third, wxID_YES);
    // The list holds 10, 11, 12, and 12 is hidden before 10. TakeHidden goes by the place in the
    // list, not by the time of the answer, so it gives 10, then 12, then null while 11 is still
    // open.
    luPressButton(first, wxID_NO);
    luProcessPendingEvents();

    wxDialog* taken = manager.TakeHidden();
    ASSERT_EQ(taken, first);
    // The id tells the owner which question came back, the return code what was answered.
    EXPECT_EQ(taken->GetId(), 10);
    EXPECT_EQ(taken->GetReturnCode(), wxNO);
    DestroyNow(taken);

    taken = manager.TakeHidden();
    ASSERT_EQ(taken, third);
    EXPECT_EQ(taken->GetId(), 12);
    EXPECT_EQ(taken->GetReturnCode(), wxYES);
    DestroyNow(taken);

    EXPECT_EQ(manager.TakeHidden(), nullptr);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.Find(11), second);
    DestroyNow(second);
}

namespace
{
// The ways a kept dialog is answered, with the code each leaves.
struct AnswerCase
{
    const char* what;
    // A lambda converts to these plain function pointers only if it captures nothing and returns
    // the very same type, hence the casts to wxDialog* in the table.
    wxDialog* (*make)();
    void (*answer)(wxDialog* dialog);
    int returnCode;
};
// Each entry makes its dialog with id 5, which the test below looks up.
const AnswerCase kAnswers[] = {
    {"the owner answers a kept question itself",
     [] { return static_cast<wxDialog*>(Question(nullptr, 5)); },
     [](wxDialog* dialog)
     {
         // The code is set before hiding: a hidden dialog can be taken at once, and its answer
         // must be there by then.
         dialog->SetReturnCode(wxNO);
         dialog->Show(false);
     },
     wxNO},
    {"a question answered with its button", [] { return static_cast<wxDialog*>(Question(nullptr, 5)); },
     [](wxDialog* dialog) { luPressButton(dialog, wxID_YES); }, wxYES},
    {"a question closed from the title bar answers neither yes nor no",
     [] { return static_cast<wxDialog*>(Question(nullptr, 5)); },
     [](wxDialog* dialog) { dialog->Close(); }, wxCANCEL},
    {"any modeless dialog that hides itself", [] { return new wxDialog(nullptr, 5, "Plain"); },
     [](wxDialog* dialog)
     {
         // Nothing of luMessageDialog is needed here: a plain wxDialog that is hidden and carries
         // a return code is handed back just the same.
         dialog->SetReturnCode(wxOK);
         dialog->Hide();
     },
     wxOK},
};
} // namespace

TEST(DialogManager, AKeptDialogIsHandedBackOnceHiddenWithTheAnswerItWasGiven)
{
    for (const AnswerCase& c : kAnswers)
    {
        SCOPED_TRACE(c.what);
        luDialogManager manager;
        manager.Add(c.make());
        luProcessPendingEvents();
        // The dialog was made inside the call to Add, so Find is the way to get hold of it.
        wxDialog* kept = manager.Find(5);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->IsShown());
        // Answered as a person would: once the dialog is on the screen.
        ASSERT_TRUE(luWaitUntilMapped(kept));
        EXPECT_EQ(manager.TakeHidden(), nullptr) << "not answered yet";

        c.answer(kept);
        luProcessPendingEvents();
        wxDialog* taken = manager.TakeHidden();
        ASSERT_EQ(taken, kept);
        EXPECT_EQ(taken->GetReturnCode(), c.returnCode);
        DestroyNow(taken);
    }
}

TEST(DialogManager, ADialogAnsweredBeforeItCameOnTheScreenStaysAnsweredWhenItsMapNoticeComes)
{
    // The window system tells late that a dialog is on the screen; a quick
    // hand (or a program answering for the user) can hide it before then.
    for (const AnswerCase& c : kAnswers)
    {
        SCOPED_TRACE(c.what);
        luDialogManager manager;
        wxDialog* dialog = c.make();
        manager.Add(dialog);
        // No events run between Add and the answer, so the notice that the dialog was mapped can
        // still be on its way when it is hidden. Running the events here first would lose the case
        // this test is about.
        c.answer(dialog);
        EXPECT_FALSE(dialog->IsShown());
        luTakeWindowNotices();

        EXPECT_FALSE(dialog->IsShown()) << "the map notice showed the answered dialog again";
        wxDialog* taken = manager.TakeHidden();
        ASSERT_EQ(taken, dialog);
        EXPECT_EQ(taken->GetReturnCode(), c.returnCode);
        EXPECT_EQ(manager.GetCount(), 0u);
        DestroyNow(taken);
    }
}

TEST(DialogManager, DestroyingTheManagerLeavesTheDialogsAlive)
{
    // A weak reference turns null when its dialog is deleted, so the test can ask whether the
    // dialog lives without touching a dead pointer.
    wxWeakRef<wxDialog> kept;
    {
        luDialogManager manager;
        luMessageDialog* dialog = Question(nullptr, 1);
        kept = dialog;
        manager.Add(dialog);
        luProcessPendingEvents();
    }
    luProcessPendingEvents();
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_TRUE(kept->IsShown());
    // Destroying it later must not reach back into the dead manager.
    DestroyNow(kept.get());
    EXPECT_EQ(kept.get(), nullptr);
}

TEST(DialogManager, DialogDestroyedBehindItsBackLeavesTheList)
{
    luDialogManager manager;
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    luMessageDialog* orphan = Question(owner, 1);
    luMessageDialog* other = Question(nullptr, 2);
    manager.Add(orphan);
    manager.Add(other);
    luProcessPendingEvents();
    // Once answered, the orphan is the very dialog TakeHidden would hand out next, so an entry
    // left behind would come back as a dead pointer.
    luPressButton(orphan, wxID_YES);

    // The parent goes and takes its dialog with it.
    DestroyNow(owner);

    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.Find(1), nullptr);
    // The other question is still shown, so null here means that the deleted one is not offered.
    EXPECT_EQ(manager.TakeHidden(), nullptr);
    luPressButton(other, wxID_NO);
    EXPECT_EQ(manager.TakeHidden(), other);
    DestroyNow(other);
}
