// The script store: syntax, values, limits, messages, write-back form and the
// safe replacement of the file.
#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "config_fixture.h"

namespace {

using ScriptStore = ConfigFolder;

// The tests load text or a file into a store, read or change it through its handle, and compare
// either single values or the whole text that SCRIPT_Text gives; SCRIPT_Save puts that text on
// disk. Tables of cases such as this one hold an input and its expected result, and the loops free
// each handle because the store has a fixed number of slots. Errors take two forms: a malformed
// line makes the load return -1 with a message, while a malformed quoted string ends the process
// when it is read, so those cases run in a child process.
struct SyntaxCase {
    const char* what;
    std::string input;
    std::string saved;  // SCRIPT_Text after loading
};

TEST_F(ScriptStore, KeepsLinesInOrderInTheWrittenForm)
{
    // Names match in any case, but the first spelling stays: "X = 3" changes the value of x and
    // the line is still written as x. When a section comes again, its header keeps its place, yet
    // a key that the first one had is changed there: with x = 1 under [A], the x = 5 under [a]
    // goes up to [A], and only the new y stays under [a]. Blanks at the end of a value are kept,
    // as in "two words  ".
    const SyntaxCase cases[] = {
        {"spacing normalised, blank lines and CR dropped",
         "\r\n  [Setup]  trailing text\r\n\r\n\tKey=1\r\nOther   =   two words  \r\n",
         "[Setup]\r\nKey = 1\r\nOther = two words  \r\n"},
        {"comments kept in place, dropped before the first section",
         ";intro\nstray = 1\n[A]\n; note\nx = 1\n;tail\n[B]\n", "[A]\r\n; note\r\nx = 1\r\n;tail\r\n[B]\r\n"},
        {"a key named again replaces its value in place", "[A]\nx = 1\ny = 2\nX = 3\n", "[A]\r\nx = 3\r\ny = 2\r\n"},
        {"a section named again continues the first", "[A]\nx = 1\n[B]\n[a]\nx = 5\ny = 2\n",
         "[A]\r\nx = 5\r\n[B]\r\n[a]\r\ny = 2\r\n"},
        {"section names may hold blanks and be empty", "[Screen Setup]\n[]\nk = v\n",
         "[Screen Setup]\r\n[]\r\nk = v\r\n"},
        {"a tab or other control byte ends the value; an empty value stays",
         "[A]\nx = abc\tdef\ny =\nz\t=\t\"q\"\x7f"
         "rest\n",
         "[A]\r\nx = abc\r\ny = \r\nz = \"q\"\r\n"},
        {"a comment ends at the first control byte", "[A]\n;a\tb\n", "[A]\r\n;a\r\n"},
        {"a last line without a line feed", "[A]\nx = 1", "[A]\r\nx = 1\r\n"},
        {"empty file", "", ""},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t handle = loadText(c.input);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(SCRIPT_Text(handle), c.saved);
        SCRIPT_Free(handle);
    }
}

TEST_F(ScriptStore, MatchesSectionsAndKeysWithoutCaseAndListsEntriesInOrder)
{
    // The two sections with the same name count as one, so there are 2 + 1 = 3 entries, and index
    // 2 is Jump although [Other] lies between them.
    int32_t handle = loadText("[Key Definitions]\nFire = 1\nopen = 2\n[Other]\nq = 0\n[KEY definitions]\nJump = 3\n");
    EXPECT_EQ(SCRIPT_NumberEntries(handle, "key DEFINITIONS"), 3);
    EXPECT_STREQ(SCRIPT_Entry(handle, "Key Definitions", 0), "Fire");
    EXPECT_STREQ(SCRIPT_Entry(handle, "Key Definitions", 1), "open");
    EXPECT_STREQ(SCRIPT_Entry(handle, "Key Definitions", 2), "Jump");
    // One past the last entry, like -1 and a missing section, gives a null pointer and not an
    // error.
    EXPECT_EQ(SCRIPT_Entry(handle, "Key Definitions", 3), nullptr);
    EXPECT_EQ(SCRIPT_Entry(handle, "Key Definitions", -1), nullptr);
    EXPECT_EQ(SCRIPT_NumberEntries(handle, "Missing"), 0);
    EXPECT_EQ(SCRIPT_Entry(handle, "Missing", 0), nullptr);
    int32_t number = 0;
    SCRIPT_GetNumber(handle, "KEY DEFINITIONS", "OPEN", &number);
    EXPECT_EQ(number, 2);
}

TEST_F(ScriptStore, ReadsNumbersAsTheStoreWritesThem)
{
    struct NumberCase {
        const char* value;
        int32_t expected;  // from a setting that held 77
    };
    // Hexadecimal and decimal differ on overflow: 0xFFFFFFFF wraps to -1, while 2147483648 stops
    // at INT32_MAX. Digits are read up to the first character that does not fit, so "12abc" is 12
    // and "0XA0" is the 0 before the X. A value with no digit to start from, such as "-", a word
    // or a quoted "5", leaves the setting as it was.
    const NumberCase cases[] = {
        {"8", 8},
        {"-12", -12},
        {"+5", 5},
        {"0xA0", 160},
        {"0xff", 255},
        {"0xFFFFFFFF", -1},
        {"0x", 0},
        {"0XA0", 0},  // only a lower-case x starts hexadecimal
        {"12abc", 12},
        {"2147483648", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"~", 77},
        {"word", 77},
        {"-", 77},
        {"", 77},
        {"\"5\"", 77},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t handle = loadText(std::string("[S]\nk = ") + c.value + "\n");
        // 77 occurs in no case, so a setting left alone can be told from one that was set to 0.
        // Callers rely on this: they put the default in the variable before the read.
        int32_t number = 77;
        SCRIPT_GetNumber(handle, "S", "k", &number);
        EXPECT_EQ(number, c.expected);
        SCRIPT_Free(handle);
    }
    int32_t handle = loadText("[S]\n");
    int32_t number = 77;
    // First the section exists without the key, then the section itself is missing; both must
    // leave the 77 alone.
    SCRIPT_GetNumber(handle, "S", "absent", &number);
    SCRIPT_GetNumber(handle, "Absent", "k", &number);
    EXPECT_EQ(number, 77);
}

TEST_F(ScriptStore, ReadsBooleans)
{
    struct BoolCase {
        const char* value;
        int32_t expected;  // from a setting that held 5
    };
    // Numbers other than zero become 1. A word gives 0 here, unlike SCRIPT_GetNumber, which leaves
    // the setting alone; only "~" keeps the old value.
    const BoolCase cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"0x10", 1}, {"word", 0}, {"~", 5}};
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t handle = loadText(std::string("[S]\nk = ") + c.value + "\n");
        // 5 can never be the result of a boolean read, so it shows that "~" left the variable
        // untouched.
        int32_t boolean = 5;
        SCRIPT_GetBoolean(handle, "S", "k", &boolean);
        EXPECT_EQ(boolean, c.expected);
        SCRIPT_Free(handle);
    }
}

