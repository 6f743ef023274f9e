/*
 * Runs the saving and loading of form data from page to file and back, with a fake browser and
 * fake dialogs but real files in a temporary home folder. A test fills the form and queues the
 * dialog answers, calls a service on a newly made exchange, then checks the recorded requests, the
 * files and the state. The exchange is made anew for most calls, so what is remembered between two
 * dialogs has to travel through the fixture's state. Failing writes come from a replaced writer,
 * from a hook in the real one or from paths that cannot be written.
 */
#include "forms/form_data.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "fakes/fake_browser.h"
#include "fakes/fake_dialogs.h"
#include "fakes/temp_dir.h"
#include "forms/form_files.h"
#include "platform/atomic_files.h"

namespace tarvik {
namespace {

using testing::FakeBrowser;
using testing::FakeDialogs;
using testing::TempDir;

FormElement Hidden(std::string name, std::string value) {
    return {ElementKind::Hidden, std::move(name), std::move(value)};
}
FormElement Text(std::string name, std::string value) {
    return {ElementKind::TextInput, std::move(name), std::move(value)};
}

// A run of the form-data services on a content frame with form "frm2".
struct Fixture {
    TempDir home;
    FakeBrowser browser;
    FakeDialogs dialogs;
    FormDataState state;
    FormSettings settings;
    // Asked for through a callback, so a change made after Make is still seen. An empty value
    // means there is no content frame.
    std::optional<DocumentRef> content = DocumentRef::FirstFrame;
    // Filled only by a test that installs its own writer.
    std::vector<std::pair<std::string, std::string>> writes;
    FileWriter writer;  // the real one unless a test sets another

    // $HOME is written literally and left for the code under test to expand. The folder Dokumente
    // itself is not created; a test that writes into it must do so.
    Fixture() { home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"); }
    std::string Documents() const { return home.Path() + "Dokumente"; }
    // The exchange works on the fixture's own members, so it must not outlive the fixture.
    // Settings and writer have to be set before the call that uses them.
    FormDataExchange Make() {
        std::string h = home.Path();
        // Path ends with "/", which HOME must not, or the expanded documents folder would contain
        // "//" and differ from Documents().
        h.pop_back();
        // Captures h by value because h ends with Make. Variables other than HOME are reported as
        // unset, which keeps the settings of the person running the tests out.
        Environment env = [h](const std::string& name) -> std::optional<std::string> {
            if (name == "HOME") return h;
            return std::nullopt;
        };
        return FormDataExchange(
            browser, dialogs, settings, state, env, [this] { return content; }, writer);
    }
    // Creates the document and the form when they are missing, which also makes HasDocument true
    // for a frame. The reference lets a test assign the elements and read them back later.
    std::vector<FormElement>& Form(DocumentRef doc = DocumentRef::FirstFrame) {
        return browser.forms[doc]["frm2"];
    }
};

// The cleaned name goes only into the dialog, while the state keeps the name as the page gave it.
// In "Bericht: 3/4?" the colon, slash and question mark each become one space, hence two spaces
// before the 3 and one after the 4.
TEST(FormData, SaveProposesTheCleanedNameAndWritesExactlyTheText) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "bereich=L\xE4rm\r\nperson=A"), Text("name1", "Bericht: 3/4?")};
    const std::string chosen = f.home.Path() + "Dokumente/bericht.txt";
    // Saving does not create the folder; without this line the write would fail with an error box.
    std::filesystem::create_directories(f.Documents());
    f.dialogs.fileAnswers.push_back(chosen);
    f.Make().SaveFormInputs();

    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    const FileDialogRequest& r = f.dialogs.saveRequests[0];
    EXPECT_EQ(r.fileName, "Bericht  3 4 ");
    EXPECT_EQ(r.startFolder, f.Documents());
    EXPECT_EQ(r.filter, "Formulardaten (*.txt)|*.txt|Alle Dateien (*.*)|*");
    EXPECT_EQ(r.defaultExtension, "txt");
    EXPECT_EQ(TempDir::Read(chosen), "bereich=L\xE4rm\r\nperson=A");
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(f.state.defaultFileName, "Bericht: 3/4?");
    EXPECT_EQ(f.state.rememberedFolder, f.Documents());
}

