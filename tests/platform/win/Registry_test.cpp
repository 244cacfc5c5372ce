/*
 * Tests the registry emulation that keeps each hive in a text file in the regedit export format,
 * named by DBI_REGISTRY_MACHINE and DBI_REGISTRY_USER. The fixture points both variables at files
 * in a scratch folder and writes them with the format header. Each test builds its hive from text,
 * drives TRegistry through open, read and write calls, and then checks the file on disk. Key and
 * value names match in any case. A missing value reads as empty text but raises for the typed
 * reads, and a write replaces the file unless it changes nothing. The processor key comes from the
 * running system unless the machine file has its own.
 */
#include "WinTestSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/ProcessorInfo.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using wintest::ScopedEnv;

class RegistryTest : public ::testing::Test {
protected:
    wintest::ScratchFolder folder;
    std::string machineFile = folder / "machine.reg";
    std::string userFile = folder / "user.reg";
    // These variables hold while the fixture lives, so every TRegistry in a test reads the scratch
    // files.
    ScopedEnv machine{"DBI_REGISTRY_MACHINE", machineFile};
    ScopedEnv user{"DBI_REGISTRY_USER", userFile};
    // DBI_NO_ADMIN is held with no value here, so writes to the machine hive are allowed unless a
    // test sets it.
    ScopedEnv admin{"DBI_NO_ADMIN", std::nullopt};

    void WriteMachine(const std::string& body) {
        folder.Write("machine.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + body);
    }
    void WriteUser(const std::string& body) {
        folder.Write("user.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + body);
    }
};

// The value order in this text is kept, with LMM before LM. Size is a dword the tests read as -1,
// Template is an expandable string, and Empty has no bytes. The value named C:\A under LEGACY has
// eight bytes and Short has seven.
const char* kProducts = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZENTRAVO\\INSTALLATIONS]\n"
                        "\"LMM\"=\"second\"\n"
                        "\"LM\"=\"first\"\n"
                        "\"Size\"=dword:ffffffff\n"
                        "\"Template\"=hex(2):25,00,54,00,25,00,00,00\n"
                        "\"Empty\"=hex:\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZENTRAVO\\LEGACY]\n"
                        "\"C:\\\\A\"=hex:00,00,00,00,00,a0,e3,40\n"
                        "\"Short\"=hex:00,00,00,00,00,a0,e3\n"
                        "\"Text\"=\"x\"\n";

TEST_F(RegistryTest, ReadsValuesOfEachTypeCaseInsensitively) {
    WriteMachine(kProducts);
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKey("software\\zentravo\\installations", false));
    EXPECT_TRUE(reg.ValueExists("lm"));
    EXPECT_FALSE(reg.ValueExists("LMD"));
    EXPECT_EQ(reg.ReadString("lM"), UnicodeString("first"));
    // The expandable string comes back as stored, without its variables replaced.
    EXPECT_EQ(reg.ReadString("template"), UnicodeString("%T%")); // unexpanded
    EXPECT_EQ(reg.ReadString("missing"), UnicodeString(""));
    EXPECT_EQ(reg.ReadInteger("SIZE"), -1);
    std::vector<UnicodeString> names = reg.GetValueNames();
    // Names come in the order the file gives them, not sorted.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], UnicodeString("LMM"));
    EXPECT_EQ(names[1], UnicodeString("LM"));

    // A relative path goes below the open key, an absolute one from the root.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\ZENTRAVO", false));
    ASSERT_TRUE(reg.OpenKey("Legacy", false));
    // The path is reported with the case it was opened with, not as stored in the file.
    EXPECT_EQ(reg.CurrentPath(), UnicodeString("SOFTWARE\\ZENTRAVO\\Legacy"));
    // The eight bytes are read as a date. The C string "c:\\a" is c:\a, which matches the name the
    // file writes with a doubled backslash.
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("c:\\a"), 40192.0);
    reg.CloseKey();
    // A key missing from the hive cannot be opened without asking to create it.
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Nobody", false));
}

