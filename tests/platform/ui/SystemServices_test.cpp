// Clipboard, message box, cursors, exception display and ending the process.
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProcessExit.h"

#include "UiTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
class SystemServices : public UiTest {};

TEST_F(SystemServices, ClipboardTextRoundTripsUnicode) {
    // Mixes non-ASCII letters, a code point above U+FFFF, quotes and a CRLF, so the round trip
    // must keep every UTF-16 unit and line break.
    UnicodeString text(u"Zażółć gęślą jaźń \U0001F600 \"quoted\"\r\nline 2");
    Clipboard()->SetAsText(text);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    // Setting text offers the Unicode text format but not format 2.
    EXPECT_FALSE(Clipboard()->HasFormat(2));
    EXPECT_EQ(Clipboard()->AsText(), text);
    // Clear removes the text: the format is gone and AsText returns an empty string.
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->AsText().IsEmpty());
}

TEST_F(SystemServices, AMessageBoxWithoutADisplayWritesToStandardErrorAndRefuses) {
    struct Case {
        unsigned flags;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, IDOK},     {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},     {MB_RETRYCANCEL, IDCANCEL},
    };
    // With no display, each box writes "Title: text" and a newline to standard error, then returns
    // the refusing answer: OK for a lone OK button, Cancel when it is offered, otherwise No or
    // Abort. Icon flags change neither the output nor the answer.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int answer = MessageBox(nullptr, u"The installer does not contain any databases.",
                                u"Notice", c.flags);
        std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << "flags " << c.flags;
        EXPECT_EQ(written, "Notice: The installer does not contain any databases.\n");
    }
}

TEST_F(SystemServices, AMessageBoxWithoutADisplayCannotSteerTheTerminal) {
    // A message may name what came from a file or an archive: its control characters are
    // written escaped, its own lines and tabs as they are.
    testing::internal::CaptureStderr();
    // The title is escaped the same way as the text, before its colon. The CR of the CRLF becomes
    // \x0D, while its LF still ends the line.
    MessageBox(nullptr, u"Cannot write \x1B]0;title\x07name\u009B2J\r\nThe next line\tend",
               u"Title \x1B[2J", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Title \\x1B[2J: Cannot write \\x1B]0;title\\x07name\\u009B2J\\x0D\n"
              "The next line\tend\n");
}

TEST_F(SystemServices, ShowExceptionAddsAFullStopAndUsesTheTitle) {
    Application->SetTitle(u"Installer");
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Cannot open file", "Installer: Cannot open file.\n"},
        {"Done.", "Installer: Done.\n"},
        {"Really?", "Installer: Really?\n"},
        {"Wait…", "Installer: Wait…\n"},
        {"List (3)", "Installer: List (3).\n"},
        {"", "Installer: \n"},
    };
    // A full stop is added unless the message already ends in '.', '?' or an ellipsis. A closing
    // parenthesis still gets one, and an empty message stays empty after the title.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        Application->ShowException(Exception(c.message));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
    }
    // An empty title falls back to the executable's name, here test_platform_ui.
    Application->SetTitle(UnicodeString());
    EXPECT_EQ(Application->Title(), u"test_platform_ui");
    EXPECT_TRUE(Application->ExeName().Pos(u"/test_platform_ui") > 0);
}

TEST_F(SystemServices, CursorsFollowTheScreenOverride) {
    Screen->SetCursor(crHourGlass);
    // ShownCursor reports whatever Screen->SetCursor last set.
    EXPECT_EQ(ShownCursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(ShownCursor(), crDefault);
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_GT(Screen->Height(), 0);
}

TEST_F(SystemServices, ExitProcessEndsAtOnceWithTheCodeAfterFlushingOutput) {
    for (unsigned code : {0u, 2u, 3u}) {
        // Flushes the parent's stdio before fork, so buffered output is not written twice, once by
        // each process.
        std::fflush(nullptr);
        // mkstemp replaces XXXXXX in place and opens the file, giving the child somewhere to write
        // that the parent can read back afterwards.
        char path[] = "/tmp/ui-exit-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // From here on, the child's stdout goes to the temporary file.
            dup2(fd, STDOUT_FILENO);
            std::printf("last line before %u", code); // buffered, no newline
            struct Noisy {
                ~Noisy() { std::printf(" destructor ran"); }
            } noisy;
            std::atexit([] { std::printf(" atexit ran"); });
            // The file must hold only the printf text: stdio is flushed, but neither noisy's
            // destructor nor the atexit handler may run.
            ExitProcess(code);
        }
        // The parent closes its copy of the descriptor and reads the file by its path instead.
        close(fd);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFEXITED confirms a normal exit rather than death by a signal, which makes WEXITSTATUS
        // meaningful.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(code));
        std::ifstream in(path);
        std::stringstream written;
        written << in.rdbuf();
        EXPECT_EQ(written.str(), "last line before " + std::to_string(code));
        unlink(path);
    }
}
} // namespace