TEST(FormData, FileNameCleaning) {
    // A colon stays in the first two positions and becomes a space from the third on: ":a:b" keeps
    // the one at index 0 and loses the one at index 2.
    const std::pair<const char*, const char*> cases[] = {
        {"Bericht: 3/4?", "Bericht  3 4 "},
        {"C:\\Daten\\x", "C:\\Daten\\x"},  // a drive colon and backslashes stay
        {":a:b", ":a b"},
        {"a*b\"c|d", "a b c d"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(CleanFileName(in), out) << in;
}

TEST(FormData, OnlyTheFirstTwoElementsAndNoOptionButtonsAreRead) {
    // text is the expected return value, and defaultName the file name expected in the state
    // afterwards, which starts as "alt" in each round.
    struct Case {
        std::vector<FormElement> form;
        std::optional<std::string> text;
        std::string defaultName;
    };
    const Case cases[] = {
        // "eingaben" at index 2 is never seen.
        {{Text("a", "1"), Text("b", "2"), Hidden("eingaben", "x")}, std::nullopt, "alt"},
        // Names compare exactly.
        {{Hidden("Eingaben", "x"), Text("NAME1", "n")}, std::nullopt, "alt"},
        // An option button is skipped, whatever its name.
        {{{ElementKind::OptionButton, "eingaben", "on"}, Hidden("name1", "n")}, std::nullopt, "n"},
        // A text area serves for reading; the name keeps its last value when none comes.
        {{{ElementKind::TextArea, "eingaben", "t"}}, "t", "alt"},
        // A later match replaces an earlier one.
        {{Hidden("eingaben", "1"), Text("eingaben", "2")}, "2", "alt"},
        // Present but empty is a text; no value at all is none.
        {{Hidden("eingaben", ""), {ElementKind::TextInput, "name1", std::nullopt}}, "", "alt"},
        {{{ElementKind::Other, "eingaben", "x"}}, std::nullopt, "alt"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new fixture per case, so that a name read in one case cannot show up in the next.
        Fixture f;
        f.state.defaultFileName = "alt";
        f.Form() = cases[i].form;
        EXPECT_EQ(f.Make().ReadFormData(), cases[i].text) << i;
        EXPECT_EQ(f.state.defaultFileName, cases[i].defaultName) << i;
    }
}

// The two documents hold different texts, so the result tells which of them was read.
TEST(FormData, TheFormDocumentFollowsFramesMode) {
    Fixture f;
    f.Form(DocumentRef::Top) = {Hidden("eingaben", "oben")};
    f.Form(DocumentRef::FirstFrame) = {Hidden("eingaben", "inhalt")};
    EXPECT_EQ(f.Make().ReadFormData(), "inhalt");
    f.content.reset();  // a start page without frames
    // Nothing is read although both forms are still there: without a content frame the code must
    // not fall back to the top document.
    EXPECT_EQ(f.Make().ReadFormData(), std::nullopt);
    f.settings.framesMode = 0;
    EXPECT_EQ(f.Make().ReadFormData(), "oben");
    // The top form is still stored, so the missing result can only come from asking HasDocument
    // first.
    f.browser.hasTop = false;
    EXPECT_EQ(f.Make().ReadFormData(), std::nullopt);
}

// A form without an "eingaben" element has no text and ends before the dialog. An element that is
// present but empty does open it, as the next test shows.
TEST(FormData, NoTextMeansNoDialog) {
    Fixture f;
    f.Form() = {Text("name1", "x")};
    f.Make().SaveFormInputs();
    EXPECT_TRUE(f.dialogs.saveRequests.empty());
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(FormData, EmptyTextGivesAnEmptyFileAndAnUnnamedFormKeepsTheLastName) {
    Fixture f;
    f.state.defaultFileName = "vorher";
    f.Form() = {Hidden("eingaben", "")};
    const std::string chosen = f.home.Path() + "leer.txt";
    f.dialogs.fileAnswers.push_back(chosen);
    f.Make().SaveFormInputs();
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].fileName, "vorher");
    // Needed beside the comparison below, because Read gives "" for a missing file too.
    EXPECT_TRUE(FileExists(chosen));
    EXPECT_EQ(TempDir::Read(chosen), "");
}

// The setting carries a leading dot, yet the filter and the completed name contain just one:
// "bericht" becomes "bericht.dat". The state must hold the completed name, since that is the file
// that was written.
TEST(FormData, TheDefaultExtensionBuildsTheFilterAndCompletesTypedNames) {
    Fixture f;
    f.settings.defaultExtension = ".dat";
    f.Form() = {Hidden("eingaben", "x")};
    f.dialogs.fileAnswers.push_back(f.home.Path() + "bericht");
    f.Make().SaveFormInputs();
    EXPECT_EQ(f.dialogs.saveRequests.at(0).filter,
              "Formulardaten (*.dat)|*.dat|Alle Dateien (*.*)|*");
    EXPECT_EQ(TempDir::Read(f.home.Path() + "bericht.dat"), "x");
    EXPECT_EQ(f.state.formFileName, f.home.Path() + "bericht.dat");

    // Only the last part of the path counts: the dot in the folder "b.c" does not stop the
    // extension from being added, while ".2024" in the name does.
    EXPECT_EQ(WithDefaultExtension("/a/b.c/name", "txt"), "/a/b.c/name.txt");
    EXPECT_EQ(WithDefaultExtension("/a/name.2024", "txt"), "/a/name.2024");
    EXPECT_EQ(WithDefaultExtension("/a/name", ""), "/a/name");
}

TEST(FormData, OverwriteQuestionNoLeavesTheFileYesReplacesIt) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "neu")};
    const std::string path = f.home.Write("da.txt", "alt");
    // Both queues are used front to back: the first save gets this path and No, the second the
    // same path and Yes.
    f.dialogs.fileAnswers = {path, path};
    f.dialogs.answers = {Answer::No, Answer::Yes};
    f.Make().SaveFormInputs();
    EXPECT_EQ(TempDir::Read(path), "alt");
    f.Make().SaveFormInputs();
    EXPECT_EQ(TempDir::Read(path), "neu");
    ASSERT_EQ(f.dialogs.messages.size(), 2u);
    const Message& m = f.dialogs.messages[0];
    // The literal is split after \xFC because the "be" that follows are hexadecimal digits and
    // would be taken into the escape.
    EXPECT_EQ(m.text, "Die Datei '" + path +
                          "' existiert bereits. Soll die Datei \xFC"
                          "berschrieben werden?");
    EXPECT_EQ(m.caption, "Hinweis");
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    EXPECT_EQ(m.owner, Owner::Active);
}

