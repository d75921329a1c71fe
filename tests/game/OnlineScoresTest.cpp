// OnlineScoresTest.cpp: the online scores against a scripted client: the stage in hand, the outbox
// kept until a score or a final refusal (across instances, bounded), the page's line.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>

#include "ScriptedHttpClient.h"
#include "TestSupport.h"
#include "game/ContinueSave.h"
#include "game/OnlineScores.h"

namespace {

HttpAnswer NoAnswer()
{
    HttpAnswer a;
    a.failure = "Couldn't connect to server";
    return a;
}
const HttpAnswer kPlayer = Answer(201, "{\"id\":\"ab12\",\"name\":\"QTX\",\"token\":\"ab12.secret\"}");
HttpAnswer Stage(const char* id, uint32_t seed)
{
    return Answer(201, std::string("{\"day\":\"2027-01-03\",\"id\":\"") + id + "\",\"seed\":" + std::to_string(seed) + "}");
}

struct Online {
    std::deque<HttpAnswer> answers;
    std::vector<SentRequest> sent;
    OnlineScores* scores = nullptr;

    void Make(const char* name = "", bool send = true)
    {
        OnlineConfig config;
        config.address = "http://127.0.0.1:9";
        config.name = name;
        config.send = send;
        delete scores;
        scores = new OnlineScores(config, new ScriptedHttpClient(&answers, &sent), false);
    }
    ~Online() { delete scores; }
};

int32_t OutboxLines(const ScratchFolder& folder)
{
    std::ifstream in(folder / "Data/OnlineOutbox.dat");
    std::string line;
    int32_t n = -1;  // the tag line
    while (std::getline(in, line)) {
        ++n;
    }
    return n;
}

TEST(OnlineScores, StageInHandThenOutboxUntilTheScore)
{
    ScratchFolder folder;
    Online o;
    o.answers = {kPlayer, Stage("s1", 4242)};
    o.Make();
    String id;
    uint32_t seed = 0;
    EXPECT_FALSE(o.scores->TakeStage(&id, &seed));  // nothing asked yet
    o.scores->Start("ANN");
    ASSERT_EQ(2u, o.sent.size());
    EXPECT_EQ("/v1/players", o.sent[0].url.substr(o.sent[0].url.rfind('/') - 3));
    EXPECT_NE(std::string::npos, o.sent[0].body.find("\"ANN\""));
    EXPECT_EQ("ab12.secret", o.sent[1].bearer);
    std::vector<unsigned char> player = folder.Read("Data/OnlinePlayer.dat");
    EXPECT_EQ("ab12\nab12.secret\nANN\nANN\n", std::string(player.begin(), player.end()));

    ASSERT_TRUE(o.scores->TakeStage(&id, &seed));
    EXPECT_STREQ("s1", id.CStr());
    EXPECT_EQ(4242u, seed);
    EXPECT_FALSE(o.scores->TakeStage(&id, &seed));  // used up; the next is on its way
    EXPECT_EQ(3u, o.sent.size());
    EXPECT_EQ(std::string::npos, o.sent.back().url.find("scores"));

    // The service goes away: the level stays in the outbox, and no request follows at once.
    o.answers = {NoAnswer()};
    o.scores->FinishLevel({'V', 'M', 'L', 'R', 1}, 1234);
    EXPECT_EQ(1, OutboxLines(folder));
    o.scores->Poll();
    EXPECT_EQ(3u, o.sent.size());
    EXPECT_TRUE(o.scores->GetResultLine().IsEmpty());

    // A later run reads the outbox and sends it (base64 of the recording) once the stage is in hand.
    o.answers = {Stage("s2", 7), Answer(200, "{\"day\":\"2027-01-03\",\"id\":5,\"rank\":1234,\"day_rank\":3,"
                                                   "\"entries\":3456,\"day_entries\":40}")};
    o.Make();
    o.scores->Start("ANN");
    ASSERT_EQ(5u, o.sent.size());
    EXPECT_EQ("{\"recording\":\"Vk1MUgE=\",\"score\":1234}", o.sent[4].body);
    EXPECT_STREQ("World #1,234 of 3,456, today #3", o.scores->GetResultLine().CStr());
    EXPECT_EQ(0, OutboxLines(folder));
}

// The name in use: the file's, else the one typed (this run's, else the name entry's record), else
// QTX; a change of it renames the player on the service, once, in the background.
TEST(OnlineScores, PlayerNameFollowsTheNameTypedAndRenamesThePlayer)
{
    ScratchFolder folder;
    Online o;
    o.answers = {kPlayer, Stage("s1", 1)};
    o.Make();
    o.scores->Start("");
    EXPECT_NE(std::string::npos, o.sent[0].body.find("\"QTX\""));

    // A name typed this run: renamed, with the player's token, and kept in the player file.
    o.scores->UseTypedName("BO");
    o.scores->UseTypedName("");  // the page clears the name once it is filed: the last one stays
    o.answers = {Answer(200, "{\"id\":\"ab12\",\"name\":\"BO\"}")};
    o.scores->Poll();
    ASSERT_EQ(3u, o.sent.size());
    EXPECT_EQ("PATCH", o.sent[2].method);
    EXPECT_EQ("/v1/players/me", o.sent[2].url.substr(o.sent[2].url.find("/v1")));
    EXPECT_EQ("ab12.secret", o.sent[2].bearer);
    EXPECT_EQ("{\"name\":\"BO\"}", o.sent[2].body);
    o.scores->UseTypedName("BO");
    o.scores->Poll();
    EXPECT_EQ(3u, o.sent.size());
    std::vector<unsigned char> player = folder.Read("Data/OnlinePlayer.dat");
    EXPECT_EQ("ab12\nab12.secret\nBO\nBO\n", std::string(player.begin(), player.end()));

    // A later run: the name entry's record gives the name; a refused rename is not asked again.
    ASSERT_TRUE(WriteNameRecord(false, "CY"));
    o.answers = {Answer(400, "{\"error\":\"bad_name\"}")};
    o.Make();
    o.scores->Start("");
    ASSERT_EQ(5u, o.sent.size());
    EXPECT_EQ("{\"name\":\"CY\"}", o.sent[3].body);
    EXPECT_EQ("/v1/stages", o.sent[4].url.substr(o.sent[4].url.find("/v1")));

    // The file's name wins over anything typed.
    o.answers = {Answer(200, "{\"id\":\"ab12\",\"name\":\"Ann\"}"), Stage("s3", 3)};
    o.Make("Ann");
    o.scores->Start("DEE");
    EXPECT_EQ("{\"name\":\"Ann\"}", o.sent[o.sent.size() - 2].body);
    size_t before = o.sent.size();
    o.scores->UseTypedName("EVE");
    o.scores->Poll();
    EXPECT_EQ(before, o.sent.size());
}

TEST(OnlineScores, RefusalIsFinalAndShownCutWhileTooSoonIsKept)
{
    ScratchFolder folder;
    Online o;
    o.answers = {kPlayer, Stage("s1", 1)};
    o.Make();
    o.scores->Start("QTX");
    o.answers = {Answer(422, "{\"error\":\"too_soon\",\"message\":\"sent sooner than it lasts\"}")};
    o.scores->FinishLevel({1, 2, 3}, 10);
    EXPECT_EQ(1, OutboxLines(folder));
    EXPECT_TRUE(o.scores->GetResultLine().IsEmpty());

    o.answers = {Stage("s2", 2), Answer(422, "{\"error\":\"replay_mismatch\",\"message\":\"the replay ends with "
                                             "another score \\\"9\\\" and more words\",\"replayed_score\":9}")};
    o.Make();
    o.scores->Start("QTX");
    EXPECT_STREQ("Not sent: the replay ends with another sco", o.scores->GetResultLine().CStr());
    EXPECT_EQ(0, OutboxLines(folder));
}

// An answer that is not the service's (a proxy's page, a redirect, a time-out on the way) is no
// refusal: the level stays in the outbox, and the page says nothing yet.
TEST(OnlineScores, AnswerWithoutTheServicesReasonKeepsTheLevel)
{
    const HttpAnswer notTheService[] = {Answer(404, "<html><body>Not Found</body></html>"), Answer(301, ""),
                                        Answer(408, "")};
    for (const HttpAnswer& a : notTheService) {
        SCOPED_TRACE(a.status);
        ScratchFolder folder;
        Online o;
        o.answers = {kPlayer, Stage("s1", 1)};
        o.Make();
        o.scores->Start("QTX");
        o.answers = {a};
        o.scores->FinishLevel({1, 2, 3}, 10);
        EXPECT_EQ(1, OutboxLines(folder));
        EXPECT_TRUE(o.scores->GetResultLine().IsEmpty());
    }
}

TEST(OnlineScores, OutboxKeepsTheNewestLevels)
{
    ScratchFolder folder(true);
    Online o;
    o.answers = {kPlayer};
    o.Make();
    o.scores->Start("QTX");  // the stage request stays under way: nothing is sent
    for (int32_t i = 0; i <= OnlineScores::kMaxOutbox; ++i) {
        o.scores->FinishLevel({static_cast<uint8_t>(i)}, i);
    }
    EXPECT_EQ(OnlineScores::kMaxOutbox, OutboxLines(folder));
    std::ifstream in(folder / "Data/OnlineOutbox.dat");
    std::string tag, first;
    std::getline(in, tag);
    std::getline(in, first);
    EXPECT_EQ("VMOUTBOX 1", tag);
    EXPECT_EQ("1 AQ==", first);  // level 0 went first
}

TEST(OnlineScores, DamagedOutboxLinesAreSkipped)
{
    ScratchFolder folder;
    std::string text = "VMOUTBOX 1\n5 AAEC\nnot a line\n-3 AA==\n7 A*B\n9 AAA=\n";
    folder.Write("Data/OnlineOutbox.dat", std::vector<unsigned char>(text.begin(), text.end()));
    Online o;
    o.answers = {kPlayer, Stage("s", 3), Answer(200, "{\"rank\":2}"), Answer(200, "{\"rank\":1}")};
    o.Make();
    o.scores->Start("QTX");
    o.scores->Poll();
    ASSERT_EQ(4u, o.sent.size());
    EXPECT_NE(std::string::npos, o.sent[2].body.find("\"AAEC\",\"score\":5"));
    EXPECT_NE(std::string::npos, o.sent[3].body.find("\"AAA=\",\"score\":9"));
    EXPECT_STREQ("World #1", o.scores->GetResultLine().CStr());  // the newest level's answer
}

// A level not sent (send = no, or played without a stage) reads where its score would stand, once,
// without registering; the line is its own even when an older level's answer comes after it.
TEST(OnlineScores, LevelNotSentReadsItsRank)
{
    ScratchFolder folder;
    Online o;
    o.Make("", false);
    o.scores->Start("ANN");
    EXPECT_TRUE(o.sent.empty());  // send = no: no player, no stage
    o.answers = {Answer(200, "{\"level\":3,\"rank\":12,\"entries\":3456,\"day_rank\":3,\"day_entries\":40}")};
    o.scores->ReadRank(3, 500);
    ASSERT_EQ(1u, o.sent.size());
    EXPECT_EQ("GET", o.sent[0].method);
    EXPECT_EQ("http://127.0.0.1:9/v1/boards/3/rank?score=500", o.sent[0].url);
    EXPECT_STREQ("World #12 of 3,457, today #3", o.scores->GetResultLine().CStr());  // with it on the board
    o.answers = {NoAnswer()};
    o.scores->ReadRank(1, 20);
    EXPECT_TRUE(o.scores->GetResultLine().IsEmpty());  // offline: no line, and it is not asked again
    o.scores->Poll();
    EXPECT_EQ(2u, o.sent.size());

    // Sending on: a staged level is on its way when an unstaged one ends; the staged one's answer
    // does not take the newer level's line.
    ScratchFolder other;
    Online sending;
    sending.answers = {kPlayer, Stage("s1", 1)};
    sending.Make();
    sending.scores->Start("ANN");
    String id;
    uint32_t seed = 0;
    ASSERT_TRUE(sending.scores->TakeStage(&id, &seed));
    sending.scores->FinishLevel({'V', 'M'}, 100);  // under way: nothing scripted for it yet
    // The next stage comes, then the rank read's answer, then the staged level's.
    sending.answers = {Stage("s2", 2), Answer(200, "{\"rank\":7}"), Answer(200, "{\"rank\":1}")};
    sending.scores->ReadRank(2, 90);
    sending.scores->Poll();
    EXPECT_EQ("http://127.0.0.1:9/v1/scores", sending.sent.back().url);
    EXPECT_STREQ("World #7", sending.scores->GetResultLine().CStr());

    // The other way round: the rank read is under way when a staged level ends; its answer is the
    // older level's, and the page waits for the newer one's.
    sending.answers.clear();
    ASSERT_TRUE(sending.scores->TakeStage(&id, &seed));
    sending.answers = {Stage("s3", 3)};
    sending.scores->ReadRank(2, 80);
    ASSERT_EQ("http://127.0.0.1:9/v1/boards/2/rank?score=80", sending.sent.back().url);
    EXPECT_EQ("", sending.sent.back().bearer);  // the level and its score, not who played it
    sending.scores->FinishLevel({'V', 'M'}, 300);
    sending.answers = {Answer(200, "{\"rank\":9}")};
    sending.scores->Poll();
    EXPECT_TRUE(sending.scores->GetResultLine().IsEmpty());
    sending.answers = {Answer(200, "{\"rank\":2}")};
    sending.scores->Poll();
    EXPECT_STREQ("World #2", sending.scores->GetResultLine().CStr());
}

}  // namespace