TEST_F(ScriptStore, ReadsStringsUpToTheirLimitAndCutsThemToFit)
{
    // 80 characters is the longest quoted string that can be read; with its end mark it exactly
    // fills the buffer of 81.
    std::string eighty(80, 'x');
    int32_t handle = loadText("[S]\nlong = \"" + eighty +
                              "\" tail\nshort = \"ab cd\"\nempty = \"\"\n"
                              "two = \"A\"   \"B\"\ntight = \"\"\"\"\nspread = \"a\"" +
                              std::string(80, ' ') + "\"b\"\n");
    char text[81] = "unchanged";
    SCRIPT_GetString(handle, "S", "long", text, sizeof text);
    EXPECT_EQ(std::string(text), eighty);
    // Room for three characters and the end mark, so "ab cd" is cut to "ab " with the blank kept.
    // A small buffer is no error, unlike a string over 80 characters.
    char small[4];
    SCRIPT_GetString(handle, "S", "short", small, sizeof small);
    EXPECT_STREQ(small, "ab ");
    SCRIPT_GetString(handle, "S", "empty", text, sizeof text);
    EXPECT_STREQ(text, "");
    // The read of "empty" has just cleared the buffer, so it needs new text to show that an absent
    // key writes nothing.
    strcpy(text, "unchanged");
    SCRIPT_GetString(handle, "S", "absent", text, sizeof text);
    EXPECT_STREQ(text, "unchanged");

    char first[81] = "x", second[81] = "y";
    SCRIPT_GetDoubleString(handle, "S", "two", first, sizeof first, second, sizeof second);
    EXPECT_STREQ(first, "A");
    EXPECT_STREQ(second, "B");
    // Four quotes in a row are two empty strings; no blank is needed between them. The buffers
    // held A and B, so both must really be cleared.
    SCRIPT_GetDoubleString(handle, "S", "tight", first, sizeof first, second, sizeof second);
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "");
    // The gap between the two strings may be up to 80 blanks. The next test shows that 81 are too
    // many.
    SCRIPT_GetDoubleString(handle, "S", "spread", first, sizeof first, second, sizeof second);
    EXPECT_STREQ(first, "a");
    EXPECT_STREQ(second, "b");
}