TEST(FormData, AFailedWriteShowsTheErrorBoxAndRetryTriesAgain) {
    Fixture f;
    // One entry per write attempt: two failures, each answered with Retry, then a success that
    // ends the loop without a further box.
    std::deque<int> results = {EACCES, ENOSPC, 0};
    f.writer = [&](const std::string& path, std::string_view bytes) {
        f.writes.emplace_back(path, std::string(bytes));
        const int r = results.front();
        results.pop_front();
        return r == 0 ? Status{} : Status::Failure("write", path, r);
    };
    f.Form() = {Hidden("eingaben", "text")};
    const std::string path = f.home.Path() + "f.txt";
    f.dialogs.fileAnswers.push_back(path);
    f.dialogs.answers = {Answer::Retry, Answer::Retry};
    f.Make().SaveFormInputs();
    ASSERT_EQ(f.writes.size(), 3u);
    // The last attempt must carry the same path and the same bytes as the first.
    EXPECT_EQ(f.writes[2], std::make_pair(path, std::string("text")));
    ASSERT_EQ(f.dialogs.messages.size(), 2u);
    EXPECT_EQ(f.dialogs.messages[0].text,
              "Beim Erstellen der Datei '" + path + "' trat Fehler 5 auf [Zugriff verweigert]");
    EXPECT_EQ(f.dialogs.messages[0].caption, "Zugriff verweigert");
    EXPECT_EQ(f.dialogs.messages[0].buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(f.dialogs.messages[1].caption, "Zuwenig Platz auf Zieldatentr\xE4ger");

    // Abort and Ignore have the same effect here: one attempt, one box, no further write.
    for (Answer giveUp : {Answer::Abort, Answer::Ignore}) {
        // The spare 0 is there for an unwanted second attempt, which would then fail the count of
        // writes instead of reading from an empty queue.
        results = {EROFS, 0};
        // The fixture is reused, so the records of the earlier round must go first. The replaced
        // writer never creates the file, so no overwrite question comes up.
        f.writes.clear();
        f.dialogs.messages.clear();
        f.dialogs.fileAnswers.push_back(path);
        f.dialogs.answers = {giveUp};
        f.Make().SaveFormInputs();
        EXPECT_EQ(f.writes.size(), 1u);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].caption, "Schreibschutz aktiv");
    }
}

