// The application object and forms, without a screen (the headless window system): the idle loop
// and its Done flag, how closing a form ends the application, exceptions from handlers, CreateForm.
#include "platform/vcl/vcl_forms.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TTestForm;
// Globals because CreateForm is handed only the reference to fill; gReferenceSeenByConstructor
// records what that reference held while the constructor ran.
TTestForm* gTestForm = nullptr;
TTestForm* gReferenceSeenByConstructor = nullptr;
std::function<void(TTestForm&)> gOnCreate;

class TTestForm : public TForm {
  public:
    explicit TTestForm(TComponent* Owner) : TForm(Owner) {
        gReferenceSeenByConstructor = gTestForm;
        // gOnCreate is read when OnCreate fires, so a test sets it before CreateForm; left empty,
        // OnCreate does nothing.
        OnCreate = [this](TObject*) {
            if (gOnCreate) gOnCreate(*this);
        };
    }
};

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Replaces the message box with one that records "caption|text" and answers IDOK, so the
        // boxes shown can be compared as strings without a screen.
        winsys_testing::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string& caption, UINT) {
                boxes.push_back(caption + "|" + text);
                return IDOK;
            });
        Application->Initialize();
    }
    void TearDown() override {
        // Clears the application, the OnCreate hook, the form reference and the box handler, so
        // the next test starts with none of them.
        DoneApplication();
        gOnCreate = nullptr;
        gTestForm = nullptr;
        winsys_testing::SetMessageBoxHandler(nullptr);
    }
    std::vector<std::string> boxes;
};

TEST_F(ApplicationTest, TheFormReferenceIsSetBeforeTheConstructorRuns) {
    Application->CreateForm(gTestForm);
    ASSERT_NE(gTestForm, nullptr);
    EXPECT_EQ(gReferenceSeenByConstructor, gTestForm);
    EXPECT_EQ(static_cast<TForm*>(Application->MainForm), gTestForm);
}

TEST_F(ApplicationTest, IdleWithDoneFalseRunsAgainUntilTerminate) {
    Application->CreateForm(gTestForm);
    int calls = 0;
    Application->OnIdle = [&](TObject* Sender, bool& Done) {
        EXPECT_EQ(Sender, Application);
        EXPECT_TRUE(Done); // the loop offers to wait; the handler says whether it may
        Done = false;
        if (++calls == 100) Application->Terminate();
    };
    Application->Run();
    // Exactly 100 calls shows the loop stops right after the idle call that terminated it.
    EXPECT_EQ(calls, 100);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_TRUE(gTestForm->Visible); // Run shows the main form; closing it does not hide it
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsTheLoopUnlessOnCloseRefuses) {
    Application->CreateForm(gTestForm);
    int calls = 0, closes = 0;
    gTestForm->OnClose = [&](TObject*, TCloseAction& Action) {
        // The first close is refused with caNone, so the close at call 3 leaves the loop running
        // and the one at call 5 ends it: 5 calls, 2 closes.
        if (++closes == 1) Action = caNone;
    };
    Application->OnIdle = [&](TObject*, bool& Done) {
        Done = false;
        ++calls;
        if (calls == 3 || calls == 5) gTestForm->Close();
        if (calls == 50) Application->Terminate(); // not reached when Close works
    };
    Application->Run();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(closes, 2);
}

TEST_F(ApplicationTest, ClosingDuringCreationOnlyHidesTheFormAndRunShowsItAgain) {
    gOnCreate = [](TTestForm& form) {
        form.Show();
        form.Close(); // not yet the main form: hidden, the application goes on
        EXPECT_FALSE(form.Visible);
        EXPECT_FALSE(Application->Terminated);
    };
    Application->CreateForm(gTestForm);
    EXPECT_EQ(static_cast<TForm*>(Application->MainForm), gTestForm);
    bool visibleInLoop = false;
    Application->OnIdle = [&](TObject*, bool& Done) {
        visibleInLoop = gTestForm->Visible;
        Done = false;
        gTestForm->Close(); // now the main form: the application ends
    };
    Application->Run();
    // Run showed the form again although OnCreate had hidden it.
    EXPECT_TRUE(visibleInLoop);
}

TEST_F(ApplicationTest, AnExceptionInOnCreateIsShownAndTheFormStaysCreated) {
    Application->Title = "Saver";
    bool after = false;
    gOnCreate = [&](TTestForm&) {
        // The throw leaves the handler at once; CreateForm shows the box and still keeps the form
        // as main form.
        throw Exception("Failed to get data for 'SetSpeed'");
        after = true;
    };
    Application->CreateForm(gTestForm);
    EXPECT_FALSE(after);
    ASSERT_NE(gTestForm, nullptr);
    EXPECT_EQ(static_cast<TForm*>(Application->MainForm), gTestForm);
    // A quote sorts before '.', so no full stop is added.
    EXPECT_EQ(boxes, std::vector<std::string>{"Saver|Failed to get data for 'SetSpeed'"});
}

