/*
 * Checks how a received byte message is classified, how its single-byte code page is decoded, and
 * how a DisplayStatus becomes the seven-line reply. Reply colours go through ColourToString, so
 * table values appear by name. The font name is encoded back into the code page, with a question
 * mark for characters the code page lacks.
 */
#include "net/ControlMessage.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The name becomes the test's name suffix through the lambda given to the instantiation.
struct MessageCase {
    const char* name;
    QByteArray message;
    ControlMessageKind kind;
};

class ClassifyControlMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(ClassifyControlMessageTest, Classifies) {
    EXPECT_EQ(ClassifyControlMessage(GetParam().message), GetParam().kind);
}

// A status query must be exactly those three bytes. A line end, a second query, following text or
// a shorter message makes it caption text, while the ignored prefix classifies the message
// whatever follows it.
INSTANTIATE_TEST_SUITE_P(Messages, ClassifyControlMessageTest,
                         testing::ValuesIn(std::vector<MessageCase>{
                             {"Query", "\x0B?0", ControlMessageKind::StatusQuery},
                             {"QueryWithLineEnd", "\x0B?0\r\n", ControlMessageKind::Stagetext},
                             {"TwoQueries", "\x0B?0\x0B?0", ControlMessageKind::Stagetext},
                             {"QueryAndCaption", "\x0B?0Hello\r", ControlMessageKind::Stagetext},
                             {"ShortQuery", "\x0B?", ControlMessageKind::Stagetext},
                             {"Ignored", "\x0BTL", ControlMessageKind::Ignored},
                             {"IgnoredWithText", "\x0BTLanything\r", ControlMessageKind::Ignored},
                             {"Empty", "", ControlMessageKind::Stagetext},
                             {"Caption", "Hello\r", ControlMessageKind::Stagetext},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlMessageTest, DecodesTheCodePage) {
    EXPECT_EQ(DecodeControlMessage("caf\xE9 \x80\r"), QString::fromUtf16(u"caf\u00E9 \u20AC\r"));
    // The explicit length of two keeps the leading NUL, at which the byte array would otherwise
    // stop, and the decoded text must keep it too.
    EXPECT_EQ(DecodeControlMessage(QByteArray("\0a", 2)), QString(u"\0a"_s));
}

TEST(ReplyStringTest, WritesTheSevenLines) {
    // The fields are width, height, font name, font colour, brush colour, font size and lines, in
    // the reply's order.
    const DisplayStatus status{1920, 540, u"Arial"_s, 0x00FFFF, 0x00FF8000, 34, 2};
    EXPECT_EQ(ReplyString(status), QByteArray("DisplayWidth=1920\r\n"
                                              "DisplayHeight=540\r\n"
                                              "DisplayFontName=Arial\r\n"
                                              "DisplayFontColor=clYellow\r\n"
                                              "DisplayBrushColor=$00FF8000\r\n"
                                              "DisplayFontSize=34\r\n"
                                              "DisplayLines=2\r\n"));
}

TEST(ReplyStringTest, FontNameTravelsInTheCodePage) {
    const DisplayStatus status{704, 128, u"Caf\u00E9 %1 \u0416"_s, 0, 0xFF00000F, 8, 1};
    const QByteArray reply = ReplyString(status);
    // "%1" passes through unchanged, and the character outside the code page becomes a question
    // mark.
    EXPECT_TRUE(reply.contains("DisplayFontName=Caf\xE9 %1 ?\r\n"));
    EXPECT_TRUE(reply.contains("DisplayFontColor=clBlack\r\n"));
    EXPECT_TRUE(reply.contains("DisplayBrushColor=clBtnFace\r\n"));
}

} // namespace