// The folder "weg" does not exist, so the real writer fails with ENOENT, shown as number 3. No
// answer is queued; the fake then picks Abort, which ends the retrying.
TEST(FormData, ARealFailedWriteIsReportedWithItsNumber) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "text")};
    const std::string path = f.home.Path() + "weg/f.txt";
    f.dialogs.fileAnswers.push_back(path);
    f.Make().SaveFormInputs();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "Beim Erstellen der Datei '" + path +
                                              "' trat Fehler 3 auf [(Ziel-)Pfad nicht gefunden]");
}

// The step of the file writer that fails in the next test, and how.
AtomicStep failingStep = AtomicStep::Write;
// Kept outside the test together with the step, because the hook below captures nothing and reads
// both when it is called.
int failingErrno = 0;

TEST(FormData, TheCauseOfAFailedWriteReachesTheMessage) {
    // ENOSPC and EDQUOT share number 39. EFBIG has no entry in the table, so its own number
    // appears with the text for unknown errors.
    const struct {
        int error;
        std::string shown;  // number and text
    } causes[] = {
        {ENOSPC, "39 auf [Zuwenig Platz auf Zieldatentr\xE4ger]"},
        {EDQUOT, "39 auf [Zuwenig Platz auf Zieldatentr\xE4ger]"},
        {EACCES, "5 auf [Zugriff verweigert]"},
        {EROFS, "19 auf [Schreibschutz aktiv]"},
        {EIO, "23 auf [CRC Fehler]"},
        {EFBIG, std::to_string(EFBIG) + " auf [unbekannter Fehler]"},
    };
    // Returning 0 lets a step go ahead, so the steps before the chosen one really happen and may
    // leave something to clean up.
    SetAtomicStepHookForTesting(
        [](AtomicStep step, const std::string&) { return step == failingStep ? failingErrno : 0; });
    // Five steps times six causes give 30 rounds, each with a new home folder.
    for (AtomicStep step : {AtomicStep::Create, AtomicStep::Write, AtomicStep::Sync,
                            AtomicStep::Close, AtomicStep::Rename}) {
        for (const auto& c : causes) {
            failingStep = step;
            failingErrno = c.error;
            Fixture f;
            f.Form() = {Hidden("eingaben", "neu")};
            const std::string path = f.home.Write("f.txt", "alt");
            f.dialogs.fileAnswers.push_back(path);
            // The file exists already, so Yes answers the overwrite question and Abort the error
            // box. That is why the error is message 1 and not 0.
            f.dialogs.answers = {Answer::Yes, Answer::Abort};
            f.Make().SaveFormInputs();
            const std::string where =
                std::to_string(static_cast<int>(step)) + "/" + std::to_string(c.error);
            ASSERT_EQ(f.dialogs.messages.size(), 2u) << where;
            EXPECT_EQ(f.dialogs.messages[1].text,
                      "Beim Erstellen der Datei '" + path + "' trat Fehler " + c.shown)
                << where;
            // Even when the rename fails, after the new content has been written, the old file
            // must be unchanged.
            EXPECT_EQ(TempDir::Read(path), "alt") << where;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.home.Path()), {}), 2)
                << where;  // .config and the file: no temporary file left
        }
    }
    // The hook is global to the process and would go on failing writes in later tests.
    SetAtomicStepHookForTesting(nullptr);
}

