/*
 * Checks the file, folder and colour dialogs that run the zenity program, and how their answers
 * are read back. A runner installed with SetDialogRunner answers in place of the program and
 * records the arguments each dialog builds. TearDown removes the runner, so the last two tests
 * start a real program found on PATH: one is missing, the other a script that echoes an argument
 * and cancels on request.
 */
#include "platform/ui/Dialogs.h"

#include "platform/rtl/Exceptions.h"

#include "UiTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {
class Dialogs : public UiTest {
protected:
    void TearDown() override {
        SetDialogRunner(nullptr);
        UiTest::TearDown();
    }
    // Answers `answer` and remembers what the dialog program was asked.
    void Answer(std::optional<std::string> answer) {
        // The answer is captured by value; nullopt stands for a cancelled dialog, as the second
        // folder case shows.
        SetDialogRunner([this, answer](const std::vector<std::string>& arguments) {
            asked = arguments;
            return answer;
        });
    }
    std::vector<std::string> asked;
};

TEST_F(Dialogs, TheFolderBrowserStartsAtTheFolderAndAnswersTheChoice) {
    Answer("/opt/cad/Program 2024/");
    UnicodeString folder(u"/home/user/");
    ASSERT_TRUE(SelectDirectory(u"Please select a directory", u"", folder));
    // The answer's trailing slash is dropped, and the starting folder is passed as --filename with
    // its trailing slash.
    EXPECT_EQ(folder, u"/opt/cad/Program 2024");
    EXPECT_EQ(asked, (std::vector<std::string>{"zenity", "--file-selection", "--directory",
                                               "--title=Please select a directory",
                                               "--filename=/home/user/"}));

    Answer(std::nullopt);
    folder = u"/keep";
    // The browser starts at the value of folder with a slash added, not at the root argument.
    EXPECT_FALSE(SelectDirectory(u"", u"/root-folder", folder));
    EXPECT_EQ(folder, u"/keep") << "a cancelled browser leaves the folder alone";
    EXPECT_EQ(asked.back(), "--filename=/keep/");
}

TEST_F(Dialogs, OpenAndSaveDialogsPassFiltersAndAddTheDefaultExtension) {
    Answer("/tmp/licence");
    TSaveDialog save;
    save.Title = u"Save";
    save.InitialDir = u"/tmp";
    save.Filter = u"Rich text (*.rtf)|*.rtf|All files|*.*;*";
    save.DefaultExt = u"rtf";
    ASSERT_TRUE(save.Execute());
    // DefaultExt is added to an answer that has no extension; each filter pair becomes one
    // --file-filter, with the ';' between patterns turned into a space.
    EXPECT_EQ(save.FileName, u"/tmp/licence.rtf");
    EXPECT_EQ(asked,
              (std::vector<std::string>{"zenity", "--file-selection", "--save",
                                        "--confirm-overwrite", "--title=Save", "--filename=/tmp/",
                                        "--file-filter=Rich text (*.rtf) | *.rtf",
                                        "--file-filter=All files | *.* *"}));

    Answer("/a/one.txt\n/a/two.txt");
    TOpenDialog open;
    open.AllowMultiSelect = true;
    ASSERT_TRUE(open.Execute());
    // Several chosen files come back one per line; FileName is the first and Files holds all of
    // them.
    EXPECT_EQ(open.FileName, u"/a/one.txt");
    EXPECT_EQ(open.Files, (std::vector<UnicodeString>{u"/a/one.txt", u"/a/two.txt"}));
}

TEST_F(Dialogs, ColourAnswersAreReadInEveryFormTheProgramPrints) {
    struct Case {
        const char* text;
        std::optional<uint32_t> color;
    } cases[] = {
        {"rgb(255,0,0)", 0x0000FFu},       {"rgb(1,2,3)", 0x030201u},
        {"rgba(16,32,48,0.5)", 0x302010u}, {"#10a0ff", 0xFFA010u},
        {"rgb(256,0,0)", std::nullopt},    {"red", std::nullopt},
        {"#10a0f", std::nullopt},          {"rgb(1,2,3)x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDialogColor(c.text), c.color) << c.text;

    Answer("rgb(0,128,255)");
    TColorDialog dialog;
    dialog.Color = 0x00332211u;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color, 0x00FF8000u);
    // The starting colour 0x00332211 is passed with red 0x11=17, green 0x22=34 and blue 0x33=51.
    EXPECT_EQ(asked.back(), "--color=rgb(17,34,51)");

    Answer("not a colour");
    // Unreadable colour text throws EConvertError rather than counting as a cancel.
    EXPECT_THROW(dialog.Execute(), EConvertError);
}

TEST_F(Dialogs, WithoutTheDialogProgramADialogFailsClearly) {
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With only a folder that does not exist on PATH the program cannot be found, and the
    // exception's message names zenity.
    setenv("PATH", "/nonexistent-folder", 1);
    UnicodeString folder;
    try {
        SelectDirectory(u"Choose", u"", folder);
        ADD_FAILURE() << "no exception";
    } catch (const ENotSupportedException& e) {
        EXPECT_GT(e.Message().Pos(u"zenity"), 0) << e.what();
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(Dialogs, TheDialogProgramIsStartedWithoutAShellAndItsExitCodeMeansCancel) {
    // A stand-in dialog program that prints its arguments (so shell characters stay literal)
    // and cancels when asked to.
    std::string folder = std::string(DBI_BINARY_DIR) + "/ui-dialog-bin";
    std::string script = folder + "/zenity";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // For the folder browser the third argument, $3, is the --title one, after --file-selection
    // and --directory.
    std::fputs("#!/bin/sh\ncase \"$3\" in *cancel*) exit 1;; esac\nprintf '%s' \"$3\"\n", f);
    std::fclose(f);
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's folder goes first on PATH so it is found before any installed program.
    setenv("PATH", (folder + ":" + savedPath).c_str(), 1);

    UnicodeString chosen;
    EXPECT_TRUE(SelectDirectory(u"$(touch /tmp/never) `x` ; |", u"", chosen));
    // The shell characters come back unchanged within the title, so no shell interpreted them.
    EXPECT_EQ(chosen, u"--title=$(touch /tmp/never) `x` ; |");
    // The script's exit status 1 makes SelectDirectory answer false.
    EXPECT_FALSE(SelectDirectory(u"cancel", u"", chosen));
    setenv("PATH", savedPath.c_str(), 1);
}
} // namespace
