/*
 * Tests named shared-memory blocks by opening them here and reading or writing the same memory
 * from a Python process through /dev/shm. Each test uses a name made of the process id and the
 * test name, and unlinks it before and after, so a block left from an earlier run cannot change
 * the result. The tests cover zero-filled new blocks, content kept across reopening, a name prefix
 * taken from the environment, and refusals for too-small blocks and bad names.
 */
#include "WinTestSupport.h"

#include "platform/win/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using wintest::Output;

class SharedMemoryTest : public ::testing::Test {
protected:
    std::string name = "dbi-test-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override { win::SharedMemoryBlock::Unlink(name); }
    void TearDown() override { win::SharedMemoryBlock::Unlink(name); }
};

TEST_F(SharedMemoryTest, AnotherProcessReadsWhatIsWrittenHere) {
    win::SharedMemoryBlock block;
    ASSERT_TRUE(block.Open(name, 4096)) << block.Error();
    block.Data()[0] = 42;
    std::memcpy(block.Data() + 1, "Instalacja bazy", 15);
    std::string script = "import mmap,os\n"
                         "fd=os.open('/dev/shm/" +
                         name +
                         "',os.O_RDONLY)\n"
                         "m=mmap.mmap(fd,0,prot=mmap.PROT_READ)\n"
                         "print(len(m),m[0],m[1:1025].rstrip(b'\\0').decode())\n";
    // Python sees the full size of 4096, the byte 42, and the text up to the first zero byte.
    EXPECT_EQ(Output("/usr/bin/python3 -c \"" + script + "\""), "4096 42 Instalacja bazy\n");
}

TEST_F(SharedMemoryTest, APrefixKeepsTheBlocksOfOneRunApart) {
    win::SharedMemoryBlock plain;
    ASSERT_TRUE(plain.Open(name, 1024)) << plain.Error();
    plain.Data()[0] = 1;
    {
        testsupport::ScopedEnv prefix("DBI_SHARED_MEMORY_PREFIX", "own-");
        win::SharedMemoryBlock own;
        // With the prefix set, the same name opens /dev/shm/own- followed by the name, a different
        // block.
        ASSERT_TRUE(own.Open(name, 1024)) << own.Error();
        EXPECT_EQ(own.Data()[0], 0) << "a block of its own, not the unprefixed one";
        own.Data()[0] = 2;
        EXPECT_EQ(Output("/usr/bin/python3 -c \"print(open('/dev/shm/own-" + name +
                         "','rb').read(1)[0])\""),
                  "2\n");
        // Unlink inside the scope removes the prefixed block, and TearDown removes the plain one.
        EXPECT_TRUE(win::SharedMemoryBlock::Unlink(name));
    }
    EXPECT_EQ(plain.Data()[0], 1);
}

TEST_F(SharedMemoryTest, ReopeningKeepsTheContentAndAnotherWriterIsSeen) {
    {
        win::SharedMemoryBlock first;
        ASSERT_TRUE(first.Open(name, 1024));
        EXPECT_EQ(first.Data()[1023], 0); // a fresh block is zero-filled
        std::memcpy(first.Data(), "1000", 4);
    }
    win::SharedMemoryBlock again;
    ASSERT_TRUE(again.Open(name, 1024));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again.Data()), 4), "1000");
    // A smaller view of a larger block is fine.
    win::SharedMemoryBlock smaller;
    // A 256-byte view of the 1024-byte block opens, and the external write to its first bytes
    // shows through it.
    ASSERT_TRUE(smaller.Open(name, 256));
    Output("/usr/bin/python3 -c \"import mmap,os; fd=os.open('/dev/shm/" + name +
           "',os.O_RDWR); m=mmap.mmap(fd,0); m[0:4]=b'2000'\"");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(smaller.Data()), 4), "2000");
}

TEST_F(SharedMemoryTest, SmallerBlocksAndBadNamesAreErrors) {
    {
        win::SharedMemoryBlock small;
        ASSERT_TRUE(small.Open(name, 100));
    }
    win::SharedMemoryBlock block;
    // The existing block has 100 bytes, fewer than the 4096 asked for, so the open fails and the
    // error says so.
    EXPECT_FALSE(block.Open(name, 4096));
    EXPECT_FALSE(block.IsOpen());
    EXPECT_NE(block.Error().find("fewer"), std::string::npos) << block.Error();
    // An empty name, a name with a slash and a 300-character name must each be refused with an
    // error.
    for (const std::string& bad : {std::string(), std::string("a/b"), std::string(300, 'x')}) {
        EXPECT_FALSE(block.Open(bad, 16));
        EXPECT_FALSE(block.Error().empty());
    }
}

} // namespace
