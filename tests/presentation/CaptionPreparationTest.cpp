/*
 * Checks that preparing a caption ahead decodes a picture only from the stream shown in the cue's
 * language. The French stream's gradient picture loads at its 60 by 30 size. A picture in the
 * English stream, or one wrapped in escaped HTML tags, yields no preparation at all.
 */
#include "presentation/CaptionPreparation.h"

#include "support/CaptionDocumentBuilder.h"
#include "support/PictureCaptions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every document here is shown in French, so the stream tagged French is the chosen column.
CaptionDocumentBuilder shownInFrench(const QString& cue) {
    return CaptionDocumentBuilder().cue(cue).language(u"French"_s);
}

} // namespace

TEST(PreparePictureAheadTest, DecodesTheChosenColumnsPictureOnly) {
    const QString picture = GradientPictureText(QSize(60, 30), 90);
    const auto prepared = [](const QString& document) { return PreparePictureAhead(*ParseCaptionDocument(document)); };
    const std::optional<CaptionPreparation> chosen =
        prepared(shownInFrench(u"1"_s).stream(0, u"Hello"_s, u"English"_s).stream(1, picture, u"French"_s).xml());
    ASSERT_TRUE(chosen && chosen->picture);
    EXPECT_EQ(chosen->picture->status, CaptionBitmap::Status::Loaded);
    EXPECT_EQ(chosen->picture->image.size(), QSize(60, 30));
    EXPECT_EQ(chosen->column, picture);
    // The picture sits in stream 0, tagged English, while the French stream holds plain text.
    EXPECT_FALSE(prepared(shownInFrench(u"2"_s).stream(0, picture, u"English"_s).stream(1, u"Hi"_s, u"French"_s).xml()))
        << "a picture in a column not shown is left alone";
    EXPECT_FALSE(
        prepared(shownInFrench(u"3"_s).stream(1, u"&lt;HTML&gt;"_s + picture + u"&lt;/HTML&gt;"_s, u"French"_s).xml()));
}