TEST_F(ScriptStore, MalformedStringsAreFatalWithTheirMessages)
{
    std::string eightyOne(81, 'x');
    std::string eighty(80, 'x');
    struct FatalCase {
        std::string value;
        bool doubled;
        std::string message;
    };
    // Reading stops after 80 characters, so 81 of them without a quote in reach count as a missing
    // end quote, and the message shows the 80 that were read. The same limit holds for the gap:
    // with 81 blanks the second string is not found, and the message shows the first one.
    const FatalCase cases[] = {
        {"MAIN.RFF", false, "SCRIPT_GetString: no \" found\n"},
        {"\"MAIN.RFF", false, "SCRIPT_GetString: no \" found at end of string MAIN.RFF"},
        {"\"" + eightyOne + "\"", false, "SCRIPT_GetString: no \" found at end of string " + eighty},
        {"A B", true, "SCRIPT_GetDoubleString: no \" found\n"},
        {"\"A", true, "SCRIPT_GetDoubleString: no \" found at end of string A"},
        {"\"A\"", true, "SCRIPT_GetDoubleString: no \" found at start of string2 A"},
        {"\"A\"" + std::string(81, ' ') + "\"B\"", true, "SCRIPT_GetDoubleString: no \" found at start of string2 A"},
        {"\"A\" \"B", true, "SCRIPT_GetDoubleString: no \" found at end of string2 B"},
        {"\"A\" \"" + eightyOne + "\"", true, "SCRIPT_GetDoubleString: no \" found at end of string2 " + eighty},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t handle = loadText("[S]\nk = " + c.value + "\n");
        char a[81], b[81];
        if (c.doubled)
            EXPECT_SETUP_FATAL(SCRIPT_GetDoubleString(handle, "S", "k", a, sizeof a, b, sizeof b), c.message);
        else
            EXPECT_SETUP_FATAL(SCRIPT_GetString(handle, "S", "k", a, sizeof a), c.message);
        // The fatal read ended only the child process, so the store still exists here and its slot
        // has to be given back.
        SCRIPT_Free(handle);
    }
}

