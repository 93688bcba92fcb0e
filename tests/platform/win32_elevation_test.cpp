// Opening the program again as administrator: the arguments quoted so the
// new process reads them back unchanged (checked through the system's own
// CommandLineToArgvW), and the request ShellExecuteExW gets, through a
// double: accepted, declined, failed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32_elevation.h"

namespace {

// Quoting is judged by a round trip: an argument is quoted, split again by the system, and
// compared with the original, so most cases do not care how the quoted text looks. The request
// tests pass shellExecuteDouble to openAsAdministrator and share three globals with it:
// answerError goes in, while seen and startedProcess come out. Each test must therefore set
// answerError before the call and look at the other two after it. SetUp clears only those two, so
// an answerError left by an earlier test would carry over.
static_assert(sizeof(void*) != 8 || sizeof(SHELLEXECUTEINFOW) == 112,
              "the documented size of SHELLEXECUTEINFOW on x64");

// The arguments a program started with "program.exe LINE" reads.
std::vector<std::wstring> readBack(const std::wstring& line) {
    int count = 0;
    // The program name in front matters: the first word is split by simpler rules than the rest,
    // and an empty line would give the path of the running executable instead of no arguments.
    LPWSTR* words = CommandLineToArgvW((L"program.exe " + line).c_str(), &count);
    std::vector<std::wstring> arguments;
    for (int n = 1; n < count; ++n) arguments.emplace_back(words[n]);
    // One block holds the pointers and their strings, so it is freed once, after the words are
    // copied.
    LocalFree(words);
    return arguments;
}

struct Argument {
    const char* name;
    std::wstring text;
};

// Backslashes are special only before a quote, hence the pairs of cases. To read back a\"b, the
// quote needs three backslashes before it: two give the backslash, the third keeps the quote
// literal. A trailing backslash inside quotes must be doubled, or it would swallow the closing
// quote.
const Argument kArguments[] = {
    {"Plain", L"disk.img"},
    {"Empty", L""},
    {"Spaces", L"C:\\My Images\\disk one.img"},
    {"Tab", L"a\tb"},
    {"Quote", L"say \"hi\""},
    {"QuoteAlone", L"\""},
    {"BackslashBeforeQuote", L"a\\\"b"},
    {"BackslashesBeforeQuote", L"a\\\\\\\"b"},
    {"TrailingBackslashWithSpace", L"C:\\Program Files\\"},
    {"TrailingBackslashesWithoutSpace", L"C:\\images\\\\"},
    {"DevicePath", L"\\\\.\\PhysicalDrive0"},
    {"Chinese", L"D:\\磁盘 映像\\样本.img"},
    {"Option", L"--map=C:\\a b\\rescue.map"},
};

class QuotedArgumentTest : public testing::TestWithParam<Argument> {};

TEST_P(QuotedArgumentTest, ReadsBackUnchanged) {
    const std::wstring& text = GetParam().text;
    EXPECT_EQ(readBack(quotedArgument(text)), std::vector<std::wstring>{text});
    // ... and beside others, which it does not run into.
    const std::vector<std::wstring> three{L"x y", text, L"z\\"};
    // An empty text left unquoted would vanish here, giving two arguments instead of three.
    EXPECT_EQ(readBack(quotedArguments(three)), three);
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuotedArgumentTest, testing::ValuesIn(kArguments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedArgument, LeavesAPlainArgumentAsItIs) {
    EXPECT_EQ(quotedArgument(L"C:\\disk.img"), L"C:\\disk.img");
    EXPECT_EQ(quotedArguments({}), L"");
}

// What the double of ShellExecuteExW saw, copied while it was called, and
// what it answers.
struct SeenRequest {
    DWORD cbSize = 0;
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    std::wstring verb, file, parameters, folder;
    int nShow = 0;
};
// Empty until the double is called, so it also tells whether a request was made at all.
std::optional<SeenRequest> seen;
DWORD answerError = ERROR_SUCCESS;  // ERROR_SUCCESS: the process starts
HANDLE startedProcess = nullptr;

std::wstring copied(LPCWSTR text) {
    return text ? std::wstring(text) : std::wstring();
}

BOOL WINAPI shellExecuteDouble(SHELLEXECUTEINFOW* request) {
    seen = SeenRequest{request->cbSize,
                       request->fMask,
                       request->hwnd,
                       copied(request->lpVerb),
                       copied(request->lpFile),
                       copied(request->lpParameters),
                       copied(request->lpDirectory),
                       request->nShow};
    if (answerError != ERROR_SUCCESS) {
        SetLastError(answerError);
        return FALSE;
    }
    // A real handle stands for the process, so its closing can be seen.
    startedProcess = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    request->hProcess = startedProcess;
    return TRUE;
}

class OpenAsAdministratorTest : public testing::Test {
protected:
    void SetUp() override {
        seen.reset();
        startedProcess = nullptr;
    }
    // Not a real window; it is only compared, never used.
    HWND owner = reinterpret_cast<HWND>(0x1234);
};

TEST_F(OpenAsAdministratorTest, AcceptedAsksForThisProgramAndItsArgumentsAndLetsGoOfTheProcess) {
    answerError = ERROR_SUCCESS;
    const Elevation elevation = openAsAdministrator(owner, shellExecuteDouble);
    EXPECT_EQ(elevation.outcome, ElevationOutcome::Started);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->cbSize, sizeof(SHELLEXECUTEINFOW));
    EXPECT_EQ(seen->fMask, static_cast<ULONG>(SEE_MASK_NOCLOSEPROCESS));
    EXPECT_EQ(seen->hwnd, owner);
    EXPECT_EQ(seen->verb, L"runas");
    EXPECT_EQ(seen->file, ownProgramPath());
    // Compared after splitting, so the test does not depend on the quoting style.
    EXPECT_EQ(readBack(seen->parameters), ownArguments());
    EXPECT_FALSE(seen->folder.empty());
    EXPECT_EQ(seen->nShow, SW_SHOWNORMAL);
    DWORD flags = 0;
    // The double kept the same handle value, not a duplicate, so this query fails once
    // openAsAdministrator has closed it.
    EXPECT_EQ(GetHandleInformation(startedProcess, &flags), FALSE);  // closed
}

TEST_F(OpenAsAdministratorTest, DeclinedIsNoFailure) {
    answerError = ERROR_CANCELLED;
    const Elevation elevation = openAsAdministrator(owner, shellExecuteDouble);
    EXPECT_EQ(elevation.outcome, ElevationOutcome::Declined);
    EXPECT_TRUE(elevation.reason.empty());
    // Shows that the outcome came from the request's answer, not from giving up before it.
    EXPECT_TRUE(seen);
}

TEST_F(OpenAsAdministratorTest, FailedSaysWhy) {
    answerError = ERROR_FILE_NOT_FOUND;
    const Elevation elevation = openAsAdministrator(owner, shellExecuteDouble);
    EXPECT_EQ(elevation.outcome, ElevationOutcome::Failed);
    EXPECT_FALSE(elevation.reason.empty());
}

TEST(ElevationRequest, PointsAtTheStringsGiven) {
    const std::wstring program = L"C:\\程序\\sectorview.exe", parameters = L"\"a b\"",
                       folder = L"C:\\";
    const SHELLEXECUTEINFOW request = elevationRequest(program, parameters, folder, nullptr);
    // These compare addresses, not text: the request borrows its strings, so they must outlive it.
    EXPECT_EQ(request.lpFile, program.c_str());
    EXPECT_EQ(request.lpParameters, parameters.c_str());
    EXPECT_EQ(request.lpDirectory, folder.c_str());
    EXPECT_EQ(elevationRequest(program, L"", L"", nullptr).lpParameters, nullptr);
}

}  // namespace
