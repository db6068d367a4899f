/*
 * Runs separate writer processes against a chat file to test what survives a kill and what happens
 * when several write at once. A writer numbers its rows from 0 and reports progress as lines of
 * the form "ok N", which the tests compare with the rows read back. In the kill tests the order is
 * to read up to a random point, kill, drain the remaining output, and only then open the file and
 * count. The last test lets two writers and this process share one file.
 */
#include <gtest/gtest.h>

#include <random>

#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"

using namespace pellarctest;

namespace {

// Reads through a new manager object, and in the order the query returns; the callers rely on that
// being the order of writing.
std::vector<std::string> StoredTexts(const std::string& path)
{
    std::vector<_CHAT_RECORD> rows;
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(rows, MakeQuery("me", "peer@x"));
    std::vector<std::string> texts;
    for (const _CHAT_RECORD& r : rows)
        texts.push_back(Text(r));
    return texts;
}

}  // namespace

// The writer reports a row after storing it, so a kill between the two leaves one stored row
// without its line. That is the one extra row allowed.
TEST(WriterProcess, AKilledWriterLeavesEveryAcknowledgedRowAndAtMostOneMore)
{
    // Seeded from the clock, so the kills hit different points from run to run.
    std::mt19937 random(GetTickCount());
    for (int round = 0; round < 3; ++round)
    {
        CScratchDir dir(L"killed");
        const std::string path = dir.Path("chat.db");
        // -1 stands for no row acknowledged, which makes acked + 1 the number of rows that must
        // exist.
        int acked = -1;
        {
            CWriterProcess writer(path, "w", 100000);
            ASSERT_TRUE(writer.Started());
            // The kill comes once a row between 5 and 154 has been acknowledged.
            const int killAt = static_cast<int>(random() % 150) + 5;
            std::string line;
            while (acked < killAt && writer.ReadLine(&line))
            {
                // rfind with position 0 looks only at the start of the line, so this is a prefix
                // test.
                ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
                acked = atoi(line.c_str() + 3);
            }
            writer.Kill();
            // Lines already printed are promises too. Without this loop acked would be too low and
            // the upper limit below would fail.
            while (writer.ReadLine(&line))   // what it printed before it died
                if (line.rfind("ok ", 0) == 0)
                    acked = atoi(line.c_str() + 3);
        }
        // Fails if the writer ended by itself before the kill point.
        ASSERT_GE(acked, 5);
        EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str())) << "round " << round;
        const std::vector<std::string> texts = StoredTexts(path);
        // With acked at 40, rows 0 to 40 must be there, which is 41, and row 41 may be, which
        // makes 42.
        ASSERT_GE(static_cast<int>(texts.size()), acked + 1) << "round " << round;
        ASSERT_LE(static_cast<int>(texts.size()), acked + 2) << "round " << round;
        // The count alone would miss a lost row made up for by a doubled one, so each text is
        // checked against its position.
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ("w " + std::to_string(i), texts[i]);
        // The file takes new rows after the crash.
        EXPECT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record")
                         .Insert(MakeRow("me", "peer@x", "2024-03-02 10:00:00", "after")));
    }
}

TEST(WriterProcess, AWriterKilledMidBatchLeavesEveryCommittedBatchWhole)
{
    // Commits do not wait for the disk: what a killed program wrote must still be there.
    const int batch = 500;
    std::mt19937 random(GetTickCount());
    for (int round = 0; round < 3; ++round)
    {
        CScratchDir dir(L"killedbatch");
        const std::string path = dir.Path("chat.db");
        int acked = -1;
        {
            CWriterProcess writer(path, "w", 1000000, 0, batch);
            ASSERT_TRUE(writer.Started());
            // A multiple of 500 less one, from 1499 to 10999: the number of the last row in a
            // batch.
            const int killAt = batch * (static_cast<int>(random() % 20) + 3) - 1;
            std::string line;
            while (acked < killAt && writer.ReadLine(&line))
            {
                ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
                acked = atoi(line.c_str() + 3);
            }
            writer.Kill();
            while (writer.ReadLine(&line))
                if (line.rfind("ok ", 0) == 0)
                    acked = atoi(line.c_str() + 3);
        }
        ASSERT_GE(acked, 3 * batch - 1);
        EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str())) << "round " << round;
        const std::vector<std::string> texts = StoredTexts(path);
        // Every acknowledged batch, and at most the one under way, never a part of it.
        ASSERT_GE(static_cast<int>(texts.size()), acked + 1) << "round " << round;
        // With acked at 1499 there may be 1500 rows, or 2000 if the next batch was committed but
        // not yet reported.
        ASSERT_LE(static_cast<int>(texts.size()), acked + 1 + batch) << "round " << round;
        // A remainder would mean that part of a batch had been stored.
        EXPECT_EQ(0u, texts.size() % batch) << "round " << round;
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ("w " + std::to_string(i), texts[i]);
        // Lets go of the handles held by the shared object before the round's directory goes out
        // of scope.
        GetBussinessPtr()->ReleaseHandle();
    }
}

TEST(WriterProcess, TwoProcessesShareOneFile)
{
    CScratchDir dir(L"shared");
    const std::string path = dir.Path("chat.db");
    const int count = 150;
    CWriterProcess a(path, "a", count), b(path, "b", count);
    ASSERT_TRUE(a.Started());
    ASSERT_TRUE(b.Started());
    // This process writes and reads the same file meanwhile.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record")
                         .Insert(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "c " + std::to_string(i))));
    std::string line;
    // Reads until the writer's output ends. Any line other than an "ok" one, such as a report of a
    // failed insert, fails the test.
    while (a.ReadLine(&line))
        ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
    while (b.ReadLine(&line))
        ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
    // Waiting comes after both outputs are read to the end, so neither writer can be stuck on
    // output that nobody takes.
    EXPECT_EQ(0u, a.Wait());
    EXPECT_EQ(0u, b.Wait());

    // The next number expected from writers a, b and c, the last being this process.
    int next[3] = {0, 0, 0};
    const std::vector<std::string> texts = StoredTexts(path);
    // 150 rows from each of the two writers and 50 from this process make 350.
    EXPECT_EQ(static_cast<size_t>(2 * count + 50), texts.size());
    for (const std::string& t : texts)
    {
        const int who = t[0] - 'a';
        // An empty text fails here as well, since its first character reads as the terminator and
        // gives a negative index.
        ASSERT_TRUE(who >= 0 && who < 3) << t;
        // The writers may interleave in any way, but the numbers of one writer must rise without a
        // gap: after "a 6" the next row of a has to be "a 7".
        EXPECT_EQ(std::string(1, t[0]) + " " + std::to_string(next[who]), t);   // each writer's rows in order
        ++next[who];
    }
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
}