TEST_F(ApplicationTest, ExceptionsFromHandlersAreShownAndTheLoopGoesOn) {
    Application->Title = "T";
    Application->CreateForm(gTestForm);
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
        Done = false;
        ++calls;
        // Call 1 throws the library's Exception and call 2 a standard one; both are shown with a
        // full stop, and a third call proves the loop went on.
        if (calls == 1) throw Exception("Picture is corrupt");
        if (calls == 2) throw std::runtime_error("out of luck");
        Application->Terminate();
    };
    Application->Run();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(boxes, (std::vector<std::string>{"T|Picture is corrupt.", "T|out of luck."}));
}

TEST_F(ApplicationTest, OnExceptionReplacesTheStandardBox) {
    std::string seen;
    // When set, OnException receives the exception instead of a box being shown, along with the
    // Sender given to HandleException, here null.
    Application->OnException = [&](TObject* Sender, Exception* E) {
        EXPECT_EQ(Sender, nullptr);
        seen = E->Message;
    };
    try {
        throw Exception("handled elsewhere");
    } catch (...) {
        // HandleException is given no exception, so it is called inside a catch block, where one
        // is being handled.
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(seen, "handled elsewhere");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, TheStandardBoxEndsTheMessageWithAFullStopAfterALetterOrDigit) {
    Application->Title = "Lunamere";
    // A full stop is added when the last character sorts after '.', as the class library does.
    const std::pair<const char*, const char*> cases[] = {
        {"Stream read error", "Stream read error."},
        {"Value 12", "Value 12."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"Why?", "Why?."},
        {"", ""},
    };
    // '?' sorts after '.', so "Why?" gets one, while '!' and ')' sort before it; an empty message
    // gets nothing added.
    for (const auto& [message, shown] : cases) {
        boxes.clear();
        Exception e(message);
        Application->ShowException(&e);
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("Lunamere|") + shown});
    }
}

TEST_F(ApplicationTest, ProcessMessagesDoesNotRunTheIdleHandler) {
    Application->CreateForm(gTestForm);
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++calls; };
    gTestForm->Show();
    Application->ProcessMessages();
    // ProcessMessages handles what is queued and returns without the idle call that Run makes.
    EXPECT_EQ(calls, 0);
}

TEST_F(ApplicationTest, RunWithoutAMainFormReturnsAtOnce) {
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++calls; };
    Application->Run();
    // Without a main form, Run returns before the idle handler is called even once.
    EXPECT_EQ(calls, 0);
}

TEST_F(ApplicationTest, FormPropertiesReachTheWindow) {
    TForm form;
    form.Width = 320;
    form.Height = 200;
    form.Caption = "Orvane";
    form.BorderStyle = bsNone;
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_FALSE(form.Visible);
    form.Visible = true; // makes the window, with the size given before
    ASSERT_TRUE(form.HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(form.Handle));
    EXPECT_EQ(form.Width, 320);
    EXPECT_EQ(form.Height, 200);
    EXPECT_EQ(static_cast<AnsiString>(form.Caption), "Orvane");
    EXPECT_EQ(form.BorderStyle, bsNone);
    form.Hide();
    EXPECT_FALSE(form.Visible);
    EXPECT_FALSE(IsWindowVisible(form.Handle));
    // Hiding keeps the window: it still exists, only invisible.
    EXPECT_TRUE(IsWindow(form.Handle));
}

TEST_F(ApplicationTest, DestroyFormsFreesTheFormsItMadeNewestFirstAndNoOther) {
    // Static locals, because the local class cannot capture; they are reset below since statics
    // outlive a single run of the test.
    static std::vector<int> freed;
    static int made = 0;
    class TRecordingForm : public TForm {
      public:
        // FId counts constructions, so first gets 1 and second 2; freed equal to {2, 1} means
        // newest first.
        explicit TRecordingForm(TComponent* Owner) : TForm(Owner), FId(++made) {}
        ~TRecordingForm() override { freed.push_back(FId); }

      private:
        int FId;
    };
    freed.clear();
    made = 0;
    // own is destroyed by its own scope at the end of the test; showing it after DestroyForms
    // proves its window survived.
    TForm own; // the test's own form: the application did not make it and must not free it
    TRecordingForm* first = nullptr;
    TRecordingForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    Application->DestroyForms();
    EXPECT_EQ(freed, (std::vector<int>{2, 1}));
    // MainForm pointed at first and is cleared along with the forms.
    EXPECT_EQ(static_cast<TForm*>(Application->MainForm), nullptr);
    own.Visible = true;
    EXPECT_TRUE(IsWindowVisible(own.Handle));
}

} // namespace
