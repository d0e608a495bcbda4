/*
 * Checks that a CaptionQueue bounded by a number of documents and a number of bytes drops its
 * oldest entries to make room. Its push_back reports a flood as Started once, then as Continuing
 * until the queue has been drained or cleared. Bytes are counted as UTF-16, two per character. A
 * TCaptions record waits as one entry whose weight comes from its column texts.
 */
#include "presentation/CaptionQueue.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using Overflow = CaptionQueue::Overflow;

namespace {

// Takes every entry front first as a QString; std::get throws if an entry is a TCaptions record,
// so only queues of plain documents are drained here.
std::vector<QString> drain(CaptionQueue& queue) {
    std::vector<QString> documents;
    while (!queue.empty()) {
        documents.push_back(std::get<QString>(std::move(queue.front()))); // as the presentation takes them
        queue.pop_front();
    }
    return documents;
}

// One bounded queue run: outcomes holds one Overflow per appended document, and left holds the
// documents still waiting, front to back.
struct QueueCase {
    const char* name;
    qsizetype maxDocuments;
    qsizetype maxBytes;
    std::vector<QString> appended;
    std::vector<Overflow> outcomes;
    std::vector<QString> left;
};

class CaptionQueueBoundTest : public testing::TestWithParam<QueueCase> {};

TEST_P(CaptionQueueBoundTest, TheOldestWaitingDocumentsGiveWay) {
    CaptionQueue queue(GetParam().maxDocuments, GetParam().maxBytes);
    std::vector<Overflow> outcomes;
    for (const QString& document : GetParam().appended)
        outcomes.push_back(queue.push_back(document));
    EXPECT_EQ(outcomes, GetParam().outcomes);
    // The bytes may pass maxBytes only when the newest document alone is heavier: 16 characters
    // weigh 32 bytes against a bound of 20, and that document stays.
    EXPECT_LE(queue.bytes(), std::max<qsizetype>(GetParam().maxBytes, GetParam().appended.back().size() * 2));
    EXPECT_EQ(drain(queue), GetParam().left);
    // Popping must take each document's weight back off, so a drained queue weighs nothing.
    EXPECT_EQ(queue.bytes(), 0);
}

// Traced for ALargeDocumentTakesSeveralPlaces: a, b and c weigh 2 bytes each and the
// nine-character document 18, so 24 bytes pass 20. Dropping a leaves 22, and dropping b leaves
// exactly 20, which fits. c and the large document remain.
INSTANTIATE_TEST_SUITE_P(Bounds, CaptionQueueBoundTest,
                         testing::ValuesIn(std::vector<QueueCase>{
                             {"WithinBothBounds",
                              3,
                              100,
                              {u"a"_s, u"b"_s, u"c"_s},
                              {Overflow::None, Overflow::None, Overflow::None},
                              {u"a"_s, u"b"_s, u"c"_s}},
                             {"PastTheNumber",
                              3,
                              100,
                              {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s},
                              {Overflow::None, Overflow::None, Overflow::None, Overflow::Started, Overflow::Continuing},
                              {u"c"_s, u"d"_s, u"e"_s}},
                             // 8 bytes each in UTF-16: the third passes 20 bytes.
                             {"PastTheBytes",
                              100,
                              20,
                              {u"aaaa"_s, u"bbbb"_s, u"cccc"_s},
                              {Overflow::None, Overflow::None, Overflow::Started},
                              {u"bbbb"_s, u"cccc"_s}},
                             {"ALargeDocumentTakesSeveralPlaces",
                              100,
                              20,
                              {u"a"_s, u"b"_s, u"c"_s, u"ddddddddd"_s},
                              {Overflow::None, Overflow::None, Overflow::None, Overflow::Started},
                              {u"c"_s, u"ddddddddd"_s}},
                             {"ADocumentBeyondTheBytesAloneStays",
                              100,
                              20,
                              {u"a"_s, u"b"_s, u"dddddddddddddddd"_s},
                              {Overflow::None, Overflow::None, Overflow::Started},
                              {u"dddddddddddddddd"_s}},
                         }),
                         [](const testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

// A bound of one document makes every second push overflow. Draining resets the flood, and so does
// clear, which also returns the byte count to zero; after either, the next overflow is Started
// again.
TEST(CaptionQueueTest, AFloodIsReportedOnceUntilTheQueueHasEmptied) {
    CaptionQueue queue(1, 100);
    queue.push_back(u"a"_s);
    EXPECT_EQ(queue.push_back(u"b"_s), Overflow::Started);
    EXPECT_EQ(queue.push_back(u"c"_s), Overflow::Continuing);
    drain(queue);
    queue.push_back(u"d"_s);
    EXPECT_EQ(queue.push_back(u"e"_s), Overflow::Started);
    queue.clear();
    EXPECT_EQ(queue.bytes(), 0);
    queue.push_back(u"f"_s);
    EXPECT_EQ(queue.push_back(u"g"_s), Overflow::Started);
}

// Traced: nine columns of "cccc" count 8 bytes once, and the tenth column's "dd" adds 4, giving
// 12. With "aaaa" at 8 the queue weighs 20, within 21. Pushing "b" brings it to 22, so the oldest,
// "aaaa", goes, and the record is left at the front.
TEST(CaptionQueueTest, ARecordWaitsInItsPlaceWeighingItsTexts) {
    // Ten columns of the same text (a Stagetext caption's) weigh one; columns that differ weigh each.
    TCaptions record;
    record.Caption.fill({u"cccc"_s, QString()});
    record.Caption[9].Text = u"dd"_s;
    CaptionQueue queue(100, 21);
    queue.push_back(u"aaaa"_s);
    EXPECT_EQ(queue.push_back(record), Overflow::None);
    EXPECT_EQ(queue.bytes(), 8 + 12);
    EXPECT_EQ(queue.push_back(u"b"_s), Overflow::Started);
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(std::get<TCaptions>(queue.front()), record);
}

} // namespace