TEST_F(ScriptStore, RejectsMalformedLinesWithTheirMessages)
{
    std::string longest = std::string("[S]\n") + std::string(120, 'k') + " = abc\n";      // 126 bytes
    std::string tooLong = std::string("[S]\n\n") + std::string(121, 'k') + " = abc\r\n";  // 127 bytes
    struct LineCase {
        const char* what;
        std::string input;
        std::string message;  // empty: loads
    };
    // The limit covers neither the leading blanks nor the carriage return, but it does apply to
    // lines that are dropped anyway: a semicolon and 126 letters before any section are 127 bytes
    // and fail. Otherwise, lines before the first section are not checked, so one without "="
    // loads.
    const LineCase cases[] = {
        {"126 bytes fit", longest, ""},
        {"126 bytes and a carriage return fit", std::string("[S]\n") + std::string(120, 'k') + " = abc\r\n", ""},
        {"126 bytes after leading blanks fit", std::string("[S]\n   \t") + std::string(120, 'k') + " = abc\n", ""},
        {"127 bytes do not", tooLong, "Token too large on line 3\nin file TEST.CNF\n"},
        {"a long comment before any section counts", std::string(";") + std::string(126, 'c'),
         "Token too large on line 1\nin file TEST.CNF\n"},
        {"header without bracket", "[Sound Setup\nx = 1\n",
         "No matching bracket found for section Sound Setup in file TEST.CNF\n"},
        {"entry without separator", "[Setup]\nGlobalShade 8\n", "No entry separator found for Setup in TEST.CNF\n"},
        {"key alone", "[Setup]\nx = 1\nGlobalShade\n", "No entry separator found for Setup in TEST.CNF\n"},
        {"lines before the first section are not entries", "no separator here\n[S]\n", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        int32_t handle = SCRIPT_LoadBuffer(c.input.data(), c.input.size(), "TEST.CNF", &error);
        if (c.message.empty()) {
            EXPECT_GE(handle, 0) << error;
            SCRIPT_Free(handle);
        } else {
            EXPECT_EQ(handle, -1);
            EXPECT_EQ(error, c.message);
        }
    }
}

TEST_F(ScriptStore, HoldsAtMostTwentyStores)
{
    std::string error;
    // An empty text takes a slot just as a full one does, so these loads use up every slot and the
    // next one must fail.
    int32_t handles[kScriptMaxFiles];
    for (int32_t& handle : handles)
        ASSERT_GE(handle = SCRIPT_LoadBuffer("", 0, "A", &error), 0);
    EXPECT_EQ(SCRIPT_LoadBuffer("", 0, "A", &error), -1);
    EXPECT_EQ(error, "SCRIPT_New: No free script file slots available\n");
    SCRIPT_Free(handles[7]);
    // Slot 7 is the only free one, so the new store must get that very handle. A handle kept after
    // SCRIPT_Free may therefore refer to a different store.
    EXPECT_EQ(SCRIPT_LoadBuffer("[S]\n", 4, "A", &error), handles[7]);
}

TEST_F(ScriptStore, PutsReplaceValuesOrAddAfterTheSectionsLastLine)
{
    // [Setup] occurs twice, to show where a put goes. GlobalShade exists in the first part and is
    // changed there, under the file's spelling "globalshade". CurrentBackgroundIndex is new and
    // goes after ";end", the last line of the last part, even though that line is a comment.
    int32_t handle = loadText("[Setup]\nglobalshade = 15\n;about\n[Other]\nx = 1\n[SETUP]\ny = 2\n;end\n[Last]\n");
    SCRIPT_PutNumber(handle, "Setup", "GlobalShade", -8);
    SCRIPT_PutNumber(handle, "setup", "CurrentBackgroundIndex", 3);
    SCRIPT_PutBoolean(handle, "Setup", "ShowBackground", true);
    SCRIPT_PutBoolean(handle, "Other", "Flag", false);
    // A section that does not exist is added at the end of the text, with the key below it.
    SCRIPT_PutNumber(handle, "New Section", "Key", 2147483647);
    EXPECT_EQ(SCRIPT_Text(handle), "[Setup]\r\nglobalshade = -8\r\n;about\r\n[Other]\r\nx = 1\r\nFlag = 0\r\n"
                                   "[SETUP]\r\ny = 2\r\n;end\r\nCurrentBackgroundIndex = 3\r\nShowBackground = 1\r\n"
                                   "[Last]\r\n[New Section]\r\nKey = 2147483647\r\n");
    // globalshade, y and the two new keys: comments are not counted, and the new keys come last in
    // the order in which they were put.
    EXPECT_EQ(SCRIPT_NumberEntries(handle, "Setup"), 4);
    EXPECT_STREQ(SCRIPT_Entry(handle, "Setup", 3), "ShowBackground");
}

TEST_F(ScriptStore, WrittenTextReadsBackTheSame)
{
    // A line read at full length without spaces around "=" is written without
    // them, so the file stays readable.
    std::string tight = std::string(100, 'k') + "=" + std::string(25, 'v');
    int32_t handle = loadText("[S]\n" + tight + "\n  key\t=\t\"a b\"  \n;c\n");
    std::string text = SCRIPT_Text(handle);
    EXPECT_EQ(text, "[S]\r\n" + tight + "\r\nkey = \"a b\"  \r\n;c\r\n");
    int32_t again = loadText(text);
    ASSERT_GE(again, 0);
    EXPECT_EQ(SCRIPT_Text(again), text);
}

TEST_F(ScriptStore, LoadsFilesByAnyLetterCaseAndMissingOnesAsEmpty)
{
    std::string error;
    // A missing file is no error for the store: it gives a valid handle with no lines.
    // CONFIG_ReadSetup is the one that treats it as fatal.
    int32_t empty = SCRIPT_Load("KAFEDIT.CNF", &error);
    ASSERT_GE(empty, 0) << error;
    EXPECT_EQ(SCRIPT_Text(empty), "");

    writeFile("kafedit.cnf", "[Setup]\nGlobalShade = 8\n");
    int32_t handle = SCRIPT_Load("KAFEDIT.CNF", &error);
    ASSERT_GE(handle, 0) << error;
    int32_t shade = 0;
    SCRIPT_GetNumber(handle, "Setup", "GlobalShade", &shade);
    EXPECT_EQ(shade, 8);

    // Saving goes to the file that was found, not to a second one.
    SCRIPT_PutNumber(handle, "Setup", "GlobalShade", 9);
    ASSERT_TRUE(SCRIPT_Save(handle, "KAFEDIT.CNF", &error)) << error;
    EXPECT_EQ(readFile("kafedit.cnf"), "[Setup]\r\nGlobalShade = 9\r\n");
    // A save under the name as it was asked for would leave KAFEDIT.CNF beside the old file, and
    // the list would then hold two names.
    EXPECT_EQ(listing(), "kafedit.cnf ");
}

TEST_F(ScriptStore, AFileThatCannotBeReadIsAnErrorNotAnEmptyStore)
{
    // Taking it as empty would let a save replace it with almost nothing.
    std::filesystem::create_directory("KAFEDIT.CNF");
    std::string error;
    // Only a name that does not exist counts as empty. Here the name exists but is a folder, so
    // the load fails.
    EXPECT_EQ(SCRIPT_Load("KAFEDIT.CNF", &error), -1);
    EXPECT_EQ(error, "Error opening KAFEDIT.CNF: KAFEDIT.CNF is not a regular file\n");
}

TEST_F(ScriptStore, SaveReplacesTheFileAndKeepsItsPermissions)
{
    writeFile("KAFEDIT.CNF", "[S]\nx=1\n");
    // Access for owner and group only: a new file created with the usual rights would differ from
    // this, so the check below shows that the mode was carried over to the replacement.
    chmod("KAFEDIT.CNF", 0640);
    std::string error;
    int32_t handle = SCRIPT_Load("KAFEDIT.CNF", &error);
    SCRIPT_PutNumber(handle, "S", "x", 2);
    ASSERT_TRUE(SCRIPT_Save(handle, "KAFEDIT.CNF", &error)) << error;
    EXPECT_EQ(readFile("KAFEDIT.CNF"), "[S]\r\nx = 2\r\n");
    struct stat info;
    ASSERT_EQ(stat("KAFEDIT.CNF", &info), 0);
    // The mask removes the file type from st_mode and leaves the permission and special bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(), "KAFEDIT.CNF ");

    // A linked setup file: the file it points to is replaced, the link stays.
    std::filesystem::create_directory("real");
    std::filesystem::rename("KAFEDIT.CNF", "real/KAFEDIT.CNF");
    std::filesystem::create_symlink("real/KAFEDIT.CNF", "KAFEDIT.CNF");
    // The handle does not depend on the file: the store stays in memory while the file is moved
    // and linked, so it can be changed and saved again.
    SCRIPT_PutNumber(handle, "S", "x", 3);
    ASSERT_TRUE(SCRIPT_Save(handle, "KAFEDIT.CNF", &error)) << error;
    // Replacing the name itself would turn the link into a plain file and leave x = 2 in the real
    // one. The save has to follow the link first.
    EXPECT_TRUE(std::filesystem::is_symlink("KAFEDIT.CNF"));
    EXPECT_EQ(readFile("real/KAFEDIT.CNF"), "[S]\r\nx = 3\r\n");
}

TEST_F(ScriptStore, SaveFailuresLeaveTheOldFileWhole)
{
    // Longer than the 10 bytes allowed further down, so a save that wrote straight over this file
    // would visibly damage it.
    const std::string old = "[S]\r\nx = 1\r\n; a comment that makes the old file long enough\r\n";
    writeFile("KAFEDIT.CNF", old);
    std::string error;
    int32_t handle = SCRIPT_Load("KAFEDIT.CNF", &error);
    ASSERT_GE(handle, 0) << error;
    SCRIPT_PutNumber(handle, "S", "x", 2);
    SCRIPT_PutNumber(handle, "S", "padding", 123456789);

    // No folder to put the new file in.
    EXPECT_FALSE(SCRIPT_Save(handle, "missing/KAFEDIT.CNF", &error));
    EXPECT_EQ(error, "Error opening missing/KAFEDIT.CNF: No such file or directory\n");

    // The new file cannot be created (no file handles left; holds for root too).
    auto saveWithoutHandles = [&] {
        struct rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        struct rlimit none = {0, limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &none);
        std::string message;
        bool saved = SCRIPT_Save(handle, "KAFEDIT.CNF", &message);
        // The limit has to be lifted before the checks, because readFile and listing need to open
        // files themselves.
        setrlimit(RLIMIT_NOFILE, &limit);
        fputs(message.c_str(), stderr);
        // Status 0 means three things at once: the save reported failure, the old text is
        // unchanged, and no half-written file was left in the folder.
        _exit(!saved && readFile("KAFEDIT.CNF") == old && listing() == "KAFEDIT.CNF " ? 0 : 2);
    };
    EXPECT_EXIT(saveWithoutHandles(), testing::ExitedWithCode(0),
                exactly("Error opening KAFEDIT.CNF: Too many open files\n"));

    // Writing the new file fails part way (a file size limit of 10 bytes).
    size_t size = SCRIPT_Text(handle).size();
    auto saveTooLarge = [&] {
        // Without this the signal would end the child at the limit, before SCRIPT_Save could
        // return its error.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {10, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string message;
        bool saved = SCRIPT_Save(handle, "KAFEDIT.CNF", &message);
        struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &unlimited);  // the death test writes its output to a file
        fputs(message.c_str(), stderr);
        _exit(!saved && readFile("KAFEDIT.CNF") == old && listing() == "KAFEDIT.CNF " ? 0 : 2);
    };
    EXPECT_EXIT(
        saveTooLarge(), testing::ExitedWithCode(0),
        exactly("File write failure File too large writing " + std::to_string(size) + " bytes to file KAFEDIT.CNF"));
}

}  // namespace