TEST(FormData, LongMessagesAreCut) {
    Fixture f;
    f.writer = [](const std::string& path, std::string_view) {
        return Status::Failure("write", path, EACCES);
    };
    // The path alone adds 300 characters, which makes the message longer than the limit. The
    // expected size is exact, so the text must be cut right at the limit and not before.
    const std::string path = f.home.Path() + std::string(300, 'x');
    // False comes from the default answer Abort; the writer here never succeeds, so a Retry would
    // only repeat the box.
    EXPECT_FALSE(f.Make().WriteFormDataFile(path, "t"));
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text.size(), kCreateErrorMax);
}

TEST(FormData, LoadPutsTheFileIntoElementZeroWhenItIsHidden) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "alt"), Text("name1", "n")};
    // The file is longer than the read limit, so the element must receive exactly the first
    // kFormDataReadLimit bytes, without a message about the rest.
    const std::string path = f.home.Write("Formulare/f.txt", std::string(400000, 'q'));
    f.dialogs.fileAnswers.push_back(path);
    f.Make().LoadFormInputs();
    EXPECT_EQ(*f.Form()[0].value, std::string(kFormDataReadLimit, 'q'));
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(f.state.formFileName, path);
    EXPECT_EQ(f.state.rememberedFolder, f.home.Path() + "Formulare");
    ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
    // With no folder remembered yet, the dialog starts in the documents folder, even though that
    // folder was not created here.
    EXPECT_EQ(f.dialogs.openRequests[0].startFolder, f.Documents());

    // Element 0 of another kind: the file is read, the page stays as it is.
    f.Form() = {Text("eingaben", "alt"), Hidden("x", "")};
    // The new form has a hidden element at index 1, which must not be used in place of element 0.
    f.dialogs.fileAnswers.push_back(path);
    f.Make().LoadFormInputs();
    EXPECT_EQ(*f.Form()[0].value, "alt");
    EXPECT_EQ(*f.Form()[1].value, "");
}

TEST(FormData, AFileThatCannotBeReadIsReported) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "alt")};
    f.dialogs.fileAnswers.push_back(f.home.Path() + "gibtsnicht.txt");
    f.Make().LoadFormInputs();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "Die Datei konnte nicht gelesen werden");
    EXPECT_EQ(f.dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(f.dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(f.dialogs.messages[0].owner, Owner::None);
    // A failed read must not empty the element.
    EXPECT_EQ(*f.Form()[0].value, "alt");
}

// The save leaves its folder and file name in the state, and the load, run by a new exchange,
// proposes both. By then the only queued file answer is used up, so the load dialog counts as
// cancelled.
TEST(FormData, BothDialogsStartWhereTheLastOneEnded) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "x"), Text("name1", "erster")};
    const std::string saved = f.home.Path() + "Formulare/erster.txt";
    std::filesystem::create_directories(f.home.Path() + "Formulare");
    f.dialogs.fileAnswers.push_back(saved);
    f.Make().SaveFormInputs();
    // The load dialog proposes the saved file in its folder.
    f.Make().LoadFormInputs();  // cancelled
    ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.openRequests[0].startFolder, f.home.Path() + "Formulare");
    EXPECT_EQ(f.dialogs.openRequests[0].fileName, "erster.txt");
    // A cancelled dialog keeps the folder.
    EXPECT_EQ(f.state.rememberedFolder, f.home.Path() + "Formulare");
    EXPECT_EQ(f.state.formFileName, saved);
}