TEST_F(RegistryTest, WrongTypesAndMissingValuesRaise) {
    WriteMachine(kProducts);
    // Opened with KEY_READ. The typed reads below raise on a type mismatch, and the integer and
    // date reads also raise on a missing value, unlike ReadString.
    TRegistry reg(KEY_READ);
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\ZENTRAVO\\INSTALLATIONS"));
    EXPECT_THROW(reg.ReadString("Size"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("LM"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("Size"), ERegistryException);
    // An empty value of any type reads as the empty text.
    EXPECT_EQ(reg.ReadString("Empty"), UnicodeString(""));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\ZENTRAVO\\LEGACY"));
    // Seven bytes are too few for a date.
    EXPECT_THROW(reg.ReadDateTime("Short"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("missing"), ERegistryException);
}

TEST_F(RegistryTest, WritesAreSavedAtomicallyAndReadBack) {
    WriteUser("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"Wallpaper\"=\"w.png\"\n");
    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
        reg.WriteString("ScreenSaveActive", "0");
        ASSERT_TRUE(reg.OpenKey("\\Software\\Neu\\Tief", true));
        // A non-ASCII name, and data holding a quote and a backslash, which the file format has to
        // escape.
        reg.WriteString("Ąę", "ż\"\\");
    }
    // No temporary file stays beside the hive.
    int files = 0;
    // Any temporary file named after the hive would start with user.reg and be counted here.
    for (auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.path().filename().string().rfind("user.reg", 0) == 0;
    EXPECT_EQ(files, 1);
    std::string text = wintest::ReadFile(userFile);
    EXPECT_NE(text.find("\"ScreenSaveActive\"=\"0\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Wallpaper\"=\"w.png\""), std::string::npos) << text;

    // A hive reached through a link is saved in place, keeping its mode.
    std::filesystem::rename(userFile, folder / "real.reg");
    std::filesystem::permissions(folder / "real.reg", std::filesystem::perms(0640));
    std::filesystem::create_symlink(folder / "real.reg", userFile);
    {
        TRegistry reg;
        // No RootKey is set, so this relies on the default root being the user hive.
        ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
        reg.WriteString("ScreenSaveActive", "1");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(userFile));
    EXPECT_EQ(std::filesystem::status(folder / "real.reg").permissions(),
              std::filesystem::perms(0640));
    text = wintest::ReadFile(userFile);
    EXPECT_NE(text.find("\"ScreenSaveActive\"=\"1\""), std::string::npos) << text;

    // Another writer changes the file: the next read sees it.
    std::string edited = text + "[HKEY_CURRENT_USER\\Added]\n\"v\"=\"1\"\n";
    // The file is rewritten behind the registry's back, and a new TRegistry is expected to read
    // the changed file.
    folder.Write("user.reg", edited);
    TRegistry reg;
    EXPECT_TRUE(reg.KeyExists("added"));
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\NEU\\TIEF", false));
    // Case folding covers non-ASCII letters too: the value written as Ąę is found as ąĘ.
    EXPECT_EQ(reg.ReadString("ąĘ"), UnicodeString("ż\"\\"));
}

// A value written again with the data it has (as every start writes the screen-saver value)
// leaves the hive's file as it is: nothing is saved, nothing waits on the disk. A new value is
// saved as before.
TEST_F(RegistryTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    WriteUser("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveActive\"=\"0\"\n");
    // A save that writes a new file and renames it over the hive changes the inode, so an
    // unchanged inode shows that nothing was saved.
    struct stat before {};
    ASSERT_EQ(::stat(userFile.c_str(), &before), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
    reg.WriteString("ScreenSaveActive", "0");
    struct stat after {};
    ASSERT_EQ(::stat(userFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the hive was saved again";
    reg.WriteString("ScreenSaveActive", "1");
    ASSERT_EQ(::stat(userFile.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_NE(wintest::ReadFile(userFile).find("\"ScreenSaveActive\"=\"1\""), std::string::npos);
}

TEST_F(RegistryTest, MissingFilesAreEmptyHivesAndCreationMakesThem) {
    TRegistry reg;
    // The hive file does not exist, so it reads as an empty hive without Software.
    EXPECT_FALSE(reg.OpenKey("Software", false));
    // Values live in the open key only.
    EXPECT_FALSE(reg.ValueExists("x"));
    EXPECT_EQ(reg.ReadString("x"), UnicodeString(""));
    // With no key open, writing raises and creates no file.
    EXPECT_THROW(reg.WriteString("x", "1"), ERegistryException);
    EXPECT_FALSE(std::filesystem::exists(userFile));
    // The desktop key every user has can be written without creating it.
    ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
    EXPECT_TRUE(reg.GetValueNames().empty());
    EXPECT_FALSE(std::filesystem::exists(userFile));
    // Only this first real write creates the file, holding the desktop key.
    reg.WriteString("ScreenSaveActive", "0");
    EXPECT_NE(wintest::ReadFile(userFile).find("[HKEY_CURRENT_USER\\Control Panel\\Desktop]"),
              std::string::npos);
    // A folder that does not exist yet is made for the hive.
    ScopedEnv nested{"DBI_REGISTRY_USER", folder / "deep/er/user.reg"};
    ASSERT_TRUE(reg.OpenKey("Software\\X", true));
    // Creating a key saves the hive at once, making the missing folders on the way.
    EXPECT_TRUE(std::filesystem::exists(folder / "deep/er/user.reg"));
}

TEST_F(RegistryTest, ReadOnlyOpensAndNonAdministratorsCannotWrite) {
    WriteMachine(kProducts);
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\ZENTRAVO"));
    // Opened read-only, the key refuses writes even though this process may write the machine
    // hive.
    EXPECT_THROW(reg.WriteString("a", "b"), ERegistryException);

    ScopedEnv noAdmin{"DBI_NO_ADMIN", "1"};
    // With DBI_NO_ADMIN set, opening a machine key for writing fails whether or not the key
    // exists, but KeyExists and read-only opens still work.
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\ZENTRAVO", false));
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\NEW", true));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\ZENTRAVO"));
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\ZENTRAVO\\INSTALLATIONS"));
    EXPECT_EQ(reg.ReadString("LM"), UnicodeString("first"));
    // The user's own hive is not affected. A relative path still goes below the open machine
    // key; an absolute one starts from the new root.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\ZENTRAVO"));
    // Changing RootKey leaves the open machine key in place.
    reg.RootKey = HKEY_CURRENT_USER;
    // Legacy is found relative to the open SOFTWARE\ZENTRAVO machine key, while the absolute path
    // below is looked up in the empty user hive.
    EXPECT_TRUE(reg.KeyExists("Legacy"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\ZENTRAVO"));
    // The user hive stays writable under DBI_NO_ADMIN.
    EXPECT_TRUE(reg.OpenKey("\\Software\\Mine", true));
    EXPECT_EQ(reg.CurrentPath(), UnicodeString("Software\\Mine"));
}

TEST_F(RegistryTest, MalformedHiveRaisesWithFileAndLine) {
    WriteMachine("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=bogus\n");
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    try {
        reg.OpenKey("A", false);
        FAIL() << "no exception";
    } catch (const ERegistryException& e) {
        std::string message = e.what();
        EXPECT_NE(message.find(machineFile), std::string::npos) << message;
        EXPECT_NE(message.find("line 4"), std::string::npos) << message;
    }
    // Repaired on disk, it reads again.
    WriteMachine("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"ok\"\n");
    // The same TRegistry reads the repaired file, so a parse failure is not remembered.
    EXPECT_TRUE(reg.OpenKey("A", false));
}

TEST_F(RegistryTest, ProcessorKeyComesFromTheSystemUnlessTheFileHasIt) {
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    // With no machine file, these values come from the running system.
    ASSERT_TRUE(reg.OpenKeyReadOnly("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"));
    EXPECT_FALSE(reg.ReadString("ProcessorNameString").Trim().IsEmpty());
    EXPECT_FALSE(reg.ReadString("Identifier").IsEmpty());
    EXPECT_GE(reg.ReadInteger("~MHz"), 0);
    // Wow6432Node exists exactly when the processor info reports 64-bit.
    EXPECT_EQ(reg.KeyExists("\\SOFTWARE\\Wow6432Node"), win::ReadProcessorInfo().is64Bit);
    // Writing elsewhere in the machine hive does not save the system's keys into its file.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Maker", true));
    reg.WriteString("v", "1");
    // Saving the machine hive writes the file's own keys and new ones, not the keys supplied by
    // the system.
    EXPECT_EQ(wintest::ReadFile(machineFile).find("CentralProcessor"), std::string::npos);

    WriteMachine("[HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0]\n"
                 "\"ProcessorNameString\"=\"  \"\n\"Identifier\"=\"x86 Family 6\"\n");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"));
    EXPECT_EQ(reg.ReadString("Identifier"), UnicodeString("x86 Family 6"));
    // Once the file has the processor key, its values replace the system's, so the system's ~MHz
    // is no longer there.
    EXPECT_FALSE(reg.ValueExists("~MHz"));
}

} // namespace