TEST(FormData, ADialogAnswerWithoutAFullPathIsNoChoice) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "x")};
    f.state.rememberedFolder = "/start";
    // A bare ".txt" and an empty string both lack a folder. They are treated like a cancelled
    // dialog: no box, and the remembered folder stays.
    f.dialogs.fileAnswers = {std::string(".txt"), std::string("")};
    f.Make().SaveFormInputs();
    f.Make().LoadFormInputs();
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(f.state.rememberedFolder, "/start");
    // A relative name would have been written into the working directory of the test run.
    EXPECT_FALSE(FileExists(".txt"));
}

// Without the user-dirs file the home folder is used, without a trailing slash. With HOME unset as
// well, "/" is left, and it replaces the folder remembered by the first call.
TEST(FormData, DocumentsFolderFallsBackToHomeAndThenToTheRoot) {
    Fixture f;
    std::filesystem::remove(f.home.Path() + ".config/user-dirs.dirs");
    auto exchange = f.Make();
    exchange.FindDocumentsFolder();
    std::string home = f.home.Path();
    home.pop_back();
    EXPECT_EQ(f.state.rememberedFolder, home);
    FormDataExchange noHome(f.browser, f.dialogs, f.settings, f.state,
                            [](const std::string&) { return std::nullopt; }, {});
    noHome.FindDocumentsFolder();
    EXPECT_EQ(f.state.rememberedFolder, "/");
}

// A chosen name holding a character Windows-1252 lacks arrives with a NUL in
// its place: it is refused as a file that cannot be created or read, and the
// file the system would reach by ending the name there stays untouched.
TEST(FormData, ANameThatWindows1252CannotHoldIsNeverTakenForAnother) {
    Fixture f;
    f.Form() = {Hidden("eingaben", "neu")};
    std::filesystem::create_directories(f.Documents());
    const std::string cut = f.Documents() + "/Bericht ";
    f.home.Write("Dokumente/Bericht ", "fremd");
    // Built with a count and a character, because a NUL inside a plain literal would end the
    // string there. A system call given this path would see only the part held in cut, which is an
    // existing file.
    const std::string chosen = cut + std::string(1, kUnusableCharacter) + ".txt";
    f.dialogs.fileAnswers = {chosen, chosen};
    // Retry is answered first to show that another attempt is refused in the same way; Abort then
    // ends the save.
    f.dialogs.answers = {Answer::Retry, Answer::Abort};
    f.Make().SaveFormInputs();
    ASSERT_EQ(f.dialogs.messages.size(), 2u);  // no overwrite question, the error twice
    const Message& m = f.dialogs.messages[0];
    // The message shows "?" where the name has the NUL, so the text is not cut off at that point.
    // EILSEQ is not in the error table and appears with its own number.
    EXPECT_EQ(m.text, "Beim Erstellen der Datei '" + cut + "?.txt' trat Fehler " +
                          std::to_string(EILSEQ) + " auf [unbekannter Fehler]");
    EXPECT_EQ(m.caption, "unbekannter Fehler");
    EXPECT_EQ(m.buttons, Buttons::AbortRetryIgnore);
    f.Make().LoadFormInputs();
    ASSERT_EQ(f.dialogs.messages.size(), 3u);
    EXPECT_EQ(f.dialogs.messages[2].text, "Die Datei konnte nicht gelesen werden");
    EXPECT_EQ(*f.Form()[0].value, "neu");
    EXPECT_EQ(TempDir::Read(cut), "fremd");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.Documents()))
        ++files;
    // Only the foreign file is there: neither a shortened name nor a temporary file was created.
    EXPECT_EQ(files, 1u);
    // Such a folder is not remembered either.
    f.dialogs.fileAnswers = {"/a" + std::string(1, kUnusableCharacter) + "/b.txt"};
    f.Make().LoadFormInputs();
    EXPECT_EQ(f.state.rememberedFolder, f.Documents());
}

}  // namespace
}  // namespace tarvik
